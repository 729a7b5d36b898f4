// The OPS access token: reading the token endpoint's JSON answer, and keeping
// the token for the process, renewed before it runs out. OPS has no refresh
// token; a new one is asked for with the key and secret. The keeper is given
// the time by its caller, so that its decisions are tested without waiting.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct OpsToken {
    std::string accessToken;
    std::chrono::seconds expiresIn{0};
};

// The token of a 200 answer of the token endpoint: access_token (characters
// that may stand in an Authorization header), token_type BearerToken (what
// OPS sends) or Bearer when given, expires_in a positive whole number of
// seconds, as a string ("1199", as the EPO writes it) or a number. Other
// fields (OPS sends a dozen, an array among them) are ignored. Nothing when
// the body is not such an answer.
[[nodiscard]] std::optional<OpsToken> ReadTokenAnswer(std::string_view body);

class OpsTokenKeeper {
public:
    using Clock = std::chrono::steady_clock;

    // A token is renewed this long before it runs out, or after half its
    // life when that is shorter, so that no request goes out with a token
    // about to lapse.
    static constexpr std::chrono::seconds kRenewalMargin{60};

    // The token to send at now, or nothing when a new one must be asked for
    // first.
    [[nodiscard]] std::optional<std::string> TokenAt(Clock::time_point now) const;

    // A new token, received at now.
    void Keep(OpsToken token, Clock::time_point now);

    // The service refused the token (400 invalid_access_token): the next
    // request asks for a new one.
    void Forget();

private:
    std::optional<OpsToken> m_token;
    Clock::time_point m_renewAt{};
};
