// The service's own requests as the client makes them: the entry page on the
// main web server; search, result page, viewer page and content on the
// document server. Each request is checked for its exact shape and the
// session cookie; one that does not fit gets the notice page, as the real
// service answers requests it does not understand.
#pragma once

#include "tools/standin/catalogue.h"
#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"
#include "tools/standin/sessions.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

class IpdlService {
public:
    // entryPage: how the entry request is answered, "normal", or the service's
    // "notice" or "error" page, as when the service is closed, or "away": a
    // redirect to awayBase + "/entry.html". awayBase is where the *-AWAY
    // numbers' requests are sent off to ("file:///...", "ftp://...").
    IpdlService(std::string serviceHost, std::string documentHost, const Catalogue& catalogue,
                Sessions& sessions, std::string entryPage = "normal",
                std::string awayBase = "file:///etc");

    // Nothing when the path is not one of that server's pages.
    std::optional<HttpResponse> AnswerMain(const HttpRequest& request);
    std::optional<HttpResponse> AnswerDocument(const HttpRequest& request) const;

private:
    HttpResponse Entry(const HttpRequest& request);
    HttpResponse Search(const HttpRequest& request) const;
    HttpResponse Result(const HttpRequest& request) const;
    HttpResponse Viewer(const HttpRequest& request) const;
    HttpResponse Content(const HttpRequest& request) const;

    HttpResponse Notice() const;
    // Counts a PDF request of number; true while it is one of the first
    // `failing` ones.
    // Counts a request of kind ("pdf", "search") for number: whether it is
    // one of the first `failing`.
    bool FailsThisTry(const std::string& kind, const std::string& number, unsigned failing) const;
    HttpResponse Away(const std::string& file) const;
    bool HasSession(const HttpRequest& request) const;
    std::string SessionCookie(const HttpRequest& request);

    std::string m_serviceHost;
    std::string m_entryPage;
    std::string m_documentHost;
    std::string m_awayBase;
    const Catalogue& m_catalogue;
    Sessions& m_sessions;
    mutable std::mutex m_triesMutex;
    mutable std::map<std::string, unsigned> m_pdfTries;
};

// The page number the viewer request carries for a PI: its first four
// characters read as a decimal integer, printed "%04d".
std::string ViewerPageNumber(const std::string& pi);
