// Makes something happen at the moment the client starts one particular
// request of a job: the request trace is called on the worker thread before
// anything of that request has been sent.
#pragma once

#include <functional>
#include <mutex>
#include <string>

// The service's requests, in the order a job makes them.
enum class ServiceRequest { Entry, Search, Result, Viewer, Pdf };

// Which request an address is, by its path. False for an address that is
// none of the service's.
bool ClassifyRequest(const std::string& url, ServiceRequest& request);

class RequestTrigger {
public:
    // Takes the request trace for as long as it lives (the trace itself is
    // dropped) and calls action once, at the start of the occurrence-th
    // request of that kind (1 = the first). An empty action never fires.
    RequestTrigger(ServiceRequest request, int occurrence, std::function<void()> action);
    // Gives the trace back to standard output.
    ~RequestTrigger();

    RequestTrigger(const RequestTrigger&) = delete;
    RequestTrigger& operator=(const RequestTrigger&) = delete;

    bool Fired() const;

private:
    void Seen(const std::string& url);

    const ServiceRequest m_request;
    const int m_occurrence;
    const std::function<void()> m_action;
    mutable std::mutex m_mutex;
    int m_seen = 0;
    bool m_fired = false;
};
