// Whole jobs of quillmere-cli with --service ops against the OPS stand-in:
// what each job saved (the joined PDF's pages, read with libqpdf), its
// dl.log and result lines, its messages, its exit status, and every request
// it made, as the stand-in logged it.
#include "cli/cli_process.h"
#include "support/closed_port.h"
#include "support/connect_proxy.h"
#include "support/job_lines.h"
#include "support/ops_standin.h"
#include "support/pdf_pages.h"
#include "support/run_quietly.h"
#include "support/sandbox.h"
#include "support/test_certificates.h"
#include "tools/ops_standin/page_pdf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// Where the key and secret come from.
enum class Key {
    Environment, // QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET
    PrivateFile, // --ops-credentials with a file of mode 0600
    SharedFile,  // the same file, mode 0644
    WrongSecret, // the environment, with a secret the stand-in does not know
    None,
};

// A file the job saved: its name in the save folder, and the document whose
// pages it holds, in order.
struct Saved {
    std::string file;
    std::string document; // "JP2000123456"
    std::string kind;     // of the link the pages came from
    int pages;
};

struct OpsRow {
    const char* name;
    // Numbers and options; "PORT" stands for the stand-in's port, "CLOSED" for
    // one that nothing listens on.
    Texts args;
    Key key;
    int exitStatus;
    Texts lines; // of dl.log and (unless -q) of standard output, without stamps
    std::vector<Saved> saved;
    Texts err;              // standard error's lines; "CREDENTIALS" stands for the key file
    Texts requests;         // as Short() gives them
    Texts standinArgs = {}; // a stand-in of the row's own, with these options
    // The numbers file that "LIST" in args stands for, apart from the save
    // folder.
    std::string numbersFile = {};
    // The program with the silence of a kept connection made 300 ms.
    bool shortLimits = false;
};

Texts Join(std::initializer_list<Texts> parts) {
    Texts all;
    for (const Texts& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The requests for pages 1 to n of a link ("JP/2000123456/A").
Texts Pages(const std::string& link, int n) {
    Texts pages;
    for (int page = 1; page <= n; ++page) {
        pages.push_back("page " + link + " " + std::to_string(page));
    }
    return pages;
}

// The same request, times times.
Texts Repeat(int times, const std::string& request) {
    return Texts(static_cast<std::size_t>(times), request);
}

// One request as a test reads it: "token", "inquiry epodoc/JP2000123456",
// "page JP/2000123456/A 2", followed by the status when it is not 200, and
// led by the host when it came in absolute form (through a proxy).
std::string Short(const OpsRequestRecord& request) {
    std::string target = request.target;
    std::string host;
    if (target.rfind("http://", 0) == 0) {
        const std::size_t path = target.find('/', 7);
        host = target.substr(7, path - 7) + " ";
        target = target.substr(path);
    }
    const std::string base = "/3.2/";
    const std::string inquiry = "rest-services/published-data/publication/";
    const std::string images = "rest-services/published-data/images/";
    const std::string range = "/fullimage?Range=";
    std::string text = request.method + " " + target;
    if (target.rfind(base, 0) == 0) {
        target.erase(0, base.size());
        const std::size_t at = target.find(range);
        if (request.method == "POST" && target == "auth/accesstoken") {
            text = "token";
        } else if (target.rfind(inquiry, 0) == 0 && target.size() > inquiry.size() + 7 &&
                   target.compare(target.size() - 7, 7, "/images") == 0) {
            text = "inquiry " + target.substr(inquiry.size(), target.size() - inquiry.size() - 7);
        } else if (target.rfind(images, 0) == 0 && at != std::string::npos) {
            text = "page " + target.substr(images.size(), at - images.size()) + " " +
                   target.substr(at + range.size());
        }
    }
    return host + text + (request.status == 200 ? "" : " " + std::to_string(request.status));
}

// "Basic " + base64(key ":" secret) for the stand-in's own pair, and for it
// with the wrong secret.
const std::string kGoodBasic = "Basic c3RhbmRpbi1rZXk6c3RhbmRpbi1zZWNyZXQ=";
const std::string kWrongBasic = "Basic c3RhbmRpbi1rZXk6d3Jvbmctc2VjcmV0";

// What every request of every job must be: the token asked for with the
// key and secret as a form, each data call with the newest token (the
// stand-in numbers its tokens "standin-token-N" in the order it gives them)
// and the type it wants.
void ExpectWellFormed(const std::vector<OpsRequestRecord>& requests, const std::string& basic) {
    const std::string bearer = "Bearer standin-token-";
    int token = 0; // of the data calls so far
    bool renewed = false;
    for (const OpsRequestRecord& request : requests) {
        const std::string text = Short(request);
        if (text.find("token") != std::string::npos) {
            EXPECT_EQ(request.authorization, basic) << text;
            EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded") << text;
            EXPECT_EQ(request.body, "grant_type=client_credentials") << text;
            renewed = token != 0;
            continue;
        }
        EXPECT_EQ(request.method, "GET") << text;
        ASSERT_EQ(request.authorization.rfind(bearer, 0), 0u) << text;
        const int sent = std::stoi(request.authorization.substr(bearer.size()));
        if (token != 0) {
            EXPECT_EQ(sent, renewed ? token + 1 : token) << text;
        }
        token = sent;
        renewed = false;
        const bool page = text.find("page ") != std::string::npos;
        EXPECT_EQ(request.accept, page ? "application/pdf" : "application/xml") << text;
    }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void PrintTo(const OpsRow& row, std::ostream* out) {
    *out << row.name;
}

class OpsJobTest : public ::testing::TestWithParam<OpsRow> {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<OpsStandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }

    static inline std::unique_ptr<OpsStandinServer> s_standin;
    Sandbox m_box;
    Sandbox m_keys; // the credentials file, apart from the save folder
};

TEST_P(OpsJobTest, JobAgainstTheStandin) {
    const OpsRow& row = GetParam();
    std::unique_ptr<OpsStandinServer> own;
    if (!row.standinArgs.empty()) {
        own = std::make_unique<OpsStandinServer>(row.standinArgs);
    }
    OpsStandinServer& standin = own ? *own : *s_standin;
    standin.ClearRequests();
    const std::string port = std::to_string(standin.Port());
    const LoopbackPort closedPort = ClosedPort();
    ASSERT_NE(closedPort.number, 0) << closedPort.why;
    const std::string closed = std::to_string(closedPort.number);
    const std::string list = m_keys.File("numbers.txt");
    if (!row.numbersFile.empty()) {
        Sandbox::WriteFile(list, row.numbersFile);
    }

    CliSetup setup;
    setup.args = {"--service", "ops", "--ops-url", standin.BaseUrl(), "-s", m_box.Path()};
    if (row.shortLimits) {
        setup.program = QUILLMERE_CLI_SHORT_LIMITS_PATH;
    }
    for (const std::string& arg : row.args) {
        setup.args.push_back(
            arg == "LIST" ? list : Replaced(Replaced(arg, "PORT", port), "CLOSED", closed));
    }
    const std::string credentials = m_keys.File("ops-credentials");
    switch (row.key) {
    case Key::Environment:
        setup.environment = {"QUILLMERE_OPS_KEY=standin-key",
                             "QUILLMERE_OPS_SECRET=standin-secret"};
        break;
    case Key::WrongSecret:
        setup.environment = {"QUILLMERE_OPS_KEY=standin-key", "QUILLMERE_OPS_SECRET=wrong-secret"};
        break;
    case Key::PrivateFile:
    case Key::SharedFile:
        Sandbox::WriteFile(credentials, "standin-key:standin-secret\n");
        ASSERT_EQ(::chmod(credentials.c_str(), row.key == Key::PrivateFile ? 0600 : 0644), 0);
        setup.args.insert(setup.args.end(), {"--ops-credentials", credentials});
        // The file wins over the environment.
        setup.environment = {"QUILLMERE_OPS_KEY=standin-key", "QUILLMERE_OPS_SECRET=wrong-secret"};
        break;
    case Key::None:
        break;
    }

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, row.exitStatus);
    Texts err;
    for (const std::string& line : row.err) {
        err.push_back(Replaced(line, "CREDENTIALS", credentials));
    }
    EXPECT_EQ(TextLines(result.err), err);
    const bool quiet = std::find(row.args.begin(), row.args.end(), "-q") != row.args.end();
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), quiet ? Texts{} : row.lines);

    Texts expectedFiles;
    for (const Saved& saved : row.saved) {
        expectedFiles.push_back(saved.file);
        const auto texts = PdfPageTexts(m_box.File(saved.file));
        ASSERT_TRUE(texts) << saved.file << " is no PDF that libqpdf reads";
        Texts labels;
        for (int page = 1; page <= saved.pages; ++page) {
            labels.push_back(PageLabel(saved.document, saved.kind, page, saved.pages));
        }
        EXPECT_EQ(*texts, labels) << saved.file;
    }
    // Refused before any request: no dl.log either. A job that ran leaves
    // its dl.log and its files, and no part file or temporary folder.
    if (row.exitStatus != 2) {
        expectedFiles.push_back("dl.log");
        EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(m_box.File("dl.log"))), row.lines);
    }
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(m_box.ListFiles(), expectedFiles);

    const std::vector<OpsRequestRecord> requests = standin.Requests();
    Texts made;
    for (const OpsRequestRecord& request : requests) {
        made.push_back(Short(request));
    }
    Texts expectedRequests;
    for (const std::string& request : row.requests) {
        expectedRequests.push_back(Replaced(request, "PORT", port));
    }
    EXPECT_EQ(made, expectedRequests);
    ExpectWellFormed(requests, row.key == Key::WrongSecret ? kWrongBasic : kGoodBasic);
}

