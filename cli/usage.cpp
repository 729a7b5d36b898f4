/*
 * Builds texts as strings and hands them back; nothing here writes to a stream, and the option
 * lines and the kind table are taken from shared data, so they follow a change made there.
 */
#include "cli/usage.h"

#include "cli/option_table.h"
#include "data/kinds.h"
#include "settings.h"

#include <cstdio>

std::string UsageText() {
    return "Usage: quillmere-cli [OPTION]... [NUMBER]...\n"
           "Download Japanese patent documents as PDF files, one per NUMBER.\n"
           "\n" +
           OptionLines() +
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
        // The precision passed with each text bounds how much is read, so neither needs a
        // terminating null. The code is padded to three columns to line the names up: a one-letter
        // code gets two blanks more. A row holds at most 159 characters, its line feed included.
        std::snprintf(line, sizeof line, "%2zu  %-3.*s %.*s\n", row,
                      static_cast<int>(g_strKindCodes[row].size()), g_strKindCodes[row].data(),
                      static_cast<int>(g_strKindNames[row].size()), g_strKindNames[row].data());
        text += line;
    }
    return text;
}
