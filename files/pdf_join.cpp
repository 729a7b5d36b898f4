#include "files/pdf_join.h"

#include "files/local_time.h"
#include "files/pdf_object_graph.h"
#include "files/stack_thread.h"
#include "files/write_all.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

namespace {

// libqpdf 11.3 took at most about 160 bytes of stack per unit of a page's
// object weight (ObjectWeightWithin), measured on chains of objects, of
// streams and of nested arrays and dictionaries, and on deep page trees; a
// scanned page weighs a few dozen. The join's stack holds ten times what the
// heaviest page it takes needs.
constexpr std::size_t kMaxPageWeight = 10000;
constexpr std::size_t kJoinStackBytes = std::size_t{16} << 20;

struct SinkRefused {};
struct SizeExceeded {};
struct StopAsked {};

// Hands libqpdf's output to the sink and counts it against the bound.
class SinkPipeline final : public Pipeline {
public:
    SinkPipeline(const PdfSink& sink, std::uint64_t maxBytes, const PdfStop& stop)
        : Pipeline("joined document", nullptr), m_sink(sink), m_maxBytes(maxBytes), m_stop(stop) {}

    void write(unsigned char const* data, size_t len) override {
        if (m_stop && m_stop()) {
            throw StopAsked{};
        }
        m_written += len;
        if (m_written > m_maxBytes) {
            throw SizeExceeded{};
        }
        if (len > 0 && !m_sink(std::string_view(reinterpret_cast<const char*>(data), len))) {
            throw SinkRefused{};
        }
    }
    void finish() override {}

private:
    const PdfSink& m_sink;
    std::uint64_t m_maxBytes;
    const PdfStop& m_stop;
    std::uint64_t m_written = 0;
};

// The trailer's information dictionary, from the texts that info has.
void AddInformation(QPDF& joined, const PdfDocumentInfo& info) {
    if (info.title.empty()) {
        return;
    }
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    const std::pair<const char*, const std::string*> texts[] = {
        {"/Title", &info.title}, {"/Subject", &info.subject}, {"/Creator", &info.creator}};
    for (const auto& [key, text] : texts) {
        if (!text->empty()) {
            dictionary.replaceKey(key, QPDFObjectHandle::newUnicodeString(*text));
        }
    }
    if (info.created != 0) {
        dictionary.replaceKey("/CreationDate", QPDFObjectHandle::newString(PdfDate(info.created)));
    }
    joined.getTrailer().replaceKey("/Info", joined.makeIndirectObject(dictionary));
}

// The outline: one level of entries, each showing its page whole, and the
// viewer asked to show it.
void AddOutline(QPDF& joined, const std::vector<PdfOutlineEntry>& entries) {
    const std::vector<QPDFObjectHandle> pages = joined.getAllPages();
    QPDFObjectHandle outlines =
        joined.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    std::vector<QPDFObjectHandle> items;
    for (const PdfOutlineEntry& entry : entries) {
        if (entry.page >= pages.size()) {
            continue;
        }
        QPDFObjectHandle item = joined.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title));
        item.replaceKey("/Parent", outlines);
        item.replaceKey("/Dest", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                     pages[entry.page], QPDFObjectHandle::newName("/Fit")}));
        if (!items.empty()) {
            item.replaceKey("/Prev", items.back());
            items.back().replaceKey("/Next", item);
        }
        items.push_back(item);
    }
    if (items.empty()) {
        return;
    }
    outlines.replaceKey("/First", items.front());
    outlines.replaceKey("/Last", items.back());
    outlines.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
    QPDFObjectHandle root = joined.getRoot();
    root.replaceKey("/Outlines", outlines);
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

