// The session cookies the entry page has issued. A search, result, viewer or
// content request counts only with one of them.
#pragma once

#include <mutex>
#include <random>
#include <set>
#include <string>

inline constexpr char kSessionCookieName[] = "IPDLSESSION";

class Sessions {
public:
    Sessions();

    // A new random value, remembered for the life of the process.
    std::string Issue();

    // True when the Cookie header holds IPDLSESSION=<a value issued here>.
    bool Accepts(const std::string& cookieHeader) const;

private:
    mutable std::mutex m_mutex;
    std::mt19937_64 m_random;
    std::set<std::string> m_issued;
};
