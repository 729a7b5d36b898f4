// The OPS key and secret: from the environment's values or a private file.
#include "client/ops_credentials.h"
#include "support/sandbox.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(OpsCredentials, FromTheEnvironmentsValues) {
    const OpsCredentialsResult both = OpsCredentialsFromValues("the-key", "the-secret");
    // ASSERT rather than EXPECT, because it leaves the test on failure and the next lines
    // dereference the credentials.
    ASSERT_TRUE(both.credentials);
    EXPECT_EQ(both.credentials->key, "the-key");
    EXPECT_EQ(both.credentials->secret, "the-secret");

    struct Refused {
        const char* key;
        const char* secret;
        const char* named; // what the message must name
    };
    // An empty value counts as unset, so the first two rows expect the same message. With just one
    // value present, the message names the one that is absent. The last row has both values but is
    // refused for the newline inside the secret.
    constexpr std::array<Refused, 5> kRefused{{
        {nullptr, nullptr, "set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET"},
        {"", "", "set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET"},
        {"the-key", nullptr, "QUILLMERE_OPS_SECRET is not set"},
        {nullptr, "the-secret", "QUILLMERE_OPS_KEY is not set"},
        {"the-key", "the\nsecret", "control character"},
    }};
    for (const auto& [key, secret, named] : kRefused) {
        const OpsCredentialsResult result = OpsCredentialsFromValues(key, secret);
        EXPECT_FALSE(result.credentials) << named;
        EXPECT_NE(result.refusal.Text().find(named), std::string::npos) << result.refusal;
        EXPECT_NE(result.refusal.Text().find("--ops-credentials FILE"), std::string::npos)
            << result.refusal;
        // A refusal may name the variables but must not repeat the secret. The row with a secret
        // and no key puts this to the test.
        EXPECT_EQ(result.refusal.Text().find("the-secret"), std::string::npos) << result.refusal;
    }
}

class OpsCredentialsFile : public ::testing::Test {
protected:
    // Every call reuses one path, so a new file replaces the previous one and only the latest text
    // and mode exist.
    std::string Write(const std::string& text, mode_t mode) const {
        const std::string path = m_sandbox.File("credentials");
        // A file left by an earlier call may have mode 0400, which an ordinary user cannot reopen
        // for writing, so it is removed first.
        unlink(path.c_str());
        Sandbox::WriteFile(path, text);
        // The mode is set after writing, since 0400 would block the write and chmod, unlike
        // creation, is not subject to the umask.
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    }

    Sandbox m_sandbox;
};

TEST_F(OpsCredentialsFile, TheFirstLineOfAPrivateFile) {
    struct Line {
        const char* text;
        const char* key;
        const char* secret;
    };
    // The split is at the first colon, so "the-key:sec:ret" gives the secret "sec:ret". The line
    // ending, CR included, is dropped, and later lines are ignored.
    constexpr std::array<Line, 4> kLines{{
        {"the-key:the-secret\n", "the-key", "the-secret"},
        {"the-key:the-secret", "the-key", "the-secret"},
        {"the-key:sec:ret\r\nsecond line\n", "the-key", "sec:ret"},
        {"k:s\n", "k", "s"},
    }};
    for (const auto& [text, key, secret] : kLines) {
        // 0620 is accepted because group write is not group read. A failure prints the mode in
        // decimal, 0600 as 384.
        for (const mode_t mode : {0600, 0400, 0700, 0620}) {
            const OpsCredentialsResult result = OpsCredentialsFromFile(Write(text, mode));
            ASSERT_TRUE(result.credentials) << text << " " << mode << ": " << result.refusal;
            EXPECT_EQ(result.credentials->key, key);
            EXPECT_EQ(result.credentials->secret, secret);
        }
    }
}

TEST_F(OpsCredentialsFile, RefusedFiles) {
    // Each mode has a read bit for the group (040) or for others (004).
    for (const mode_t mode : {0640, 0604, 0644, 0660}) {
        const OpsCredentialsResult result =
            OpsCredentialsFromFile(Write("the-key:the-secret\n", mode));
        EXPECT_FALSE(result.credentials) << mode;
        EXPECT_NE(result.refusal.Text().find("can be read by its group or by others"),
                  std::string::npos)
            << result.refusal;
        EXPECT_NE(result.refusal.Text().find("chmod 600"), std::string::npos) << result.refusal;
    }
    // Mode 0600 passes the permission check, so the refusal must come from the text: no colon, an
    // empty half or a control character.
    for (const char* text :
         {"", "\n", "the-key\n", ":the-secret\n", "the-key:\n", "the-key:a\tb\n"}) {
        const OpsCredentialsResult result = OpsCredentialsFromFile(Write(text, 0600));
        EXPECT_FALSE(result.credentials) << text;
        EXPECT_NE(result.refusal.Text().find("KEY:SECRET"), std::string::npos) << result.refusal;
    }
    // The line is well formed, with 5002 characters before its newline, so its length is the
    // reason for refusal.
    const OpsCredentialsResult longLine =
        OpsCredentialsFromFile(Write("k:" + std::string(5000, 's') + "\n", 0600));
    EXPECT_FALSE(longLine.credentials);

    // The target would be accepted by itself, so only the link can cause the refusal.
    const std::string target = Write("the-key:the-secret\n", 0600);
    const std::string link = m_sandbox.File("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const OpsCredentialsResult linked = OpsCredentialsFromFile(link);
    EXPECT_FALSE(linked.credentials);
    EXPECT_NE(linked.refusal.Text().find("symbolic link"), std::string::npos) << linked.refusal;

    // An ordinary blocking open for reading would wait for a writer that never comes, and the test
    // would hang.
    const std::string fifo = m_sandbox.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(OpsCredentialsFromFile(fifo).refusal.Text().find("not a regular file"),
              std::string::npos);
    EXPECT_NE(OpsCredentialsFromFile(m_sandbox.Path()).refusal.Text().find("not a regular file"),
              std::string::npos);
    const OpsCredentialsResult missing = OpsCredentialsFromFile(m_sandbox.File("none"));
    EXPECT_FALSE(missing.credentials);
    EXPECT_NE(missing.refusal.Text().find("Cannot open the credentials file"), std::string::npos);
}

TEST(OpsCredentials, BasicAuthorization) {
    // Key and secret are joined by a colon and Base64 encoded. The joined lengths 19, 3, 4 and 5
    // cover every padding case: "==", none, "==" and "=".
    EXPECT_EQ(OpsBasicAuthorization({"Aladdin", "open sesame"}),
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(OpsBasicAuthorization({"a", "b"}), "Basic YTpi");
    EXPECT_EQ(OpsBasicAuthorization({"ab", "c"}), "Basic YWI6Yw==");
    EXPECT_EQ(OpsBasicAuthorization({"ab", "cd"}), "Basic YWI6Y2Q=");
}

} // namespace
