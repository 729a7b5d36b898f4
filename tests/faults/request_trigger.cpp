/*
 * Sorts each traced address by its path and runs an action when the wanted kind has come often
 * enough. The constructor installs a sink that captures this, so the object must outlive the
 * tracing until its destructor replaces the sink. The mutex lets Fired be asked from another
 * thread.
 */
#include "faults/request_trigger.h"

#include "client/fetch.h"

#include <string.h>

#include <array>
#include <utility>

bool ClassifyRequest(const std::string& url, ServiceRequest& request) {
    static constexpr std::array<std::pair<const char*, ServiceRequest>, 5> kPaths{{
        {"/Tokujitu/tjsogodb.ipdl?", ServiceRequest::Entry},
        {"/Tokujitu/tjsogodbk.ipdl?", ServiceRequest::Search},
        {"/NSAPITMP/", ServiceRequest::Result},
        {"/Tokujitu/tjswh.ipdl?", ServiceRequest::Viewer},
        {"/tjcontentdb.ipdl?", ServiceRequest::Pdf},
    }};
    // The result page's path is the service's to spell, in any letter case.
    for (const auto& [path, kind] : kPaths) {
        if (::strcasestr(url.c_str(), path) != nullptr) {
            request = kind;
            return true;
        }
    }
    return false;
}

RequestTrigger::RequestTrigger(ServiceRequest request, int occurrence, std::function<void()> action)
    : m_request(request), m_occurrence(occurrence), m_action(std::move(action)) {
    SetTraceSink([this](const std::string& url) { Seen(url); });
}

RequestTrigger::~RequestTrigger() {
    SetTraceSink(StandardOutputTrace());
}

bool RequestTrigger::Fired() const {
    std::lock_guard lock(m_mutex);
    return m_fired;
}

void RequestTrigger::Seen(const std::string& url) {
    ServiceRequest request{};
    if (!m_action || !ClassifyRequest(url, request) || request != m_request) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Equal just once: with an occurrence of 2, the first and third requests both return here.
        if (++m_seen != m_occurrence) {
            return;
        }
        m_fired = true;
    }
    // Called with the mutex released, so the action may itself call Fired without deadlock.
    m_action();
}
