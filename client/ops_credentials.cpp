/*
 * Turns a key and a secret, given as environment values or as the first line of a file, into
 * either a complete pair or a refusal. Both sources pass through IsPlainValue before a pair is
 * returned. Refusals name the variable, or the path and the system's error, but leave out the
 * values read. OpsBasicAuthorization encodes an accepted pair for the token request.
 */
#include "client/ops_credentials.h"

#include "files/read_some.h"
#include "files/unique_fd.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A key and a secret are short; a first line longer than this is no
// credentials line.
constexpr std::size_t kMaxLine = 4096;

OpsCredentialsResult Refuse(CoreMessage message) {
    return {std::nullopt, std::move(message)};
}

// Nothing that would end or split a header line or a text file's line.
bool IsPlainValue(const std::string& value) {
    return !value.empty() && std::none_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

std::string Base64(const std::string& bytes) {
    using namespace boost::archive::iterators;
    using Encoder = base64_from_binary<transform_width<std::string::const_iterator, 6, 8>>;
    // The iterators regroup 8-bit bytes into 6-bit characters but add no padding, so it is
    // appended here: 4 bytes give 6 characters, and (3 - 1) % 3 = 2 signs fill them up to 8.
    std::string encoded(Encoder(bytes.begin()), Encoder(bytes.end()));
    encoded.append((3 - bytes.size() % 3) % 3, '=');
    return encoded;
}

} // namespace

OpsCredentialsResult OpsCredentialsFromValues(const char* key, const char* secret) {
    const bool haveKey = key != nullptr && *key != '\0';
    const bool haveSecret = secret != nullptr && *secret != '\0';
    if (!haveKey && !haveSecret) {
        return Refuse(MessageId::NoKey);
    }
    if (!haveKey || !haveSecret) {
        // Exactly one value is present here, and the message names the other variable, the one
        // still to be set.
        return Refuse(
            {MessageId::KeyVariableMissing, {haveKey ? kOpsSecretVariable : kOpsKeyVariable}});
    }
    OpsCredentials credentials{key, secret};
    if (!IsPlainValue(credentials.key) || !IsPlainValue(credentials.secret)) {
        return Refuse(MessageId::KeyVariableControl);
    }
    return {std::move(credentials), {}};
}

OpsCredentialsResult OpsCredentialsFromEnvironment() {
    return OpsCredentialsFromValues(std::getenv(kOpsKeyVariable), std::getenv(kOpsSecretVariable));
}

OpsCredentialsResult OpsCredentialsFromFile(const std::string& path) {
    // O_NOFOLLOW makes a symbolic link at the end of the path fail with ELOOP. O_NONBLOCK keeps
    // the open of a FIFO from waiting for a writer, so that fstat gets to refuse it.
    const UniqueFd fd(
        open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        if (errno == ELOOP) {
            return Refuse({MessageId::CredentialsFileLink, {path}});
        }
        return Refuse({MessageId::CredentialsFileUnopened, {path, std::strerror(errno)}});
    }
    // Looked at after the open, on what was opened: nothing can be swapped in
    // between.
    struct stat status {};
    if (fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return Refuse({MessageId::CredentialsFileNotRegular, {path}});
    }
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        return Refuse({MessageId::CredentialsFileReadable, {path}});
    }
    std::string text;
    char buffer[512];
    // Reading stops at a newline, at the end of the file or once more than kMaxLine bytes are
    // held, so text never exceeds 4096 + 512 bytes.
    while (text.find('\n') == std::string::npos && text.size() <= kMaxLine) {
        const ssize_t got = ReadSome(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            return Refuse({MessageId::CredentialsFileUnread, {path, std::strerror(errno)}});
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // Without a newline find gives npos and the whole text is the line, so a file need not end in
    // one.
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // The first colon splits the line, so a secret may hold further ones: "ab:c:d" gives the key
    // "ab" and the secret "c:d".
    const std::size_t colon = line.find(':');
    if (line.size() > kMaxLine || colon == std::string::npos || colon == 0 ||
        colon + 1 == line.size()) {
        return Refuse({MessageId::CredentialsFileNotKeySecret, {path}});
    }
    OpsCredentials credentials{line.substr(0, colon), line.substr(colon + 1)};
    if (!IsPlainValue(credentials.key) || !IsPlainValue(credentials.secret)) {
        return Refuse({MessageId::CredentialsFileControl, {path}});
    }
    return {std::move(credentials), {}};
}

std::string OpsBasicAuthorization(const OpsCredentials& credentials) {
    return "Basic " + Base64(credentials.key + ":" + credentials.secret);
}