// Joins count pages, page i read into its QPDF by read(i, qpdf), on the
// calling thread.
template <class Read>
PdfJoinResult JoinHere(std::size_t count, const Read& read, const PdfSink& sink,
                       std::uint64_t maxBytes, const PdfStop& stop, const PdfDocumentInfo& info) {
    using Outcome = PdfJoinResult::Outcome;
    // The pages' objects are copied into the new document lazily, while it is
    // written: every source stays open until then.
    std::vector<std::shared_ptr<QPDF>> sources;
    if (count == 0) {
        return {Outcome::BadPage, 0, "no pages to join"};
    }
    std::size_t index = 0;
    try {
        const std::shared_ptr<QPDF> joined = QPDF::create();
        joined->setSuppressWarnings(true);
        joined->emptyPDF();
        QPDFPageDocumentHelper joinedPages(*joined);
        for (; index < count; ++index) {
            if (stop && stop()) {
                return {Outcome::Stopped, 0, {}};
            }
            std::shared_ptr<QPDF> source = QPDF::create();
            source->setSuppressWarnings(true);
            read(index, *source);
            // Before libqpdf walks its page tree or copies its objects.
            if (!ObjectWeightWithin(*source, kMaxPageWeight)) {
                return {Outcome::BadPage, index, "its objects nest deeper than a join takes"};
            }
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
            if (pages.size() != 1) {
                return {Outcome::BadPage, index,
                        "it holds " + std::to_string(pages.size()) + " pages, not one"};
            }
            joinedPages.addPage(pages.front(), false);
            sources.push_back(std::move(source));
        }
        index = count;
        AddInformation(*joined, info);
        AddOutline(*joined, info.outline);
        SinkPipeline pipeline(sink, maxBytes, stop);
        QPDFWriter writer(*joined);
        writer.setOutputPipeline(&pipeline);
        // Every stream as it came: neither decoded nor compressed.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        // The same pages and information give the same bytes.
        writer.setDeterministicID(true);
        writer.write();
    } catch (const SizeExceeded&) {
        return {Outcome::TooBig, 0, {}};
    } catch (const SinkRefused&) {
        return {Outcome::WriteFailed, 0, {}};
    } catch (const StopAsked&) {
        return {Outcome::Stopped, 0, {}};
    } catch (const std::exception& error) {
        return {Outcome::BadPage, index, error.what()};
    }
    return {Outcome::Joined, 0, {}};
}

// The same on the join's own stack.
template <class Read>
PdfJoinResult JoinPages(std::size_t count, const Read& read, const PdfSink& sink,
                        std::uint64_t maxBytes, const PdfStop& stop,
                        const PdfDocumentInfo& info = {}) {
    PdfJoinResult result;
    if (!RunOnStack(kJoinStackBytes,
                    [&] { result = JoinHere(count, read, sink, maxBytes, stop, info); })) {
        return {PdfJoinResult::Outcome::WriteFailed, 0, "no thread for the join"};
    }
    return result;
}

} // namespace

PdfJoinResult JoinPdfPages(const std::vector<std::string>& pagePaths, const PdfSink& sink,
                           std::uint64_t maxBytes, const PdfStop& stop,
                           const PdfDocumentInfo& info) {
    return JoinPages(
        pagePaths.size(),
        [&](std::size_t index, QPDF& source) { source.processFile(pagePaths[index].c_str()); },
        sink, maxBytes, stop, info);
}

PdfJoinResult JoinPdfPageBytes(const std::vector<std::string>& pages, const PdfSink& sink,
                               std::uint64_t maxBytes, const PdfStop& stop) {
    return JoinPages(
        pages.size(),
        [&](std::size_t index, QPDF& source) {
            const std::string description = "page " + std::to_string(index + 1);
            source.processMemoryFile(description.c_str(), pages[index].data(), pages[index].size());
        },
        sink, maxBytes, stop);
}

PdfJoinResult JoinPdfPagesToFd(const std::vector<std::string>& pagePaths, int fd,
                               std::uint64_t maxBytes, const PdfDocumentInfo& info) {
    return JoinPdfPages(
        pagePaths, [fd](std::string_view piece) { return WriteAll(fd, piece); }, maxBytes, {},
        info);
}

std::string PdfDate(std::time_t when) {
    return FormatLocalTime(when, "D:%Y%m%d%H%M%S", "'", "'");
}
