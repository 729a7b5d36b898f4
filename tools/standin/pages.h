// The HTML the stand-in serves. The service's own error and notice pages carry
// the markers the client rejects; every other page carries none of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

// "<TITLE>500 Server Error</TITLE>".
std::string ErrorPage();
// The notice image "/images/r_hand.gif" and a link to serviceHost's home page.
std::string NoticePage(const std::string& serviceHost);
// What a captive portal or a hotel's network answers for any address before
// the user has signed in: a page of its own, carrying no marker of the
// service's pages.
std::string PortalPage();
// A page of the stand-in's own; bodyHtml goes in as it is.
std::string PlainPage(const std::string& title, const std::string& bodyHtml);

// & < > " ' as character references, so that a number shown on a page can
// never look like a marker or end a quoted value.
std::string HtmlEscape(const std::string& text);

std::string EntryPage();

// How the search page names the result page.
enum class PathQuoting { Double, Single };
// caption names the document for a reader; paths are written in this order.
std::string SearchPage(const std::string& caption, const std::vector<std::string>& paths,
                       PathQuoting quoting);
std::string NotFoundSearchPage(const std::string& caption);

// The values a result page declares in its script; a missing one is left out.
struct ResultValues {
    std::optional<std::string> mid;
    std::optional<std::string> dk; // as written after "var DK="
    std::optional<std::string> dl;
    std::optional<std::string> pi;
};
std::string ResultPage(const std::string& caption, const ResultValues& values);

// link is the relative content address "tjcontentdb.ipdl?...".
std::string ViewerPage(const std::string& caption, const std::string& link, PathQuoting quoting);
