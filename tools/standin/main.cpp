// quillmere-standin: a small HTTP server on 127.0.0.1 that takes the place of
// the patent office's service, for the tests and for trying the tool offline.
// See README.md in this folder.
#include "tools/standin/catalogue.h"
#include "tools/standin/http_server.h"
#include "tools/standin/ipdl_service.h"
#include "tools/standin/options.h"
#include "tools/standin/program.h"
#include "tools/standin/request_log.h"
#include "tools/standin/router.h"
#include "tools/standin/sessions.h"
#include "tools/standin/test_endpoints.h"

#include <cstdio>
#include <exception>

// Builds the server from the parsed options, then waits on stopSignals. The objects are declared
// in order of need: service keeps references to catalogue and sessions, and the server's handler
// captures router by reference. Leaving the try block destroys them in reverse, so server goes
// before the objects its requests reach. A std::exception thrown on the way gives exit status 1.
int main(int argc, char** argv) {
    std::string error;
    const std::optional<StandinOptions> options =
        ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        // Also taken for --help, where ParseOptions leaves error empty.
        return AnswerUnusableOptions("quillmere-standin", error, kUsage);
    }

    const StopSignals stopSignals;

    try {
        RequestLog log(options->logPath);
        const Catalogue catalogue(options->pdfSize);
        Sessions sessions;
        IpdlService service(options->serviceHost, options->documentHost, catalogue, sessions,
                            options->entryPage, options->awayBase);
        const TestEndpoints tests(options->serviceHost);
        Router router(options->serviceHost, options->documentHost, log, service, tests,
                      options->proxyLogin);
        ServerSettings settings;
        settings.address = options->address;
        settings.port = options->port;
        settings.delayMs = options->delayMs;
        settings.idleMs = options->idleMs;
        settings.dropAfter = options->dropAfter;
        settings.silentAfter = options->silentAfter;
        settings.splitWrites = options->splitWrites;
        const HttpServer server(
            settings, [&router](const HttpRequest& request) { return router.Answer(request); });

        // The port comes from server because settings.port may be 0, for a free one.
        std::printf("listening on %s:%d\n", server.Address().c_str(), server.Port());
        // Stdout is fully buffered when it is a pipe, so without the flush a program waiting for
        // this line might not see it while the server runs.
        std::fflush(stdout);

        stopSignals.Wait();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quillmere-standin: %s\n", failure.what());
        return 1;
    }
    return 0;
}
