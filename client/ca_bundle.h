// The certificate authorities an https request trusts when the user names
// more of them: the system's bundle (libcurl's default file, CURLINFO_CAINFO)
// with the user's file after it, handed to libcurl as one PEM text
// (CURLOPT_CAINFO_BLOB), so that a file of one's own adds to the system's
// authorities instead of replacing them. libcurl's default folder of
// authorities (CURLOPT_CAPATH), where a system keeps them there, stays in use
// either way.
#pragma once

#include <memory>
#include <string>

// The most the system's bundle and the user's file may hold together:
// libcurl takes no blob above that.
inline constexpr std::size_t kMaxCaBundleBytes = 8000000;

struct CaBundle {
    enum class Outcome {
        Read,
        Unreadable,    // error holds the errno
        NoCertificate, // no PEM certificate in the file
        TooBig,        // with the system's bundle, over kMaxCaBundleBytes
    };
    Outcome outcome = Outcome::Unreadable;
    int error = 0;
    std::shared_ptr<const std::string> pem; // Read only
};

// libcurl's default bundle, where the system's authorities are; empty when
// the build names none.
[[nodiscard]] std::string SystemCaBundlePath();

// The bundle at systemPath (left out when there is none or it cannot be
// read: the default folder may still hold the system's authorities), then
// the certificates of file.
[[nodiscard]] CaBundle CaBundleWith(const std::string& file,
                                    const std::string& systemPath = SystemCaBundlePath());
