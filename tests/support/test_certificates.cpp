/*
 * Runs the openssl tool step by step to make keys and certificates that last one day. The usual
 * path makes a CA, then a request, then the signed certificate, each step needing the files of the
 * one before, and the first failure ends the chain with its reason in why. The paths are filled in
 * beforehand, so check why before using them.
 */
#include "support/test_certificates.h"

#include "support/run_quietly.h"

#include <fstream>

bool HaveOpensslTool() {
    return RunQuietly({"openssl", "version"}) == 0;
}

TestCertificates MakeTestCertificates(const std::string& folder, const std::string& caName,
                                      bool selfSigned) {
    TestCertificates made;
    made.ca = folder + "/ca.pem";
    made.cert = folder + "/server.pem";
    made.key = folder + "/server.key";
    const std::string extensions = folder + "/ext.cnf";
    {
        // The inner scope closes the file, and so flushes it, before openssl reads it. Only the
        // signing step uses it, through -extfile.
        std::ofstream file(extensions);
        file << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
    }
    if (selfSigned) {
        // A self-signed certificate is its own trust anchor, so both paths name one file. Its
        // address is given by -addext instead of the extension file.
        made.ca = made.cert;
        if (RunQuietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", made.key, "-out", made.cert}) != 0) {
            made.why = "openssl made no self-signed certificate";
        }
        return made;
    }
    if (RunQuietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=" + caName, "-keyout", folder + "/ca.key", "-out", made.ca}) !=
        0) {
        made.why = "openssl made no CA";
    } else if (RunQuietly({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj",
                           "/CN=127.0.0.1", "-keyout", made.key, "-out", folder + "/server.csr"}) !=
               0) {
        made.why = "openssl made no certificate request";
    } else if (RunQuietly({"openssl", "x509", "-req", "-in", folder + "/server.csr", "-CA", made.ca,
                           "-CAkey", folder + "/ca.key", "-CAcreateserial", "-days", "1",
                           "-extfile", extensions, "-out", made.cert}) != 0) {
        made.why = "openssl signed no certificate";
    }
    return made;
}
