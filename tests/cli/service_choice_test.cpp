// Which service a run of quillmere-cli goes to, and where its settings come
// from: --service, else OPS when a key is found (the environment, the
// settings folder's credentials file), else the first service; the base and
// the authorities from --ops-url and --ops-cacert, which win, else
// QUILLMERE_OPS_URL and QUILLMERE_OPS_CACERT, under the same rules.
#include "cli/cli_process.h"
#include "support/closed_port.h"
#include "support/job_lines.h"
#include "support/ops_standin.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr char kKey[] = "QUILLMERE_OPS_KEY=standin-key";
constexpr char kSecret[] = "QUILLMERE_OPS_SECRET=standin-secret";
constexpr char kWrongSecret[] = "QUILLMERE_OPS_SECRET=wrong-secret";
constexpr char kUrl[] = "QUILLMERE_OPS_URL=BASE";

enum class Asked { Ops, FirstService, Nobody };

struct ChoiceRow {
    const char* name;
    Texts args;        // before the save folder and the number; "BASE": the stand-in's base
    Texts environment; // "BASE" as in args, "CONFIG": the settings folder of the test
    // The settings folder's quillmere/ops-credentials, and its mode; none
    // when nullptr.
    const char* credentialsFile;
    mode_t mode;
    int exitStatus;
    Asked asked;
    // Standard error's lines ("CONFIG" as above); nothing: not looked at
    // (the first service's message about its proxy).
    std::optional<Texts> err;
};

void PrintTo(const ChoiceRow& row, std::ostream* out) {
    *out << row.name;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

const char kGoodFile[] = "standin-key:standin-secret\n";
const Texts kSaved{"Downloading finished."};

const ChoiceRow kRows[] = {
    {"AKeyInTheEnvironmentChoosesOps",
     {},
     {kKey, kSecret, kUrl},
     nullptr,
     0,
     0,
     Asked::Ops,
     kSaved},
    {"AKeyInTheSettingsFolderChoosesOps", {}, {kUrl}, kGoodFile, 0600, 0, Asked::Ops, kSaved},
    // Found, so OPS is chosen, and refused under the rules of --ops-credentials.
    {"ASettingsFileOthersCanReadIsRefused",
     {},
     {kUrl},
     kGoodFile,
     0644,
     2,
     Asked::Nobody,
     Texts{"The credentials file CONFIG/quillmere/ops-credentials can be read by its group or by "
           "others: make it yours alone with chmod 600 CONFIG/quillmere/ops-credentials."}},
    // The environment comes before the settings folder.
    {"TheEnvironmentWinsOverTheSettingsFolder",
     {},
     {kKey, kWrongSecret, kUrl},
     kGoodFile,
     0600,
     3,
     Asked::Ops,
     Texts{"No access token from the EPO: the key or secret was refused (ClientId is Invalid); "
           "check QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET."}},
    {"NoKeyStaysWithTheFirstService", {}, {kUrl}, nullptr, 0, 3, Asked::FirstService, std::nullopt},
    {"ServiceIpdlWinsOverAKey",
     {"--service", "ipdl"},
     {kKey, kSecret, kUrl},
     kGoodFile,
     0600,
     3,
     Asked::FirstService,
     std::nullopt},
    {"OpsUrlWinsOverTheEnvironment",
     {"--service", "ops", "--ops-url", "BASE"},
     {kKey, kSecret, "QUILLMERE_OPS_URL=ftp://127.0.0.1/3.2"},
     nullptr,
     0,
     0,
     Asked::Ops,
     kSaved},
    {"AnUrlInTheEnvironmentThatIsNoAddress",
     {},
     {kKey, kSecret, "QUILLMERE_OPS_URL=ftp://127.0.0.1/3.2"},
     nullptr,
     0,
     2,
     Asked::Nobody,
     Texts{"QUILLMERE_OPS_URL takes an http or https address, not 'ftp://127.0.0.1/3.2'."}},
    {"PlainHttpElsewhereFromTheEnvironment",
     {},
     {kKey, kSecret, "QUILLMERE_OPS_URL=http://ops.example.invalid/3.2"},
     nullptr,
     0,
     2,
     Asked::Nobody,
     Texts{"Plain http would send the EPO key and secret unencrypted across the network: give "
           "QUILLMERE_OPS_URL an https address (plain http goes only to a loopback address such "
           "as 127.0.0.1)."}},
    {"ACaFileInTheEnvironment",
     {},
     {kKey, kSecret, kUrl, "QUILLMERE_OPS_CACERT=/nonexistent/ca.pem"},
     nullptr,
     0,
     2,
     Asked::Nobody,
     Texts{"Cannot read the CA file /nonexistent/ca.pem of QUILLMERE_OPS_CACERT: No such file or "
           "directory."}},
    {"OpsCacertWinsOverTheEnvironment",
     {"--service", "ops", "--ops-cacert", "/dev/null"},
     {kKey, kSecret, kUrl, "QUILLMERE_OPS_CACERT=/nonexistent/ca.pem"},
     nullptr,
     0,
     2,
     Asked::Nobody,
     Texts{"The CA file /dev/null of --ops-cacert holds no certificate in PEM form (-----BEGIN "
           "CERTIFICATE-----)."}},
};

class ServiceChoiceTest : public ::testing::TestWithParam<ChoiceRow> {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<OpsStandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }

    static inline std::unique_ptr<OpsStandinServer> s_standin;
    Sandbox m_box;
    Sandbox m_config;
};

