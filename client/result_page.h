// Reading a document's result page and viewer page: the values that name the
// document, the viewer request built from them, and the content link.
#pragma once

#include <optional>
#include <string>

struct PageField {
    bool missing = true;
    std::string text;
};

struct ResultPage {
    PageField mid;
    PageField dk; // one character
    PageField dl;
    PageField pi;
};

ResultPage ReadResultPage(const std::string& page);

// The first four characters of PI read as a decimal number, as atoi reads them.
int PageNumberOf(const std::string& pi);

// The viewer page's address for the values read, each encoded where it is not
// a plain URL character; missing values stand empty.
std::string ViewerAddress(const ResultPage& values);

// "http://" + DocumentHost + "/" + the content link that the viewer page
// names (encoded as EncodePagePath does), or nothing when it names none.
[[nodiscard]] std::optional<std::string> ContentAddress(const std::string& viewerPage);
