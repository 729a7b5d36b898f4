// Time of the page check and of the result page's reading on a page of 4 MiB, the shape of a
// long result page: the script with the document's values, then a long table of the document.
#include "client/result_page.h"
#include "client/service_pages.h"
#include "settings.h"

#include <benchmark/benchmark.h>
#include <boost/regex.hpp>

#include <cstddef>
#include <string>

namespace {

constexpr std::size_t kPageSize = 4u << 20;

std::string Script() {
    return "<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--\r\n"
           "var MID=\"NSAPITMP20000101123456\";\r\nvar DK=1;\r\n"
           "var DL=new Array(1);\r\nDL[0]=\"2000-123456\";\r\n"
           "var PI=new Array(1);\r\nPI[0]=\"0003\";\r\n//-->\r\n</SCRIPT>\r\n";
}

// Links to both servers, quoted attributes and plain text, as a document's table has them.
std::string Row(int n) {
    const std::string number = std::to_string(n);
    return "<TR><TD CLASS=\"no\">[" + number + "]</TD><TD><A HREF=\"http://" + DocumentHost +
           "/Tokujitu/tjitemdrw.ipdl?N0000=237&N0500=4E_N/;%3E7///&N0001=" + number +
           "\" TARGET=\"drawing\">Drawing " + number + "</A> <A HREF=\"http://" + ServiceHost +
           "/Tokujitu/tjsogodb.ipdl?N0000=101\">Search</A></TD><TD>A fastening device "
           "comprising a body, a lever and a spring that holds the lever against the "
           "body.</TD></TR>\r\n";
}

std::string Table() {
    std::string rows;
    for (int n = 1; rows.size() < kPageSize; ++n) {
        rows += Row(n);
    }
    return rows;
}

// The values in the head, where the service writes them.
std::string ValuesInHead() {
    return "<HTML>\r\n<HEAD><TITLE>A 2000-123456</TITLE>\r\n" + Script() +
           "</HEAD>\r\n<BODY>\r\n<TABLE>\r\n" + Table() + "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
}

// The values after the table: every pattern searches the whole page first.
std::string ValuesAfterTable() {
    return "<HTML>\r\n<HEAD><TITLE>A 2000-123456</TITLE></HEAD>\r\n<BODY>\r\n<TABLE>\r\n" +
           Table() + "</TABLE>\r\n" + Script() + "</BODY>\r\n</HTML>\r\n";
}

void Run(benchmark::State& state, const std::string& page, bool (*read)(const std::string&)) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(page));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
}

bool Check(const std::string& page) {
    return CheckServicePage(page);
}

bool Read(const std::string& page) {
    return !ReadResultPage(page).pi.missing;
}

void BM_CheckServicePage(benchmark::State& state) {
    static const std::string page = ValuesInHead();
    Run(state, page, Check);
}

void BM_ReadResultPage_ValuesInHead(benchmark::State& state) {
    static const std::string page = ValuesInHead();
    Run(state, page, Read);
}

void BM_ReadResultPage_ValuesAfterTable(benchmark::State& state) {
    static const std::string page = ValuesAfterTable();
    Run(state, page, Read);
}

// Where the page check's time goes: each of its markers alone, the home-page link also without
// its lazy group, and the compiling of a pattern, which every search repeats.
std::string HostPattern() {
    std::string host;
    for (const char c : std::string(ServiceHost)) {
        host += c == '.' ? std::string("\\.") : std::string(1, c);
    }
    return host;
}

void BM_FindPageValue(benchmark::State& state, const std::string& pattern) {
    static const std::string page = ValuesInHead();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPageValue(page, pattern));
    }
}

void BM_CompilePattern(benchmark::State& state) {
    const std::string pattern = HostPattern() + "/homepg(.*?)\\.ipdl";
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            boost::regex(pattern, boost::regex::perl | boost::regex::icase | boost::regex::mod_s));
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_FindPageValue, server_error_title, "<TITLE>500 Server Error</TITLE>")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPageValue, notice_image, "\"/images/r_hand.gif\"")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPageValue, home_page_link, HostPattern() + "/homepg(.*?)\\.ipdl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPageValue, home_page_link_without_group, HostPattern() + "/homepg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompilePattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckServicePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadResultPage_ValuesInHead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadResultPage_ValuesAfterTable)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