TEST_P(ServiceChoiceTest, RunGoesToTheChosenService) {
    const ChoiceRow& row = GetParam();
    s_standin->ClearRequests();
    // The first service is asked through a proxy where nothing listens, so
    // that nothing leaves this machine; the OPS stand-in is exempt from it.
    const LoopbackPort closed = ClosedPort();
    ASSERT_NE(closed.number, 0) << closed.why;
    const std::string base = s_standin->BaseUrl();
    if (row.credentialsFile != nullptr) {
        ASSERT_EQ(::mkdir(m_config.File("quillmere").c_str(), 0700), 0);
        const std::string file = m_config.File("quillmere/ops-credentials");
        Sandbox::WriteFile(file, row.credentialsFile);
        ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
    }

    CliSetup setup;
    setup.httpProxy = "127.0.0.1:" + std::to_string(closed.number);
    for (const std::string& arg : row.args) {
        setup.args.push_back(Replaced(arg, "BASE", base));
    }
    setup.args.insert(setup.args.end(), {"-s", m_box.Path(), "2099-000002"});
    setup.environment = {"no_proxy=127.0.0.1", "XDG_CONFIG_HOME=" + m_config.Path()};
    for (const std::string& entry : row.environment) {
        setup.environment.push_back(Replaced(entry, "BASE", base));
    }

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, row.exitStatus) << result.err;
    if (row.err) {
        Texts err;
        for (const std::string& line : *row.err) {
            err.push_back(Replaced(line, "CONFIG", m_config.Path()));
        }
        EXPECT_EQ(TextLines(result.err), err);
    }
    const std::size_t requests = s_standin->Requests().size();
    switch (row.asked) {
    case Asked::Ops:
        EXPECT_GT(requests, 0u);
        break;
    case Asked::FirstService:
        EXPECT_EQ(requests, 0u);
        EXPECT_NE(result.err.find("Failed to connect, please check the network."),
                  std::string::npos)
            << result.err;
        break;
    case Asked::Nobody:
        EXPECT_EQ(requests, 0u);
        EXPECT_EQ(m_box.ListFiles(), Texts{});
        break;
    }
    if (row.exitStatus == 0) {
        EXPECT_EQ(m_box.ListFiles(), (Texts{"A_2099-000002.pdf", "dl.log"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ServiceChoiceTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
