// The service's page rules, which every part of the client shares: the two
// hosts (ServiceHost and DocumentHost, fixed when the program is built),
// reading values out of a page, and recognising the error and notice pages.
#pragma once

#include "settings.h"

#include <cstddef>
#include <string>

struct PageValue {
    bool found = false;       // the pattern occurs in the page
    std::string value;        // its first group in the first occurrence
    std::size_t position = 0; // where that group begins in the page
};

// Searches page for the first match of pattern (Perl syntax, letter case
// ignored, "." matching line breaks too). A search the regex engine gives up
// on counts as no match.
[[nodiscard]] PageValue FindPageValue(const std::string& page, const std::string& pattern);

// False for the service's error and notice pages.
[[nodiscard]] bool CheckServicePage(const std::string& page);
