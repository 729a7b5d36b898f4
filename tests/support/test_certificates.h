// Certificates for a test's https stand-ins, made with the openssl tool.
#pragma once

#include <string>

struct TestCertificates {
    std::string ca;   // the CA's certificate (PEM): what --ops-cacert takes
    std::string cert; // the server's, for the address 127.0.0.1
    std::string key;  // the server's key
    std::string why;  // empty when made; else what failed
};

// Whether the openssl tool (Debian package openssl) can be run.
[[nodiscard]] bool HaveOpensslTool();

// In folder: a CA of its own named caName, and a certificate for 127.0.0.1
// that it signs; with selfSigned, a certificate for 127.0.0.1 that signs
// itself, with no CA (ca then names it too).
[[nodiscard]] TestCertificates
MakeTestCertificates(const std::string& folder, const std::string& caName, bool selfSigned = false);
