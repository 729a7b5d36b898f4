/*
 * Charges each further send to its cause's own bound and the request's shared count; a denied send
 * changes neither.
 */
#include "client/ops_resend.h"

OpsResend OpsResendBudget::After(OpsTrouble trouble) {
    OpsResend resend;
    if (m_sends >= kOpsSendsPerRequest) {
        return resend;
    }
    switch (trouble) {
    case OpsTrouble::SilentConnection:
        resend.newConnection = true;
        break;
    case OpsTrouble::RefusedToken:
        if (m_renewals == kOpsTokenRenewals) {
            return resend;
        }
        ++m_renewals;
        break;
    case OpsTrouble::Pause:
        if (m_pauses == kOpsPauses) {
            return resend;
        }
        ++m_pauses;
        break;
    case OpsTrouble::Busy:
        if (m_busy == kOpsBusyResends) {
            return resend;
        }
        // The shift takes m_busy before its increment: 2 s * 1 at first, then 2 s * 2 = 4 s.
        resend.wait = kOpsBusyWait * (1 << m_busy++);
        break;
    }
    ++m_sends;
    resend.again = true;
    return resend;
}
