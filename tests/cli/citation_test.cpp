// Lines copied from Japanese citations, given to the program as a user gives
// them: each line of the table through a whole job against the stand-in.
#include "cli/cli_fixture.h"
#include "cli/cli_process.h"
#include "data/kinds.h"
#include "support/citation_lines.h"
#include "support/job_lines.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

TEST_F(CliTest, CitationsAreTheNumbersTheyCiteEverywhere) {
    int folder = 0;
    for (const auto& [line, kindRow, number, refusal] : kCitationLines) {
        // A folder for each row, job0, job1 and on, keeps dl.log to the lines of one run, so it
        // can be compared whole with that run's output.
        const std::string save = Box().File("job" + std::to_string(folder++));
        ASSERT_EQ(::mkdir(save.c_str(), 0755), 0);
        const std::size_t searches = CountRequests(Standin(), "N2001=");
        // The closing "&" makes the whole number match: "N2001=25&" is not found in a request for
        // 251.
        const std::string search = "N2001=" + std::string(number) + "&";
        const std::size_t asked = CountRequests(Standin(), search);
        const CliResult result =
            RunCli(Setup({"-s", save, "-p", Proxy(), "-t", std::to_string(kindRow), line}));
        if (*refusal != '\0') {
            EXPECT_EQ(result.exitStatus, 2) << line;
            EXPECT_EQ(result.err, std::string(refusal) + "\n") << line;
            // A refused line must leave even the count for any number unchanged.
            EXPECT_EQ(CountRequests(Standin(), "N2001="), searches) << line;
            continue;
        }
        const std::string code(g_strKindCodes.at(kindRow));
        EXPECT_EQ(result.exitStatus, 0) << line << "\n" << result.err;
        EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), Texts{std::string(number) + " Success"})
            << line;
        // Exactly one more search, with the number in its cited form.
        EXPECT_EQ(CountRequests(Standin(), search), asked + 1) << line;
        EXPECT_EQ(Sandbox::ReadFile(save + "/dl.log"), WithCrLf(result.out)) << line;
        struct stat file {};
        EXPECT_EQ(::stat((save + "/" + code + "_" + number + ".pdf").c_str(), &file), 0) << line;
    }
}

} // namespace
