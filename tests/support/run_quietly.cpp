/*
 * Forks, points the child's three standard streams at /dev/null, executes the program and waits
 * for it.
 */
#include "support/run_quietly.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

int RunQuietly(std::vector<std::string> args) {
    // execvp wants mutable, null-terminated pointers; they point into args, which is this
    // function's own copy.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A child ended by a signal gives -1 too.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}
