// quillmere-ops-standin: a small HTTP (or HTTPS) server on 127.0.0.1 that
// takes the place of the EPO's Open Patent Services, for the tests and for
// trying the second service offline. See README.md in this folder.
#include "tools/ops_standin/ops_service.h"
#include "tools/ops_standin/options.h"
#include "tools/ops_standin/tls_front.h"
#include "tools/standin/http_server.h"
#include "tools/standin/program.h"
#include "tools/standin/request_log.h"

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv) {
    std::string error;
    const std::optional<OpsStandinOptions> options =
        ParseOpsOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        return AnswerUnusableOptions("quillmere-ops-standin", error, kOpsUsage);
    }

    const StopSignals stopSignals;

    try {
        RequestLog log(options->logPath);
        RequestLog handshakes(options->tlsLogPath);
        OpsService service(*options, log);
        const bool tls = !options->tlsCert.empty();
        ServerSettings settings;
        // Behind TLS the plain server listens on loopback only, on a port of
        // its own.
        settings.address = tls ? "127.0.0.1" : options->address;
        settings.port = tls ? 0 : options->port;
        settings.idleMs = options->idleMs;
        const HttpServer server(
            settings, [&service](const HttpRequest& request) { return service.Answer(request); });
        std::unique_ptr<TlsFront> front;
        if (tls) {
            front = std::make_unique<TlsFront>(options->address, options->port, options->tlsCert,
                                               options->tlsKey, server.Port(), handshakes);
        }

        std::printf("listening on %s:%d\n", options->address.c_str(),
                    front ? front->Port() : server.Port());
        std::fflush(stdout);

        stopSignals.Wait();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quillmere-ops-standin: %s\n", failure.what());
        return 1;
    }
    return 0;
}
