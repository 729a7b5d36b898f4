// What the client shares about the service: reading values out of its pages,
// recognising its error and notice pages, and the entry request of a job.
#pragma once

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
PageValue FindPageValue(const std::string& page, const std::string& pattern);

// False for the service's error and notice pages.
bool CheckServicePage(const std::string& page);

// Fetches the service's entry page; false with the reason in the job's message.
bool OpenServiceSession();
