/*
 * Fills whichever of descriptors 0, 1 and 2 is closed with /dev/null, lowest first.
 */
#include "files/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

void PlugClosedStandardStreams() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // open takes the lowest free number, which is this one.
        const int plug =
            ::open("/dev/null", (stream == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        // If plugging 0 failed, the open for 1 may return 0, and is moved up.
        if (plug >= 0 && plug != stream) {
            ::dup2(plug, stream);
            ::close(plug);
        }
    }
}
