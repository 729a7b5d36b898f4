// Reading result lines back in tests.
#pragma once

#include <string>
#include <vector>

// Splits text into lines ended by lineEnd, checking that each one begins with
// a time stamp "YYYY-MM-DD hh:mm:ss " and that nothing follows the last line
// end. Returns the lines without stamps and line ends.
std::vector<std::string> LinesWithoutStamps(const std::string& text,
                                            const std::string& lineEnd = "\r\n");

// The lines of a text without stamps, such as standard error's: each ended
// by a line feed, or by the end of the text.
std::vector<std::string> TextLines(const std::string& text);

// The 20-character stamps of the same lines.
std::vector<std::string> StampsOf(const std::string& text, const std::string& lineEnd = "\r\n");
