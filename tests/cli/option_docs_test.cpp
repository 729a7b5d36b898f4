// The README's usage block, the manual page and the bash completion name the
// options of the table that --help is written from, and no others.
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(QUILLMERE_SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each option as "-t/--type" with its value's name, "" when it takes none.
std::map<std::string, std::string> TableOptions() {
    std::map<std::string, std::string> options;
    for (const OptionSpec& spec : OptionTable()) {
        const std::string shortName = spec.shortName != 0 ? std::string("-") + spec.shortName : "";
        options[shortName + "/--" + std::string(spec.longName)] = std::string(spec.value);
    }
    return options;
}

TEST(OptionDocs, TheReadmeUsageBlockIsTheHelpsOptionLines) {
    const std::string readme = ReadSource("README.md");
    const std::string head = "```\nquillmere-cli [OPTION]... [NUMBER]...\n";
    const std::size_t start = readme.find(head);
    ASSERT_NE(start, std::string::npos);
    const std::size_t from = start + head.size();
    const std::size_t end = readme.find("```", from);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(from, end - from), OptionLines());
}

TEST(OptionDocs, TheManualPageDescribesEachOptionOfTheTable) {
    const std::string page = ReadSource("cli/quillmere-cli.1");
    const std::size_t start = page.find("\n.SH OPTIONS\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = page.find("\n.SH ", start + 1);
    std::istringstream section(page.substr(start, end - start));

    // The line after each .TP names the option: "\-t", "\-\-type= ROW ...".
    const std::regex longForm(R"(\\-\\-((?:[a-z]|\\-)+)(=?)(.*))");
    const std::regex shortForm(R"((?:^\.[A-Z]+|[ "])\\-([a-zA-Z])\b)");
    std::map<std::string, std::string> described;
    std::string line;
    while (std::getline(section, line)) {
        if (line != ".TP" || !std::getline(section, line)) {
            continue;
        }
        std::smatch longMatch;
        ASSERT_TRUE(std::regex_search(line, longMatch, longForm)) << line;
        const std::string name = std::regex_replace(longMatch[1].str(), std::regex(R"(\\-)"), "-");
        std::smatch shortMatch;
        const std::string shortName =
            std::regex_search(line, shortMatch, shortForm) ? "-" + shortMatch[1].str() : "";
        // The value as it reads: without fonts, quotes and the blanks between
        // the macro's words.
        std::string value;
        if (longMatch[2] == "=") {
            value = std::regex_replace(longMatch[3].str(), std::regex(R"(\\f[RPBI]|["\s])"), "");
        }
        described[shortName + "/--" + name] = value;
    }
    EXPECT_EQ(described, TableOptions());
}

TEST(OptionDocs, TheBashCompletionOffersEachOptionAndCompletesNoValueOfAFlag) {
    const std::string script = ReadSource("cli/quillmere-cli.bash-completion");

    // The words offered after a "-".
    const std::size_t offer = script.find("if [[ $cur == -* ]]");
    ASSERT_NE(offer, std::string::npos);
    const std::size_t open = script.find("compgen -W '", offer);
    ASSERT_NE(open, std::string::npos);
    const std::size_t close = script.find('\'', open + 12);
    std::istringstream words(script.substr(open + 12, close - open - 12));
    std::set<std::string> offered;
    for (std::string word; words >> word;) {
        offered.insert(word);
    }

    // The options after which a value is completed: the labels of the
    // "case $prev" branches that do not end the completion at once.
    std::set<std::string> valued;
    std::set<std::string> ending;
    const std::regex branch(R"(\n    ([-a-z |]+)\)\n((?:.|\n)*?);;)");
    for (std::sregex_iterator it(script.begin(), script.begin() + offer, branch), last; it != last;
         ++it) {
        const bool endsAtOnce = (*it)[2].str().find("compgen") == std::string::npos &&
                                (*it)[2].str().find("_filedir") == std::string::npos;
        std::istringstream labels(std::regex_replace((*it)[1].str(), std::regex(R"(\|)"), " "));
        for (std::string label; labels >> label;) {
            (endsAtOnce ? ending : valued).insert(label);
        }
    }

    std::set<std::string> names;
    for (const OptionSpec& spec : OptionTable()) {
        std::set<std::string> forms{"--" + std::string(spec.longName)};
        if (spec.shortName != 0) {
            forms.insert(std::string("-") + spec.shortName);
        }
        for (const std::string& form : forms) {
            names.insert(form);
            // A flag must not take the next word as its value; an option
            // with a value must not go on to offer options after it.
            if (spec.value.empty()) {
                EXPECT_FALSE(valued.contains(form)) << form << " takes no value";
            } else {
                EXPECT_TRUE(valued.contains(form) || ending.contains(form))
                    << form << " takes a value";
            }
        }
    }
    EXPECT_EQ(offered, names);
}

} // namespace
