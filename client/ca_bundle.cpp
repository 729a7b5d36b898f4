/*
 * Reads certificate files into memory and joins them into one PEM text, the system's first and the
 * user's after it. CaBundleWith reads both through ReadUpTo but weighs a failure differently:
 * without the user's file there is no bundle, while an unreadable system file is left out.
 */
#include "client/ca_bundle.h"

#include "files/read_some.h"
#include "files/unique_fd.h"

#include <curl/curl.h>
#include <fcntl.h>

#include <cerrno>
#include <optional>

namespace {

constexpr char kPemCertificate[] = "-----BEGIN CERTIFICATE-----";

// The bytes of the file at path, up to limit + 1 of them; nothing, with
// errno set, when it cannot be read.
std::optional<std::string> ReadUpTo(const std::string& path, std::size_t limit) {
    // O_NONBLOCK: a FIFO in place of the file does not hold the run up.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // The size is tested before each read, so a file over the limit ends the loop with up to 65536
    // bytes too many: at most 8065536 for a limit of 8000000. That excess is how the caller tells
    // a file that is too big from one that just fits.
    while (text.size() <= limit) {
        const ssize_t got = ReadSome(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace

std::string SystemCaBundlePath() {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return {};
    }
    char* path = nullptr;
    std::string found;
    // The path is copied before the handle that gave it is cleaned up.
    if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &path) == CURLE_OK && path != nullptr) {
        found = path;
    }
    curl_easy_cleanup(curl);
    return found;
}

CaBundle CaBundleWith(const std::string& file, const std::string& systemPath) {
    CaBundle bundle;
    errno = 0;
    const std::optional<std::string> own = ReadUpTo(file, kMaxCaBundleBytes);
    if (!own) {
        bundle.error = errno;
        return bundle;
    }
    std::string pem;
    if (!systemPath.empty()) {
        pem = ReadUpTo(systemPath, kMaxCaBundleBytes).value_or("");
    }
    // Without this line feed, the last END line of the system's bundle and the user's first BEGIN
    // line would run together.
    if (!pem.empty() && pem.back() != '\n') {
        pem += '\n';
    }
    // The sum counts the added line feed: 5000000 and 3000001 bytes are refused, 8000000 in all
    // pass. Tested before the marker, so a file that fails both tests is TooBig.
    if (pem.size() + own->size() > kMaxCaBundleBytes) {
        bundle.outcome = CaBundle::Outcome::TooBig;
        return bundle;
    }
    if (own->find(kPemCertificate) == std::string::npos) {
        bundle.outcome = CaBundle::Outcome::NoCertificate;
        return bundle;
    }
    pem += *own;
    bundle.outcome = CaBundle::Outcome::Read;
    bundle.pem = std::make_shared<const std::string>(std::move(pem));
    return bundle;
}
