// A result log's text split into its lines, for GoogleTest and Qt Test
// programs alike: what is amiss with the text comes back as texts, which the
// caller reports the way its framework does.
#pragma once

#include <string>
#include <vector>

struct StampedLines {
    // Each line's first 20 characters, its time stamp "YYYY-MM-DD hh:mm:ss ".
    std::vector<std::string> stamps;
    // Each line without its stamp and its line end.
    std::vector<std::string> texts;
    // A line without a stamp, a stray line break in a line, text after the
    // last line end: one text each, empty when the text is sound.
    std::vector<std::string> faults;
};

// Splits text into lines ended by lineEnd.
StampedLines SplitStampedLines(const std::string& text, const std::string& lineEnd = "\r\n");
