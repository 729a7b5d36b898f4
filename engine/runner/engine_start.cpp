/*
 * Passes start-up straight to the HTTP client's own initialisation.
 */
#include "engine/runner/engine_start.h"

#include "client/fetch.h"

void StartDownloadEngine() {
    InitHttpClient();
}