const Texts kFinished{"Downloading finished."};
const Texts kToken{"token"};

const OpsRow kRows[] = {
    {"SeedNumberOfKindA",
     {"-t", "A", "2000-123456"},
     Key::Environment,
     0,
     {"2000-123456 Success"},
     {{"A_2000-123456.pdf", "JP2000123456", "A", 3}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JP2000123456"}, Pages("JP/2000123456/A", 3)})},
    // An era number's serial loses its leading zeros; rows A1, C, U1 and Y
    // want the A, B, U and Y documents, whose links name B2 and Y2.
    {"EraNumberOfRowA1",
     {"-t", "A1", "H09-012345"},
     Key::Environment,
     0,
     {"H09-012345 Success"},
     {{"A1_H09-012345.pdf", "JPH0912345", "A", 3}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JPH0912345"}, Pages("JP/H0912345/A", 3)})},
    {"EraNumberOfRowC",
     {"-t", "C", "H09-012345"},
     Key::Environment,
     0,
     {"H09-012345 Success"},
     {{"C_H09-012345.pdf", "JPH0912345", "B2", 2}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JPH0912345"}, Pages("JP/H0912345/B2", 2)})},
    {"ShowaNumberOfRowU1",
     {"-t", "U1", "S58-002167"},
     Key::Environment,
     0,
     {"S58-002167 Success"},
     {{"U1_S58-002167.pdf", "JPS582167", "U", 1}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JPS582167"}, Pages("JP/S582167/U", 1)})},
    {"FullWidthEraNumberOfRowY",
     {"-t", "Y",
      "\xef\xbc\xa8\xef\xbc\x90\xef\xbc\x99\xe2\x88\x92\xef\xbc\x91\xef\xbc\x92\xef\xbc"
      "\x93\xef\xbc\x94\xef\xbc\x95\xef\xbc\x96"},
     Key::Environment,
     0,
     {"H09-123456 Success"},
     {{"Y_H09-123456.pdf", "JPH09123456", "Y2", 2}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JPH09123456"}, Pages("JP/H09123456/Y2", 2)})},
    {"RegistrationNumberOfRowB",
     {"-t", "B", "2500001"},
     Key::Environment,
     0,
     {"2500001 Success"},
     {{"B_2500001.pdf", "JP2500001", "B2", 2}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JP2500001"}, Pages("JP/2500001/B2", 2)})},
    // The whole document is linked under another kind (A0) than asked for.
    {"TheLinkIsUsedAsGiven",
     {"2099-000003"},
     Key::Environment,
     0,
     {"2099-000003 Success"},
     {{"A_2099-000003.pdf", "JP2099000003", "A0", 3}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JP2099000003"}, Pages("JP/2099000003/A0", 3)})},
    // Typed with their country, numbers keep their kind, whatever the kind
    // row (N1 has no counterpart), and go out in epodoc form, the kind after
    // a dot; without a kind, the file takes the kind of the document found.
    {"TypedEpodocAndDocdbNumbers",
     {"-t", "N1", "EP1000000A1", "ep.1000000.b1", "JPH0912345B", "US4045292"},
     Key::Environment,
     0,
     {"EP1000000A1 Success", "ep.1000000.b1 Success", "JPH0912345B Success", "US4045292 Success"},
     {{"EP1000000A1.pdf", "EP1000000", "A1", 3},
      {"EP1000000B1.pdf", "EP1000000", "B1", 2},
      {"JPH0912345B.pdf", "JPH0912345", "B2", 2},
      {"US4045292A.pdf", "US4045292", "A", 2}},
     kFinished,
     Join({kToken,
           {"inquiry epodoc/EP1000000.A1"},
           Pages("EP/1000000/A1", 3),
           {"inquiry epodoc/EP1000000.B1"},
           Pages("EP/1000000/B1", 2),
           {"inquiry epodoc/JPH0912345.B"},
           Pages("JP/H0912345/B2", 2),
           {"inquiry epodoc/US4045292"},
           Pages("US/4045292/A", 2)})},
    // A Euro-PCT cover page is saved as asked, with a note naming the
    // document that holds its text; the family member is not fetched.
    {"ACoverPageNamesWhereItsTextIs",
     {"EP2643642A1"},
     Key::Environment,
     0,
     {"EP2643642A1 Success"},
     {{"EP2643642A1.pdf", "EP2643642", "A0", 1}},
     {"EP2643642A1: the EPO holds its text as WO2012070004A1 (22 pages).", "Downloading finished."},
     Join({kToken, {"inquiry epodoc/EP2643642.A1"}, Pages("EP/2643642/A0", 1)})},
    // One kinded number typed in either form is one request; typed without
    // a kind in docdb form, it is asked for without one.
    {"AKindedNumberInEitherFormAsksAlike",
     {"EP.1000000.A1", "EP1000000A1", "JP.2000123456"},
     Key::Environment,
     0,
     {"EP.1000000.A1 Success", "EP1000000A1 Success", "JP.2000123456 Success"},
     {{"EP1000000A1.pdf", "EP1000000", "A1", 3}, {"JP2000123456A.pdf", "JP2000123456", "A", 3}},
     kFinished,
     Join({kToken,
           {"inquiry epodoc/EP1000000.A1"},
           Pages("EP/1000000/A1", 3),
           {"inquiry epodoc/EP1000000.A1"},
           Pages("EP/1000000/A1", 3),
           {"inquiry epodoc/JP2000123456"},
           Pages("JP/2000123456/A", 3)})},
    // Blanks around a number, in an argument or an indented line of the
    // numbers file, are no part of it: the trimmed number is asked for,
    // reported, logged and saved.
    {"BlanksAroundANumberGo",
     {" EP.1000000.B1 ", "-f", "LIST"},
     Key::Environment,
     0,
     {"EP.1000000.B1 Success", "EP1000000A1 Success", "2000-123456 Success", "US4045292 Success"},
     {{"EP1000000B1.pdf", "EP1000000", "B1", 2},
      {"EP1000000A1.pdf", "EP1000000", "A1", 3},
      {"A_2000-123456.pdf", "JP2000123456", "A", 3},
      {"US4045292A.pdf", "US4045292", "A", 2}},
     kFinished,
     Join({kToken,
           {"inquiry epodoc/EP1000000.B1"},
           Pages("EP/1000000/B1", 2),
           {"inquiry epodoc/EP1000000.A1"},
           Pages("EP/1000000/A1", 3),
           {"inquiry epodoc/JP2000123456"},
           Pages("JP/2000123456/A", 3),
           {"inquiry epodoc/US4045292"},
           Pages("US/4045292/A", 2)}),
     {},
     "  EP1000000A1\n\t2000-123456 \t\n\xE3\x80\x80US4045292\n"},
    {"NotFoundAmongOthers",
     {"2099-000002", "2099-000404", "2000-654321"},
     Key::Environment,
     1,
     {"2099-000002 Success", "2099-000404 Failed", "2000-654321 Success"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}, {"A_2000-654321.pdf", "JP2000654321", "A", 3}},
     Join({{"2099-000404 Failed to download, the patent doesn't exist."}, kFinished}),
     Join({kToken,
           {"inquiry epodoc/JP2099000002"},
           Pages("JP/2099000002/A", 1),
           {"inquiry epodoc/JP2099000404 404", "inquiry epodoc/JP2000654321"},
           Pages("JP/2000654321/A", 3)})},
    // Drawings, an abstract and a family member's whole document are no
    // whole document of its own: nothing is fetched. Quiet: only that.
    {"NoFullDocumentQuietly",
     {"-q", "2099-000001", "--tries", "3"},
     Key::Environment,
     1,
     {"2099-000001 Failed"},
     {},
     {"2099-000001 Failed to download, the EPO holds no full document for it."},
     {"token", "inquiry epodoc/JP2099000001"}},
    {"AKindWithoutCounterpart",
     {"-t", "N1", "2000-123456", "EP1000000A1"},
     Key::Environment,
     2,
     {},
     {},
     {"The kind N1 (Journal of technical disclosure) has no counterpart at the EPO: choose "
      "another kind, or give the number with its country and kind (JP2000123456A)."},
     {}},
    {"ANumberOpsCannotBeAskedFor",
     {"2000-123456", "12-34"},
     Key::Environment,
     2,
     {},
     {},
     {"12-34 Not a number the EPO can be asked for: give 2000-123456, H09-123456 or 2500001, or "
      "the number with its country and kind (EP1000000A1, EP.1000000.A1)."},
     {}},
    // The token lapses after two data calls: OPS answers 400
    // invalid_access_token, and the call is made again with a new token.
    {"TheTokenLapsesMidJob",
     {"2000-123456"},
     Key::Environment,
     0,
     {"2000-123456 Success"},
     {{"A_2000-123456.pdf", "JP2000123456", "A", 3}},
     kFinished,
     {"token", "inquiry epodoc/JP2000123456", "page JP/2000123456/A 1",
      "page JP/2000123456/A 2 400", "token", "page JP/2000123456/A 2", "page JP/2000123456/A 3"},
     {"--token-calls", "2"}},
    {"APageCutShortIsAskedAgain",
     {"2099-610001"},
     Key::Environment,
     0,
     {"2099-610001 Success"},
     {{"A_2099-610001.pdf", "JP2099610001", "A", 3}},
     kFinished,
     Join({kToken,
           {"inquiry epodoc/JP2099610001"},
           Pages("JP/2099610001/A", 2),
           {"page JP/2099610001/A 2", "page JP/2099610001/A 3"}})},
    // Three busy answers fail the number as a busy server; --tries takes it
    // once more, and the page comes at its fourth request.
    {"ABusyPageThriceThenAnotherTry",
     {"2099-530001", "--tries", "2", "--retry-wait", "0"},
     Key::Environment,
     0,
     {"2099-530001 Success"},
     {{"A_2099-530001.pdf", "JP2099530001", "A", 3}},
     {"2099-530001 Server Error, please try later.", "2099-530001 Try 2 of 2.",
      "Downloading finished."},
     Join({kToken,
           {"inquiry epodoc/JP2099530001", "page JP/2099530001/A 1"},
           {"page JP/2099530001/A 2 503", "page JP/2099530001/A 2 503",
            "page JP/2099530001/A 2 503"},
           {"inquiry epodoc/JP2099530001"},
           Pages("JP/2099530001/A", 3)})},
    // --max-time bounds the whole document: a pause that would pass it ends
    // the number at once, as a connection too slow.
    {"MaxTimeBoundsEveryPageOfTheDocument",
     {"--max-time", "1", "2099-510004", "2099-000002"},
     Key::Environment,
     1,
     {"2099-510004 Failed", "2099-000002 Success"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     {"2099-510004 Failed to connect, please check the network.", "Downloading finished."},
     Join({kToken,
           {"inquiry epodoc/JP2099510004", "page JP/2099510004/A 1", "page JP/2099510004/A 2 503",
            "inquiry epodoc/JP2099000002"},
           Pages("JP/2099000002/A", 1)})},
    // The quota ends the job at once: no line for the number after it, no
    // further try, the quota named with when to come back.
    {"TheQuotaStopsTheJob",
     {"2099-000002", "2099-000403", "2500001", "--tries", "3"},
     Key::Environment,
     5,
     {"2099-000002 Success", "2099-000403 Failed"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     {"2099-000403 Failed to download, the EPO's fair-use limit stopped the job: the hourly "
      "quota (about 450 MB an hour) (IndividualQuotaPerHour) is used up; try again in an hour."},
     Join({kToken,
           {"inquiry epodoc/JP2099000002"},
           Pages("JP/2099000002/A", 1),
           {"inquiry epodoc/JP2099000403 403"}})},
    {"TheQuotaAtAPage",
     {"2099-000413"},
     Key::Environment,
     5,
     {"2099-000413 Failed"},
     {},
     {"2099-000413 Failed to download, the EPO's fair-use limit stopped the job: the weekly quota "
      "(4 GB a week) (RegisteredQuotaPerWeek) is used up; try again in a week."},
     Join({kToken,
           {"inquiry epodoc/JP2099000413", "page JP/2099000413/A 1",
            "page JP/2099000413/A 2 403"}})},
    {"NoTokenForWantOfAConnection",
     {"--ops-url", "http://127.0.0.1:CLOSED/3.2", "2000-123456"},
     Key::Environment,
     3,
     {},
     {},
     {"No access token from the EPO: Failed to connect, please check the network."},
     {}},
    {"AWrongSecret",
     {"2000-123456"},
     Key::WrongSecret,
     3,
     {},
     {},
     {"No access token from the EPO: the key or secret was refused (ClientId is Invalid); check "
      "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET."},
     {"token 401"}},
    {"CredentialsFromAPrivateFile",
     {"2099-000002"},
     Key::PrivateFile,
     0,
     {"2099-000002 Success"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JP2099000002"}, Pages("JP/2099000002/A", 1)})},
    {"CredentialsFromAFileOthersCanRead",
     {"2099-000002"},
     Key::SharedFile,
     2,
     {},
     {},
     {"The credentials file CREDENTIALS can be read by its group or by others: make it yours "
      "alone with chmod 600 CREDENTIALS."},
     {}},
    {"NoCredentials",
     {"2099-000002"},
     Key::None,
     2,
     {},
     {},
     {"No key for the EPO's Open Patent Services: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET "
      "to your OPS application's key and secret, or give --ops-credentials FILE whose first line "
      "is KEY:SECRET."},
     {}},
    {"ACaFileThatCannotBeRead",
     {"--ops-cacert", "/nonexistent/ca.pem", "2099-000002"},
     Key::Environment,
     2,
     {},
     {},
     {"Cannot read the CA file /nonexistent/ca.pem of --ops-cacert: No such file or directory."},
     {}},
    // The file adds to the system's authorities: one without a certificate
    // is refused before any request.
    {"ACaFileThatHoldsNoCertificate",
     {"--ops-cacert", "/dev/null", "2099-000002"},
     Key::Environment,
     2,
     {},
     {},
     {"The CA file /dev/null of --ops-cacert holds no certificate in PEM form (-----BEGIN "
      "CERTIFICATE-----)."},
     {}},
    // Through a proxy: the requests reach the stand-in in absolute form, for
    // an address that nothing listens on but through it.
    {"ThroughAProxy",
     {"-p", "127.0.0.1:PORT", "--ops-url", "http://127.0.0.2:PORT/3.2/", "2099-000002"},
     Key::Environment,
     0,
     {"2099-000002 Success"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     kFinished,
     {"127.0.0.2:PORT token", "127.0.0.2:PORT inquiry epodoc/JP2099000002",
      "127.0.0.2:PORT page JP/2099000002/A 1"}},
    // Each cause in the first service's words. The proxy wants a login once
    // the token is had: not worth another try, and the job goes on.
    {"AProxyAsksForALoginAfterTheToken",
     {"-p", "127.0.0.1:PORT", "--ops-url", "http://127.0.0.2:PORT/3.2", "2099-000407",
      "2099-000002", "--tries", "3"},
     Key::Environment,
     1,
     {"2099-000407 Failed", "2099-000002 Success"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     {"2099-000407 Failed to connect, the proxy asks for a login.", "Downloading finished."},
     {"127.0.0.2:PORT token", "127.0.0.2:PORT inquiry epodoc/JP2099000407 407",
      "127.0.0.2:PORT inquiry epodoc/JP2099000002", "127.0.0.2:PORT page JP/2099000002/A 1"}},
    // The connection drops in the middle of the inquiry's answer, every
    // time: sent twice more, as a page cut short is, then the number fails.
    {"ADroppedConnection",
     {"2099-000444", "2099-000002"},
     Key::Environment,
     1,
     {"2099-000444 Failed", "2099-000002 Success"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     {"2099-000444 Failed to connect, please check the network.", "Downloading finished."},
     Join({kToken,
           Repeat(3, "inquiry epodoc/JP2099000444"),
           {"inquiry epodoc/JP2099000002"},
           Pages("JP/2099000002/A", 1)})},
    {"AGatewaySaysTheServerIsBusyOrFailing",
     {"2099-000502", "2099-000429", "2099-000408"},
     Key::Environment,
     1,
     {"2099-000502 Failed", "2099-000429 Failed", "2099-000408 Failed"},
     {},
     {"2099-000502 Server Error, please try later.", "2099-000429 Server Error, please try later.",
      "2099-000408 Server Error, please try later.", "Downloading finished."},
     {"token", "inquiry epodoc/JP2099000502 502", "inquiry epodoc/JP2099000429 429",
      "inquiry epodoc/JP2099000408 408"}},
    // A 404 without a body names no document either; not tried again.
    {"AnEmpty404ToTheInquiry",
     {"2099-000440", "--tries", "3"},
     Key::Environment,
     1,
     {"2099-000440 Failed"},
     {},
     {"2099-000440 Failed to download, the patent doesn't exist.", "Downloading finished."},
     {"token", "inquiry epodoc/JP2099000440 404"}},
    // The token lapses after two data calls and its renewal is refused: the
    // job ends as it would at its start, and no further token is asked for.
    {"ARenewalRefusedForTheQuota",
     {"2000-123456", "2099-000002", "--tries", "3"},
     Key::Environment,
     5,
     {"2000-123456 Failed"},
     {},
     {"2000-123456 No access token from the EPO: the hourly quota (about 450 MB an hour) is used "
      "up."},
     {"token", "inquiry epodoc/JP2000123456", "page JP/2000123456/A 1",
      "page JP/2000123456/A 2 400", "token 403"},
     {"--token-calls", "2", "--token-limit", "1", "--token-refusal", "quota"}},
    {"ARenewalRefusedTheKey",
     {"2000-123456", "2099-000002", "--tries", "3"},
     Key::Environment,
     3,
     {"2000-123456 Failed"},
     {},
     {"2000-123456 No access token from the EPO: the key or secret was refused (ClientId is "
      "Invalid); check QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET."},
     {"token", "inquiry epodoc/JP2000123456", "page JP/2000123456/A 1",
      "page JP/2000123456/A 2 400", "token 401"},
     {"--token-calls", "2", "--token-limit", "1", "--token-refusal", "key"}},
    // Plain http only to and through a loopback address, which cannot leave
    // the machine; a name, localhost included, is looked up, and may.
    {"PlainHttpToANameIsRefused",
     {"--ops-url", "http://localhost:PORT/3.2", "2099-000002"},
     Key::Environment,
     2,
     {},
     {},
     {"Plain http would send the EPO key and secret unencrypted across the network: give "
      "--ops-url an https address (plain http goes only to a loopback address such as "
      "127.0.0.1)."},
     {}},
    {"PlainHttpThroughANamedProxyIsRefused",
     {"-p", "localhost:PORT", "--ops-url", "http://127.0.0.2:PORT/3.2", "2099-000002"},
     Key::Environment,
     2,
     {},
     {},
     {"Plain http through a proxy elsewhere would send the EPO key and secret unencrypted across "
      "the network: give --ops-url an https address (plain http goes only through a proxy at a "
      "loopback address such as 127.0.0.1)."},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, OpsJobTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Pauses that OPS asks for, and the one count of sends of a request that
// every cause of a further send draws on. The stand-in's pauses ask for
// 200 ms (Retry-After, in milliseconds).

const OpsRow kPauseRows[] = {
    // 403 ThrottlingControlQuota with images=black:0 is no quota: the page
    // is asked for again after each pause, five pauses at most, and the job
    // goes on.
    {"ABlackServiceIsAPause",
     {"2099-850001", "2099-000002"},
     Key::Environment,
     0,
     {"2099-850001 Success", "2099-000002 Success"},
     {{"A_2099-850001.pdf", "JP2099850001", "A", 3}, {"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     kFinished,
     Join({kToken,
           {"inquiry epodoc/JP2099850001"},
           Repeat(5, "page JP/2099850001/A 1 403"),
           Pages("JP/2099850001/A", 3),
           {"inquiry epodoc/JP2099000002"},
           Pages("JP/2099000002/A", 1)})},
    // Still black after five pauses: the number fails as a busy server, and
    // --tries takes it again from its start.
    {"MorePausesThanTheLimitFailAsABusyServer",
     {"2099-860001", "--tries", "2", "--retry-wait", "0"},
     Key::Environment,
     0,
     {"2099-860001 Success"},
     {{"A_2099-860001.pdf", "JP2099860001", "A", 3}},
     {"2099-860001 Server Error, please try later.", "2099-860001 Try 2 of 2.",
      "Downloading finished."},
     Join({kToken,
           {"inquiry epodoc/JP2099860001"},
           Repeat(6, "page JP/2099860001/A 1 403"),
           {"inquiry epodoc/JP2099860001"},
           Pages("JP/2099860001/A", 3)})},
    // 403 CLIENT.RobotDetected, with an idle throttling header: a pause too.
    {"ARobotSuspectedIsAPause",
     {"2099-000801"},
     Key::Environment,
     0,
     {"2099-000801 Success"},
     {{"A_2099-000801.pdf", "JP2099000801", "A", 3}},
     kFinished,
     Join({kToken,
           {"inquiry epodoc/JP2099000801", "page JP/2099000801/A 1 403"},
           Pages("JP/2099000801/A", 3)})},
    // A kept connection that never answers (the first page request, logged
    // as 200 but never answered), four pauses, a refused token and a busy
    // server: seven sends, the most one request has, whatever the causes.
    {"EveryCauseDrawsOnOneCount",
     {"2099-740001"},
     Key::Environment,
     1,
     {"2099-740001 Failed"},
     {},
     {"2099-740001 Server Error, please try later.", "Downloading finished."},
     Join({kToken,
           {"inquiry epodoc/JP2099740001", "page JP/2099740001/A 1"},
           Repeat(4, "page JP/2099740001/A 1 403"),
           {"page JP/2099740001/A 1 400", "token", "page JP/2099740001/A 1 503"}}),
     {},
     {},
     true},
    // The inquiry of a busy server is asked again, as a page is.
    {"ABusyInquiryIsAskedAgain",
     {"2099-000901"},
     Key::Environment,
     0,
     {"2099-000901 Success"},
     {{"A_2099-000901.pdf", "JP2099000901", "A", 3}},
     kFinished,
     Join({kToken,
           {"inquiry epodoc/JP2099000901 503", "inquiry epodoc/JP2099000901"},
           Pages("JP/2099000901/A", 3)})},
};

INSTANTIATE_TEST_SUITE_P(Pauses, OpsJobTest, ::testing::ValuesIn(kPauseRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Jobs that the table's rows do not show: several runs, a trace, waits, a
// signal.
class OpsCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<OpsStandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }
    void SetUp() override { s_standin->ClearRequests(); }

    // A job into the sandbox with the stand-in's key and secret.
    CliSetup Setup(const Texts& args, const OpsStandinServer& standin = *s_standin) const {
        CliSetup setup;
        setup.args = {"--service", "ops", "--ops-url", standin.BaseUrl(), "-s", m_box.Path()};
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.environment = {"QUILLMERE_OPS_KEY=standin-key",
                             "QUILLMERE_OPS_SECRET=standin-secret"};
        return setup;
    }
    static Texts Made(const OpsStandinServer& standin = *s_standin) {
        Texts made;
        for (const OpsRequestRecord& request : standin.Requests()) {
            made.push_back(Short(request));
        }
        return made;
    }

    static inline std::unique_ptr<OpsStandinServer> s_standin;
    Sandbox m_box;
};

TEST_F(OpsCliTest, VerboseShowsEveryAddressAndNoSecret) {
    // A token that lapses mid-job, so that two are given and both could leak.
    const OpsStandinServer standin({"--token-calls", "2"});
    const CliResult result = RunCli(Setup({"-v", "2000-123456", "2099-000404"}, standin));
    EXPECT_EQ(result.exitStatus, 1);

    EXPECT_EQ(Made(standin), Join({kToken,
                                   {"inquiry epodoc/JP2000123456", "page JP/2000123456/A 1",
                                    "page JP/2000123456/A 2 400", "token", "page JP/2000123456/A 2",
                                    "page JP/2000123456/A 3", "inquiry epodoc/JP2099000404 400",
                                    "token", "inquiry epodoc/JP2099000404 404"}}));
    const std::vector<OpsRequestRecord> requests = standin.Requests();
    Texts addresses;
    for (const std::string& line : TextLines(result.err)) {
        if (line.rfind("http", 0) == 0) {
            addresses.push_back(line);
        }
    }
    Texts expected;
    for (const OpsRequestRecord& request : requests) {
        expected.push_back("http://127.0.0.1:" + std::to_string(standin.Port()) + request.target);
    }
    EXPECT_EQ(addresses, expected);
    for (const char* secret :
         {"standin-secret", "c3RhbmRpbi1rZXk6c3RhbmRpbi1zZWNyZXQ", "standin-token", "Bearer",
          "Basic", "Authorization", "authorization"}) {
        EXPECT_EQ(result.err.find(secret), std::string::npos) << secret;
        EXPECT_EQ(result.out.find(secret), std::string::npos) << secret;
        EXPECT_EQ(Sandbox::ReadFile(m_box.File("dl.log")).find(secret), std::string::npos);
    }
}

// A busy page waits 2 s before it is asked for again; a red service gets
// its requests spread over the minute (100 a minute: 600 ms apart); a black
// one is asked again after the Retry-After it gave, in milliseconds (200).
TEST_F(OpsCliTest, PausesAsOpsAsksForThem) {
    const CliResult result = RunCli(Setup({"2099-510002", "2099-000777", "2099-810002"}));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::vector<OpsRequestRecord> requests = s_standin->Requests();
    EXPECT_EQ(Made(), Join({kToken,
                            {"inquiry epodoc/JP2099510002", "page JP/2099510002/A 1",
                             "page JP/2099510002/A 2 503", "page JP/2099510002/A 2",
                             "page JP/2099510002/A 3", "inquiry epodoc/JP2099000777"},
                            Pages("JP/2099000777/A", 3),
                            {"inquiry epodoc/JP2099810002", "page JP/2099810002/A 1 403"},
                            Pages("JP/2099810002/A", 3)}));
    ASSERT_EQ(requests.size(), 15u);
    // Times are the stand-in's, taken as each request came in.
    EXPECT_GE(requests[4].ms - requests[3].ms, 2000);
    EXPECT_GE(requests[8].ms - requests[7].ms, 595);
    EXPECT_GE(requests[9].ms - requests[8].ms, 595);
    EXPECT_GE(requests[12].ms - requests[11].ms, 195);
}

// On a terminal a pause shows on the status line, with its wait, and in the
// trace of -v; then the page's own status comes back.
TEST_F(OpsCliTest, APauseShowsOnTheStatusLineThenThePagesOwn) {
    CliSetup setup = Setup({"-v", "2099-810005"});
    setup.errorOnTerminal = true;

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string shown = "Waiting 1 s: the EPO asks for a pause.";
    EXPECT_NE(result.err.find("\r\x1b[K" + shown + " ["), std::string::npos) << result.err;
    const std::size_t traced = result.err.find("\r\x1b[K" + shown + "\r\n");
    ASSERT_NE(traced, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\r\x1b[KDownloading 2099-810005 page 1 of 3......", traced),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Made(), Join({kToken,
                            {"inquiry epodoc/JP2099810005", "page JP/2099810005/A 1 403"},
                            Pages("JP/2099810005/A", 3)}));
}

// A quota of the minute waits a minute; a Retry-After of an hour waits 15
// minutes, the longest pause. Both are shown, and a signal ends the job at
// once, in the middle of the pause.
TEST_F(OpsCliTest, ALongPauseIsShownAndASignalEndsIt) {
    const struct {
        const char* number;
        const char* document; // its epodoc number and its link's
        const char* shown;
    } rows[] = {
        {"2099-000802", "JP2099000802", "Waiting 60 s: the EPO asks for a pause."},
        {"2099-000803", "JP2099000803", "Waiting 900 s: the EPO asks for a pause."},
    };
    for (const auto& row : rows) {
        s_standin->ClearRequests();
        CliSetup setup = Setup({"-v", row.number});
        setup.errorOnTerminal = true;
        CliProcess process(setup);
        // The trace's line comes after the status line is drawn.
        ASSERT_TRUE(process.WaitForError(std::string(row.shown) + "\r\n", 10s)) << row.number;
        process.Signal(SIGINT);

        const CliResult result = process.Wait();

        EXPECT_EQ(result.exitStatus, 130) << row.number;
        EXPECT_NE(result.err.find("\r\x1b[K" + std::string(row.shown) + " ["), std::string::npos)
            << result.err;
        EXPECT_EQ(LinesWithoutStamps(result.out, "\n"),
                  Texts{std::string(row.number) + " Cancelled"});
        const std::string document = row.document;
        EXPECT_EQ(Made(), Join({kToken,
                                {"inquiry epodoc/" + document,
                                 "page JP/" + document.substr(2) + "/A 1 403"}}));
        EXPECT_EQ(m_box.ListFiles(), Texts{"dl.log"});
    }
}

TEST_F(OpsCliTest, NoClobberSkipsWhatIsSavedWithoutARequest) {
    ASSERT_EQ(RunCli(Setup({"2000-123456", "US4045292", "EP1000000A1"})).exitStatus, 0);
    // A file that is not a whole PDF is fetched again and replaced.
    Sandbox::WriteFile(m_box.File("EP1000000A1.pdf"), "%PDF-1.4 cut");
    s_standin->ClearRequests();

    const CliResult again = RunCli(Setup({"-n", "2000-123456", "US4045292", "EP1000000A1"}));

    EXPECT_EQ(again.exitStatus, 0);
    EXPECT_EQ(TextLines(again.err), (Texts{"2000-123456 Already saved.", "US4045292 Already saved.",
                                           "Downloading finished."}));
    EXPECT_EQ(LinesWithoutStamps(again.out, "\n"), Texts{"EP1000000A1 Success"});
    EXPECT_EQ(Made(), Join({kToken, {"inquiry epodoc/EP1000000.A1"}, Pages("EP/1000000/A1", 3)}));
    EXPECT_EQ(PdfPageTexts(m_box.File("EP1000000A1.pdf"))->size(), 3u);

    // Everything saved: not even a token is asked for.
    s_standin->ClearRequests();
    const CliResult all = RunCli(Setup({"-n", "2000-123456", "US4045292", "EP1000000A1"}));
    EXPECT_EQ(all.exitStatus, 0);
    EXPECT_EQ(Made(), Texts{});
}

// Every merged document names itself (the document as OPS names it, the
// kind's English name, this program, when it was saved, in the same words
// in every language) and leads to the sections its inquiry names, in page
// order; one without sections has no outline.
TEST_F(OpsCliTest, AMergedDocumentNamesItselfAndOutlinesItsSections) {
    struct Row {
        const char* number;
        const char* kindCode;
        std::string file;
        std::string title;
        std::string subject;
        std::vector<PdfOutlineItem> outline;
    };
    const std::vector<Row> kRows{
        {"2000-123456",
         "A",
         "A_2000-123456.pdf",
         "JP2000123456A",
         "Published patent application",
         {{"Abstract", 0},
          {"Bibliography", 0},
          {"Claims", 1},
          {"Description", 1},
          {"Drawings", 2},
          {"Search report", 2}}},
        {"2099-000004",
         "A",
         "A_2099-000004.pdf",
         "JP2099000004A",
         "Published patent application",
         {}},
        {"2099-000005",
         "A",
         "A_2099-000005.pdf",
         "JP2099000005A",
         "Published patent application",
         {{"Abstract", 0},
          {"Bibliography", 0},
          {"Description", 1},
          {"Claims", 3},
          {"Amendments", 3},
          {"Drawings", 4},
          {"Search report", 4}}},
        {"3000001",
         "U",
         "U_3000001.pdf",
         "JP3000001U",
         "Published utility model application",
         {{"Abstract", 0},
          {"Bibliography", 0},
          {"Claims", 0},
          {"Description", 0},
          {"Drawings", 0},
          {"Search report", 0}}},
        {"EP1000000B1",
         "A",
         "EP1000000B1.pdf",
         "EP1000000B1",
         "",
         {{"Abstract", 0},
          {"Bibliography", 0},
          {"Claims", 1},
          {"Description", 1},
          {"Drawings", 1},
          {"Search report", 1}}},
    };
    for (const Row& row : kRows) {
        CliSetup setup = Setup({"-t", row.kindCode, row.number});
        setup.environment.push_back("LANG=ja_JP.UTF-8");
        setup.environment.push_back("TZ=JST-9");
        const std::time_t before = std::time(nullptr);
        const CliResult result = RunCli(setup);
        const std::time_t after = std::time(nullptr);
        ASSERT_EQ(result.exitStatus, 0) << row.number << ": " << result.err;
        const std::optional<PdfSelfDescription> read = ReadPdfSelfDescription(m_box.File(row.file));
        ASSERT_TRUE(read) << row.number;
        EXPECT_EQ(read->outline, row.outline) << row.number;
        EXPECT_EQ(read->showsOutline, !row.outline.empty()) << row.number;
        EXPECT_EQ(read->info.at("Title"), row.title) << row.number;
        EXPECT_EQ(read->info.count("Subject") > 0 ? read->info.at("Subject") : "", row.subject)
            << row.number;
        EXPECT_EQ(read->info.at("Creator"), "Quillmere 1.0.0.1") << row.number;
        const std::string created = read->info.at("CreationDate");
        ASSERT_EQ(created.size(), 23u) << created;
        EXPECT_EQ(created.substr(16), "+09'00'") << created;
        // Within the run, in the offset's time.
        std::tm shown{};
        ASSERT_TRUE(strptime(created.substr(2, 14).c_str(), "%Y%m%d%H%M%S", &shown)) << created;
        const std::time_t when = timegm(&shown) - 9 * 3600;
        EXPECT_GE(when, before) << created;
        EXPECT_LE(when, after) << created;
        EXPECT_EQ(read->info.size(), row.subject.empty() ? 3u : 4u) << row.number;
    }
}

// The environment's proxy counts as -p does for plain http, unless no_proxy
// names the host: then the requests go straight to it.
TEST_F(OpsCliTest, PlainHttpThroughTheEnvironmentsProxy) {
    const std::string port = std::to_string(s_standin->Port());
    CliSetup setup =
        Setup({"--ops-url", "http://127.0.0.2:" + port + "/3.2", "2099-000002"}, *s_standin);
    setup.httpProxy = "http://localhost:" + port;

    const CliResult refused = RunCli(setup);
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err,
              "Plain http through a proxy elsewhere would send the EPO key and secret unencrypted "
              "across the network: give --ops-url an https address (plain http goes only through "
              "a proxy at a loopback address such as 127.0.0.1).\n");
    EXPECT_EQ(Made(), Texts{});

    setup.args.at(7) = s_standin->BaseUrl(); // the second --ops-url, which wins
    setup.environment.push_back("no_proxy=example.org, 127.0.0.1");
    const CliResult direct = RunCli(setup);
    EXPECT_EQ(direct.exitStatus, 0) << direct.err;
    EXPECT_EQ(Made(), Join({kToken, {"inquiry epodoc/JP2099000002"}, Pages("JP/2099000002/A", 1)}));
}

// One token serves every job of a run.
TEST_F(OpsCliTest, ABatchOfTwoJobsAsksForOneToken) {
    const Texts numbers(31, "2099-000002");
    Texts args{"--batch"};
    args.insert(args.end(), numbers.begin(), numbers.end());
    const CliResult result = RunCli(Setup(args));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), Texts(31, "2099-000002 Success"));
    EXPECT_EQ(TextLines(result.err), (Texts{"Downloading finished.", "Downloading finished."}));
    Texts expected = kToken;
    for (int i = 0; i < 31; ++i) {
        expected.insert(expected.end(), {"inquiry epodoc/JP2099000002", "page JP/2099000002/A 1"});
    }
    EXPECT_EQ(Made(), expected);
}

TEST_F(OpsCliTest, ASignalDuringAPauseEndsTheJobAtOnce) {
    CliProcess process(Setup({"2099-520003", "2000-123456"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Made().size() < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Made().size(), 4u);
    process.Signal(SIGINT);

    const CliResult result = process.Wait();

    EXPECT_EQ(result.exitStatus, 130);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), Texts{"2099-520003 Cancelled"});
    EXPECT_EQ(result.err, "Downloading cancelled.\n");
    // The page was not asked for again, and nothing of the document stays.
    EXPECT_EQ(Made(), (Texts{"token", "inquiry epodoc/JP2099520003", "page JP/2099520003/A 1",
                             "page JP/2099520003/A 2 503"}));
    EXPECT_EQ(m_box.ListFiles(), Texts{"dl.log"});
}

// Over HTTPS with a CA and a certificate for 127.0.0.1 made here: trusted
// through --ops-cacert alone, and refused without it.
TEST_F(OpsCliTest, AJobOverHttpsTrustsTheGivenAuthority) {
    if (RunQuietly({"openssl", "version"}) == 127) {
        GTEST_SKIP() << "openssl (Debian package openssl) is not installed";
    }
    const Sandbox pki;
    const std::string ca = pki.File("ca.pem");
    const std::string key = pki.File("server.key");
    const std::string cert = pki.File("server.pem");
    ASSERT_EQ(
        RunQuietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=Quillmere test CA", "-keyout", pki.File("ca.key"), "-out", ca}),
        0);
    ASSERT_EQ(RunQuietly({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj",
                          "/CN=127.0.0.1", "-keyout", key, "-out", pki.File("server.csr")}),
              0);
    Sandbox::WriteFile(pki.File("ext.cnf"),
                       "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    ASSERT_EQ(RunQuietly({"openssl", "x509", "-req", "-in", pki.File("server.csr"), "-CA", ca,
                          "-CAkey", pki.File("ca.key"), "-CAcreateserial", "-days", "1", "-extfile",
                          pki.File("ext.cnf"), "-out", cert}),
              0);
    const OpsStandinServer standin({"--tls-cert", cert, "--tls-key", key});
    const std::string base = "https://127.0.0.1:" + std::to_string(standin.Port()) + "/3.2";

    CliSetup setup = Setup({"--ops-url", base, "--ops-cacert", ca, "2000-123456"}, standin);
    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), Texts{"2000-123456 Success"});
    const auto pages = PdfPageTexts(m_box.File("A_2000-123456.pdf"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(*pages,
              (Texts{PageLabel("JP2000123456", "A", 1, 3), PageLabel("JP2000123456", "A", 2, 3),
                     PageLabel("JP2000123456", "A", 3, 3)}));
    EXPECT_EQ(Made(standin),
              Join({kToken, {"inquiry epodoc/JP2000123456"}, Pages("JP/2000123456/A", 3)}));
    // One TLS connection for all: the records waiting on it after the
    // handshake (the server's session tickets) are no answer nobody asked for.
    for (const OpsRequestRecord& request : standin.Requests()) {
        EXPECT_EQ(request.connection, 1u) << Short(request);
    }

    // Without the authority the certificate is not trusted: no token, and
    // the message says why in libcurl's words.
    const CliResult untrusted = RunCli(Setup({"--ops-url", base, "2000-123456"}, standin));
    EXPECT_EQ(untrusted.exitStatus, 3);
    EXPECT_EQ(untrusted.err, "No access token from the EPO: the EPO's certificate could not be "
                             "verified: SSL certificate problem: unable to get local issuer "
                             "certificate.\n");
    EXPECT_EQ(Made(standin).size(), 5u) << "the second job reached the service";
}

// Over https: the stand-in speaks TLS with a certificate of the test's own CA,
// reached directly or through a proxy that tunnels (CONNECT) as the row's
// plan says; each row also says which TLS handshakes the stand-in saw.
struct HttpsRow {
    const char* name;
    Texts args; // numbers and options; "CA" stands for the CA's file
    // None: no proxy. Else what each CONNECT meets, in order (the last for
    // all after it): "tunnel" to the stand-in, "other" to a stand-in whose
    // certificate signs itself, "login" 407.
    Texts plan;
    int exitStatus;
    Texts lines;
    std::vector<Saved> saved;
    Texts err; // "PROXY" stands for the proxy's address
    Texts requests;
    Texts handshakes;           // the stand-in's, in order: "full", "resumed" or "failed"
    Texts connects;             // what each CONNECT met, as in plan
    Texts standinArgs = {};     // beside the TLS ones
    Texts otherHandshakes = {}; // the other stand-in's
};

void PrintTo(const HttpsRow& row, std::ostream* out) {
    *out << row.name;
}

class OpsHttpsJobTest : public ::testing::TestWithParam<HttpsRow> {
protected:
    static void SetUpTestSuite() {
        if (!HaveOpensslTool()) {
            return;
        }
        s_pki = std::make_unique<Sandbox>();
        ::mkdir(s_pki->File("ca").c_str(), 0700);
        ::mkdir(s_pki->File("self").c_str(), 0700);
        s_ours = MakeTestCertificates(s_pki->File("ca"), "Quillmere test CA");
        s_selfSigned = MakeTestCertificates(s_pki->File("self"), "", true);
    }
    static void TearDownTestSuite() { s_pki.reset(); }

    // The TLS front's log: one word per handshake.
    static Texts Handshakes(const std::string& log) {
        Texts words;
        for (const std::string& line : TextLines(Sandbox::ReadFile(log))) {
            words.push_back(line.substr(line.find('\t') + 1));
        }
        return words;
    }

    static inline std::unique_ptr<Sandbox> s_pki;
    static inline TestCertificates s_ours;
    static inline TestCertificates s_selfSigned;
    Sandbox m_box;
    Sandbox m_logs;
};

TEST_P(OpsHttpsJobTest, JobAgainstTheStandin) {
    const HttpsRow& row = GetParam();
    if (!s_pki) {
        GTEST_SKIP() << "openssl (Debian package openssl) is not installed";
    }
    ASSERT_EQ(s_ours.why, "");
    ASSERT_EQ(s_selfSigned.why, "");
    Sandbox::WriteFile(m_logs.File("tls.log"), "");
    Sandbox::WriteFile(m_logs.File("other.log"), "");
    Texts args{"--tls-cert", s_ours.cert, "--tls-key",
               s_ours.key,   "--tls-log", m_logs.File("tls.log")};
    args.insert(args.end(), row.standinArgs.begin(), row.standinArgs.end());
    const OpsStandinServer standin(args);
    const OpsStandinServer other({"--tls-cert", s_selfSigned.cert, "--tls-key", s_selfSigned.key,
                                  "--tls-log", m_logs.File("other.log")});
    std::vector<int> plan;
    for (const std::string& step : row.plan) {
        plan.push_back(step == "tunnel"  ? standin.Port()
                       : step == "other" ? other.Port()
                                         : ConnectProxy::kLogin);
    }
    const ConnectProxy proxy(plan);
    const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());

    CliSetup setup;
    setup.args = {"--service", "ops",
                  "--ops-url", "https://127.0.0.1:" + std::to_string(standin.Port()) + "/3.2",
                  "-s",        m_box.Path()};
    if (!plan.empty()) {
        setup.args.insert(setup.args.end(), {"-p", proxyAddress});
    }
    for (const std::string& arg : row.args) {
        setup.args.push_back(arg == "CA" ? s_ours.ca : arg);
    }
    setup.environment = {"QUILLMERE_OPS_KEY=standin-key", "QUILLMERE_OPS_SECRET=standin-secret"};

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, row.exitStatus);
    Texts err;
    for (const std::string& line : row.err) {
        err.push_back(Replaced(line, "PROXY", proxyAddress));
    }
    EXPECT_EQ(TextLines(result.err), err);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), row.lines);
    EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(m_box.File("dl.log"))), row.lines);
    Texts expectedFiles{"dl.log"};
    for (const Saved& saved : row.saved) {
        expectedFiles.push_back(saved.file);
        const auto texts = PdfPageTexts(m_box.File(saved.file));
        ASSERT_TRUE(texts) << saved.file << " is no PDF that libqpdf reads";
        EXPECT_EQ(texts->size(), static_cast<std::size_t>(saved.pages)) << saved.file;
    }
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(m_box.ListFiles(), expectedFiles);

    Texts made;
    for (const OpsRequestRecord& request : standin.Requests()) {
        made.push_back(Short(request));
    }
    EXPECT_EQ(made, row.requests);
    ExpectWellFormed(standin.Requests(), kGoodBasic);
    EXPECT_EQ(other.Requests().size(), 0u);
    EXPECT_EQ(Handshakes(m_logs.File("tls.log")), row.handshakes);
    EXPECT_EQ(Handshakes(m_logs.File("other.log")), row.otherHandshakes);
    Texts connects;
    for (const ConnectProxy::Connect& connect : proxy.Connects()) {
        EXPECT_EQ(connect.target, "127.0.0.1:" + std::to_string(standin.Port()));
        connects.push_back(connect.step == standin.Port() ? "tunnel"
                           : connect.step == other.Port() ? "other"
                                                          : "login");
    }
    EXPECT_EQ(connects, row.connects);
}

const HttpsRow kHttpsRows[] = {
    // The stand-in closes each connection once it has answered: every new
    // one resumes the TLS session of the first instead of a full handshake.
    {"ConnectionsClosedWhenIdleResumeTheSession",
     {"--ops-cacert", "CA", "2000-123456"},
     {},
     0,
     {"2000-123456 Success"},
     {{"A_2000-123456.pdf", "JP2000123456", "A", 3}},
     kFinished,
     Join({kToken, {"inquiry epodoc/JP2000123456"}, Pages("JP/2000123456/A", 3)}),
     {"full", "resumed", "resumed", "resumed", "resumed"},
     {},
     {"--idle-ms", "0"}},
    {"AProxyAsksForALoginAtTheTunnelOfTheToken",
     {"--ops-cacert", "CA", "2000-123456"},
     {"login"},
     3,
     {},
     {},
     {"quillmere-cli: proxy PROXY: No access token from the EPO: Failed to connect, the proxy "
      "asks for a login."},
     {},
     {},
     {"login"}},
    // The first number's connection closes while the job waits; the proxy
    // refuses the next tunnel, and --tries does not ask it again.
    {"AProxyAsksForALoginAtATunnelAfterTheToken",
     {"--ops-cacert", "CA", "--wait", "0.5", "2099-000002", "2000-123456", "--tries", "3"},
     {"tunnel", "login"},
     1,
     {"2099-000002 Success", "2000-123456 Failed"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     {"2000-123456 Failed to connect, the proxy asks for a login.", "Downloading finished."},
     Join({kToken, {"inquiry epodoc/JP2099000002"}, Pages("JP/2099000002/A", 1)}),
     {"full"},
     {"tunnel", "login"},
     {"--idle-ms", "100"}},
    // The same, the next tunnel leading to a server whose certificate
    // nothing vouches for: said as such, and not tried again.
    {"ACertificateThatCannotBeVerifiedAfterTheToken",
     {"--ops-cacert", "CA", "--wait", "0.5", "2099-000002", "2000-123456", "--tries", "3"},
     {"tunnel", "other"},
     1,
     {"2099-000002 Success", "2000-123456 Failed"},
     {{"A_2099-000002.pdf", "JP2099000002", "A", 1}},
     {"2000-123456 Failed to connect, the EPO's certificate could not be verified: SSL "
      "certificate problem: self-signed certificate.",
      "Downloading finished."},
     Join({kToken, {"inquiry epodoc/JP2099000002"}, Pages("JP/2099000002/A", 1)}),
     {"full"},
     {"tunnel", "other"},
     {"--idle-ms", "100"},
     {"failed"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, OpsHttpsJobTest, ::testing::ValuesIn(kHttpsRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
