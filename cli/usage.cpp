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
           "      --list-types         print the 16 kinds, one per line: row, code and name\n"
           "  -v, --verbose            write the address of every request to standard error\n"
           "  -h, --help               print this help and exit\n"
           "      --version            print the version and exit\n"
           "\n"
           "Each number's result line goes to standard output as it is finished, and all of\n"
           "them are appended to dl.log in the save folder. SIGINT or SIGTERM stops the job.\n"
           "\n"
           "Exit status: 0 every number saved, 1 at least one number failed, 2 input refused,\n"
           "3 the service session could not be opened, 130 cancelled.\n";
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
