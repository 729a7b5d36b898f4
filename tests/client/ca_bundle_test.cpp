// The authorities an https request trusts when the user names more of them:
// the system's bundle with the user's file after it, and both of them
// trusted by a real TLS handshake with the OPS stand-in.
#include "client/ca_bundle.h"
#include "client/exchange.h"
#include "engine/job/job.h"
#include "support/connect_proxy.h"
#include "support/job_fixture.h"
#include "support/ops_standin.h"
#include "support/sandbox.h"
#include "support/test_certificates.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

constexpr char kPem[] = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";

TEST(CaBundle, TheSystemsBundleThenTheFile) {
    const Sandbox box;
    Sandbox::WriteFile(box.File("system.pem"), "system\nbundle");
    Sandbox::WriteFile(box.File("own.pem"), kPem);

    const CaBundle bundle = CaBundleWith(box.File("own.pem"), box.File("system.pem"));
    ASSERT_EQ(bundle.outcome, CaBundle::Outcome::Read);
    EXPECT_EQ(*bundle.pem, std::string("system\nbundle\n") + kPem);

    // Without a bundle of the system's, the file alone (the system's folder
    // of authorities still serves).
    const CaBundle alone = CaBundleWith(box.File("own.pem"), box.File("none.pem"));
    ASSERT_EQ(alone.outcome, CaBundle::Outcome::Read);
    EXPECT_EQ(*alone.pem, kPem);
}

TEST(CaBundle, AFileThatCannotServe) {
    const Sandbox box;
    Sandbox::WriteFile(box.File("system.pem"), kPem);
    Sandbox::WriteFile(box.File("der.crt"), std::string("\x30\x82\x01\x0a", 4));
    Sandbox::WriteFile(box.File("huge.pem"),
                       std::string(kPem) + std::string(kMaxCaBundleBytes, 'x'));

    const CaBundle missing = CaBundleWith(box.File("missing.pem"), box.File("system.pem"));
    EXPECT_EQ(missing.outcome, CaBundle::Outcome::Unreadable);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(CaBundleWith(box.File("der.crt"), box.File("system.pem")).outcome,
              CaBundle::Outcome::NoCertificate);
    EXPECT_EQ(CaBundleWith(box.File("huge.pem"), box.File("system.pem")).outcome,
              CaBundle::Outcome::TooBig);
}

// What the program passes by default: libcurl's own bundle, whole, before
// the file.
TEST(CaBundle, TheDefaultIsLibcurlsBundle) {
    const std::string system = SystemCaBundlePath();
    struct stat status {};
    if (system.empty() || ::stat(system.c_str(), &status) != 0) {
        GTEST_SKIP() << "libcurl names no bundle of the system's that is here";
    }
    const Sandbox box;
    Sandbox::WriteFile(box.File("own.pem"), kPem);
    const CaBundle bundle = CaBundleWith(box.File("own.pem"));
    ASSERT_EQ(bundle.outcome, CaBundle::Outcome::Read);
    const std::string bytes = Sandbox::ReadFile(system);
    ASSERT_GT(bytes.size(), 0u);
    EXPECT_EQ(bundle.pem->substr(0, bytes.size()), bytes);
    EXPECT_EQ(bundle.pem->substr(bundle.pem->size() - sizeof kPem + 1), kPem);
}

// A bundle in which the stand-in's CA stands for the system's authorities
// (the system's own cannot be added to without root) and another CA for the
// user's file: the handshake trusts the stand-in whichever part holds its
// CA, and neither part alone replaces the other.
class CaBundleTlsTest : public JobTest {
protected:
    static void SetUpTestSuite() {
        JobTest::SetUpTestSuite();
        if (!HaveOpensslTool()) {
            return;
        }
        s_pki = std::make_unique<Sandbox>();
        ::mkdir(s_pki->File("standin").c_str(), 0700);
        ::mkdir(s_pki->File("other").c_str(), 0700);
        s_standinCa = MakeTestCertificates(s_pki->File("standin"), "Stand-in CA");
        s_otherCa = MakeTestCertificates(s_pki->File("other"), "Other CA");
    }
    static void TearDownTestSuite() {
        s_pki.reset();
        JobTest::TearDownTestSuite();
    }

    static inline std::unique_ptr<Sandbox> s_pki;
    static inline TestCertificates s_standinCa;
    static inline TestCertificates s_otherCa;
};

TEST_F(CaBundleTlsTest, BothPartsAreTrusted) {
    if (!s_pki) {
        GTEST_SKIP() << "openssl (Debian package openssl) is not installed";
    }
    ASSERT_EQ(s_standinCa.why, "");
    ASSERT_EQ(s_otherCa.why, "");
    const OpsStandinServer standin({"--tls-cert", s_standinCa.cert, "--tls-key", s_standinCa.key});
    // Through a tunnel, so that no proxy of the environment comes between.
    const ConnectProxy proxy({standin.Port()});
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:" + std::to_string(proxy.Port());
    Job().m_nAccessType = INTERNET_OPEN_TYPE_PROXY;

    const struct {
        const char* what;
        const std::string& system;
        const std::string& own;
        bool trusted;
    } cases[] = {
        {"its CA among the system's", s_standinCa.ca, s_otherCa.ca, true},
        {"its CA in the user's file", s_otherCa.ca, s_standinCa.ca, true},
        {"its CA in neither", s_otherCa.ca, s_otherCa.ca, false},
    };
    for (const auto& [what, system, own, trusted] : cases) {
        const CaBundle bundle = CaBundleWith(own, system);
        ASSERT_EQ(bundle.outcome, CaBundle::Outcome::Read) << what;
        ExchangeRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(standin.Port()) +
                      "/3.2/rest-services/published-data/publication/epodoc/JP2000123456/images";
        request.caBundle = bundle.pem;
        const ExchangeAnswer answer = Exchange(request);
        if (trusted) {
            EXPECT_TRUE(answer.Received()) << what << ": " << answer.curlError;
            // Without a token the stand-in answers as OPS does.
            EXPECT_EQ(answer.status, 403) << what;
        } else {
            EXPECT_EQ(answer.failure, FailureReason::Untrusted) << what;
            EXPECT_EQ(answer.curlError,
                      "SSL certificate problem: unable to get local issuer certificate")
                << what;
        }
    }
    // Each with a handshake of its own: other authorities, another connection.
    EXPECT_EQ(proxy.Connects().size(), 3u);
}

} // namespace
