#include "cli/usage.h"

#include "data/kinds.h"
#include "settings.h"

#include <cstdio>

std::string UsageText() {
    return "Usage: quillmere-cli [OPTION]... [NUMBER]...\n"
           "Download Japanese patent documents as PDF files, one per NUMBER.\n"
           "\n"
           "  -t, --type ROW|CODE      document kind: a row 0-15 of the kind table or a code (A, "
           "B, C, N1, A1,\n"
           "                           H, U, U1, Y, Z, I; a code means its first row); default row "
           "0\n"
           "  -s, --save-to DIR        save folder; default the current directory\n"
           "  -p, --proxy SERVER:PORT  HTTP proxy for this job; default the system's settings\n"
           "  -f, --from FILE          also read numbers from FILE, one per line (\"-\" for "
           "standard input)\n"
           "  -n, --no-clobber         skip a number whose PDF in the save folder is already "
           "whole\n"
           "      --retry-failed FILE  also take the numbers whose last line in the dl.log FILE\n"
           "                           ends \" Failed\" or \" Cancelled\" (in a report of\n"
           "                           --report: is failed or cancelled, each with its kind)\n"
           "      --report FILE        append a JSON line for each number to FILE as it is\n"
           "                           finished: its outcome, reason, file, size and SHA-256\n"
           "      --tries N            try a number up to N times when the network or the service\n"
           "                           failed it; default 1\n"
           "      --retry-wait SECONDS wait before the second try, doubled for each later one (5\n"
           "                           minutes at most); default 10\n"
           "      --wait SECONDS       wait between numbers; default 0\n"
           "      --batch              run more than 30 numbers as consecutive jobs of up to 30\n"
           "      --max-time SECONDS   give up a document that takes longer (0: never); default\n"
           "                           1800\n"
           "  -q, --quiet              no status line and no result lines; failures still\n"
           "                           go to standard error\n"
           "      --list-types         print the 16 kinds, one per line: row, code and name\n"
           "  -v, --verbose            write the address of every request, and whether it opens\n"
           "                           a new connection or reuses one, to standard error\n"
           "      --service ops|ipdl   the service: ops, the EPO's Open Patent Services, with a\n"
           "                           key of your own, or ipdl; default ops when a key is\n"
           "                           found, else ipdl\n"
           "      --ops-url URL        the OPS base; default QUILLMERE_OPS_URL, else\n"
           "                           https://ops.epo.org/3.2\n"
           "      --ops-credentials FILE  read the OPS key and secret from FILE's first line,\n"
           "                           KEY:SECRET (a file only you can read); default the\n"
           "                           variables QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET,\n"
           "                           the desktop's keyring, then the file\n"
           "                           ~/.config/quillmere/ops-credentials\n"
           "      --ops-cacert FILE    also trust the certificate authorities in FILE for OPS;\n"
           "                           default QUILLMERE_OPS_CACERT\n"
           "  -h, --help               print this help and exit\n"
           "      --version            print the version and exit\n"
           "\n"
           "Each number's result line goes to standard output as it is finished, and all of\n"
           "them are appended to dl.log in the save folder. SIGINT, SIGTERM, SIGHUP or\n"
           "SIGQUIT stops the job.\n"
           "\n"
           "Exit status: 0 every number saved, 1 at least one number failed, 2 input refused,\n"
           "3 the service session could not be opened (for OPS: no access token), 4 dl.log\n"
           "(or the --report file) could not be written, 5 the EPO's fair-use quota stopped\n"
           "the job, 6 standard output could not be written, 128 + the signal's number when\n"
           "stopped by a signal (130 for SIGINT).\n";
}

std::string VersionText() {
    return std::string("quillmere-cli (") + ProductTitle + ") " + ProductVersion + "\n";
}

std::string KindListText() {
    std::string text;
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        char line[160];
        std::snprintf(line, sizeof line, "%2zu  %-3.*s %.*s\n", row,
                      static_cast<int>(g_strKindCodes[row].size()), g_strKindCodes[row].data(),
                      static_cast<int>(g_strKindNames[row].size()), g_strKindNames[row].data());
        text += line;
    }
    return text;
}
