/*
 * Hands out random session values and checks Cookie headers against them. Issue and Accepts share
 * one set and one generator under a mutex, so requests on several threads may use them.
 */
#include "tools/standin/sessions.h"

#include <cstdio>
#include <string_view>

Sessions::Sessions() : m_random(std::random_device{}()) {}

std::string Sessions::Issue() {
    std::lock_guard lock(m_mutex);
    // Two 64-bit numbers at 16 hex digits each, plus the terminating null.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(m_random()),
                  static_cast<unsigned long long>(m_random()));
    m_issued.insert(text);
    return text;
}

bool Sessions::Accepts(const std::string& cookieHeader) const {
    std::lock_guard lock(m_mutex);
    std::string_view rest = cookieHeader;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        std::string_view pair = rest.substr(0, end);
        while (!pair.empty() && pair.front() == ' ') {
            pair.remove_prefix(1);
        }
        const std::size_t equals = pair.find('=');
        // A matching name with an unknown value does not end the search; later pairs are still
        // tried.
        if (equals != std::string_view::npos && pair.substr(0, equals) == kSessionCookieName &&
            m_issued.count(std::string(pair.substr(equals + 1))) != 0) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return false;
}
