#include "tools/standin/pages.h"

std::string ErrorPage() {
    return "<HTML>\r\n<HEAD><TITLE>500 Server Error</TITLE></HEAD>\r\n"
           "<BODY>\r\n<H1>Server Error</H1>\r\n"
           "<P>The server could not complete the request.</P>\r\n</BODY>\r\n</HTML>\r\n";
}

std::string NoticePage(const std::string& serviceHost) {
    return "<HTML>\r\n<HEAD><TITLE>Notice</TITLE></HEAD>\r\n<BODY>\r\n"
           "<P><IMG SRC=\"/images/r_hand.gif\"> The page you asked for is not available. "
           "Please start again from the home page.</P>\r\n"
           "<P><A HREF=\"http://" +
           serviceHost + "/homepg.ipdl\">Home page</A></P>\r\n</BODY>\r\n</HTML>\r\n";
}

std::string PortalPage() {
    return "<!DOCTYPE html>\r\n<html><head><title>Sign in to the network</title>\r\n"
           "<meta http-equiv=\"refresh\" content=\"0; url=http://portal.example/login\">"
           "</head>\r\n<body><h1>Welcome</h1>\r\n"
           "<p>Please sign in to use the Internet.</p>\r\n"
           "<form method=\"post\" action=\"http://portal.example/login\">"
           "<input name=\"room\"><input type=\"submit\" value=\"Sign in\"></form>\r\n"
           "</body></html>\r\n";
}

// Neither argument is escaped, so a page built here stays free of the service's markers only as
// long as its callers' title and body do.
std::string PlainPage(const std::string& title, const std::string& bodyHtml) {
    return "<HTML>\r\n<HEAD><TITLE>" + title + "</TITLE></HEAD>\r\n<BODY>\r\n" + bodyHtml +
           "</BODY>\r\n</HTML>\r\n";
}

// Works in one pass over the input, so the ampersand of a reference just added is not escaped
// again: a<b&c becomes a&lt;b&amp;c. Escaping the same text twice would change it.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string EntryPage() {
    return PlainPage("Patent and Utility Model Gazette DB",
                     "<H1>Patent and Utility Model Gazette DB</H1>\r\n"
                     "<P>Enter a kind and a number to search for a document.</P>\r\n");
}

std::string SearchPage(const std::string& caption, const std::vector<std::string>& paths,
                       PathQuoting quoting) {
    const char quote = quoting == PathQuoting::Double ? '"' : '\'';
    std::string list;
    for (const std::string& path : paths) {
        // The std::string around the first quote matters: adding a bare char to a literal would
        // move the pointer instead of joining text. Path x with double quotes gives HREF="x"
        // TARGET="result".
        list += "<LI><A HREF=" + std::string(1, quote) + path + quote + " TARGET=" + quote +
                "result" + quote + ">" + caption + "</A></LI>\r\n";
    }
    return PlainPage("Search result", "<P>Documents found for " + caption + ": " +
                                          std::to_string(paths.size()) + "</P>\r\n<UL>\r\n" + list +
                                          "</UL>\r\n");
}

std::string NotFoundSearchPage(const std::string& caption) {
    return PlainPage("Search result", "<P>No document was found for " + caption + ".</P>\r\n");
}

std::string ResultPage(const std::string& caption, const ResultValues& values) {
    // Each value present adds its own declaration, and with none the script block stays but is
    // empty. DK goes in without quotes, so its text must be a complete script expression, whereas
    // the others are put between double quotes and must not contain one.
    std::string script;
    if (values.mid) {
        script += "var MID=\"" + *values.mid + "\";\r\n";
    }
    if (values.dk) {
        script += "var DK=" + *values.dk + ";\r\n";
    }
    if (values.dl) {
        script += "var DL=new Array(1);\r\nDL[0]=\"" + *values.dl + "\";\r\n";
    }
    if (values.pi) {
        script += "var PI=new Array(1);\r\nPI[0]=\"" + *values.pi + "\";\r\n";
    }
    return "<HTML>\r\n<HEAD><TITLE>" + caption +
           "</TITLE>\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--\r\n" + script +
           "//-->\r\n</SCRIPT>\r\n</HEAD>\r\n<BODY>\r\n<P>" + caption +
           "</P>\r\n</BODY>\r\n</HTML>\r\n";
}

std::string ViewerPage(const std::string& caption, const std::string& link, PathQuoting quoting) {
    // The quoting applies to the target as well as the link, and link must not contain the chosen
    // quote.
    const std::string quote = quoting == PathQuoting::Double ? "\"" : "'";
    return PlainPage(caption, "<P>" + caption + "</P>\r\n<P><A HREF=" + quote + link + quote +
                                  " TARGET=" + quote + "content" + quote +
                                  ">Document (PDF)</A></P>\r\n");
}
