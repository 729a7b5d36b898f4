// Whether a request to OPS is sent again, decided in this one place for
// every cause: one count of sends per request that each cause draws on, and
// a bound of each cause's own. The causes: a kept connection that never
// answered, a token that OPS refused, a pause that OPS asked for, and a busy
// server or an answer that came wrong (cut short, not a whole PDF). A
// number that fails is tried again only by --tries, from its start.
#pragma once

#include <chrono>

enum class OpsTrouble {
    SilentConnection, // a kept connection that got the request never answered
    RefusedToken,     // OPS refused the token sent: a new one is asked for
    Pause,            // OPS asked for a pause (the pacer keeps its length)
    Busy,             // a busy server, an answer cut short, a page not a whole PDF
};

// Sends of one request in all, whatever made it go again.
inline constexpr int kOpsSendsPerRequest = 7;
// Of them, the further sends each cause may have (a silent connection has
// no bound of its own: each such send goes out on a new connection).
inline constexpr int kOpsTokenRenewals = 1;
inline constexpr int kOpsPauses = 5;
inline constexpr int kOpsBusyResends = 2;
// The wait before the first further send for a busy server, doubled before
// each later one.
inline constexpr std::chrono::seconds kOpsBusyWait{2};

struct OpsResend {
    bool again = false;
    std::chrono::milliseconds wait{0}; // before it, besides what the pacer asks
    bool newConnection = false;        // not on a kept connection
};

// The count of one request, from its first send.
class OpsResendBudget {
public:
    // What to do after a send that met trouble.
    [[nodiscard]] OpsResend After(OpsTrouble trouble);
    int Sends() const { return m_sends; }

private:
    int m_sends = 1;
    int m_renewals = 0;
    int m_pauses = 0;
    int m_busy = 0;
};
