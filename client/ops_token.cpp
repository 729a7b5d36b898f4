/*
 * Reads the token endpoint's JSON into a token with its life, and decides when the kept one is due
 * for renewal. ReadTokenAnswer accepts an answer as a whole or not at all, and bounds the life
 * before Keep calculates with it. Keep fixes the renewal moment once and TokenAt only compares
 * against it. After Forget no token is handed out until the next Keep.
 */
#include "client/ops_token.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace {

// A day: far beyond the 20 minutes OPS grants, and small enough for any
// clock arithmetic.
constexpr long long kMaxExpiresIn = 24LL * 60 * 60;
constexpr std::size_t kMaxTokenLength = 4096;

// RFC 6750's token68 characters: nothing that could end or split a header.
bool IsTokenText(std::string_view text) {
    return !text.empty() && text.size() <= kMaxTokenLength &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '+' || c == '/' ||
                      c == '=';
           });
}

std::optional<long long> Seconds(const nlohmann::json& value) {
    long long seconds = 0;
    // A fraction such as 1199.5 is neither kind and is refused. An unsigned number beyond long
    // long turns negative in the conversion and fails the range check below.
    if (value.is_number_unsigned() || value.is_number_integer()) {
        seconds = value.get<long long>();
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, seconds);
        // The text must be a number to its end: "1199" reads, "1199s" does not.
        if (error != std::errc() || stop != end) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (seconds <= 0 || seconds > kMaxExpiresIn) {
        return std::nullopt;
    }
    return seconds;
}

bool IsBearer(const std::string& type) {
    std::string lower(type);
    // Lowered by hand for ASCII, so that the result does not depend on the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower == "bearer" || lower == "bearertoken";
}

} // namespace

std::optional<OpsToken> ReadTokenAnswer(std::string_view body) {
    // With false as the last argument a broken body throws nothing; it gives a discarded value,
    // which is not an object.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object()) {
        return std::nullopt;
    }
    const auto token = answer.find("access_token");
    const auto expires = answer.find("expires_in");
    if (token == answer.end() || !token->is_string() || expires == answer.end()) {
        return std::nullopt;
    }
    // A missing token_type is accepted, but one that is present must be a string naming a bearer
    // token.
    if (const auto type = answer.find("token_type");
        type != answer.end() && (!type->is_string() || !IsBearer(type->get<std::string>()))) {
        return std::nullopt;
    }
    const auto& text = token->get_ref<const std::string&>();
    const std::optional<long long> seconds = Seconds(*expires);
    if (!IsTokenText(text) || !seconds) {
        return std::nullopt;
    }
    return OpsToken{text, std::chrono::seconds(*seconds)};
}

std::optional<std::string> OpsTokenKeeper::TokenAt(Clock::time_point now) const {
    if (!m_token || now >= m_renewAt) {
        return std::nullopt;
    }
    return m_token->accessToken;
}

void OpsTokenKeeper::Keep(OpsToken token, Clock::time_point now) {
    // A life of 1199 seconds has a margin of 60 and is renewed after 1139; a life of 90 has a
    // margin of 45 and is renewed after 45.
    const std::chrono::seconds margin = std::min(kRenewalMargin, token.expiresIn / 2);
    m_renewAt = now + token.expiresIn - margin;
    m_token = std::move(token);
}

void OpsTokenKeeper::Forget() {
    // m_renewAt may keep its old value, since TokenAt looks for a token first.
    m_token.reset();
}
