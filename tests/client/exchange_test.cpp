// Requests of another service: its own headers, verb and body go out, every
// status comes back with the answer's headers, a proxy that wants a login
// and a cut answer still fail, and the trace never shows a header or a body.
#include "client/exchange.h"
#include "client/trace.h"
#include "engine/job/job.h"
#include "settings.h"
#include "support/fetch_texts.h"
#include "support/job_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ExchangeTest : public JobTest {
protected:
    // A test here installs a sink that holds a reference to a local vector. Resetting it in
    // TearDown also covers a test that an ASSERT ends early, so a later trace cannot write to a
    // vector that is gone.
    void TearDown() override {
        SetTraceSink(StandardOutputTrace());
        JobTest::TearDown();
    }
    static std::string Url(const std::string& pathAndQuery) {
        return std::string("http://") + DocumentHost + pathAndQuery;
    }
    static ExchangeRequest Get(const std::string& pathAndQuery) {
        ExchangeRequest request;
        request.url = Url(pathAndQuery);
        return request;
    }
};

TEST_F(ExchangeTest, HeadersVerbAndBodyGoOutAndTheTraceShowsOnlyTheAddress) {
    std::vector<std::string> traced;
    SetTraceSink([&traced](const std::string& url) { traced.push_back(url); });
    ExchangeRequest request;
    request.verb = "POST";
    request.url = Url("/test/echo");
    request.headers = {"Authorization: Basic a2V5OnNlY3JldA==",
                       "Content-Type: application/x-www-form-urlencoded"};
    request.body = "grant_type=client_credentials";

    const ExchangeAnswer answer = Exchange(request);

    ASSERT_TRUE(answer.Received()) << answer.message;
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.Header("content-type"), "text/plain");
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. The request line carries the whole address because the request goes through a proxy.
    EXPECT_EQ(answer.body.rfind("POST " + request.url + " HTTP/1.1\n", 0), 0u) << answer.body;
    EXPECT_NE(answer.body.find("\nAuthorization: Basic a2V5OnNlY3JldA==\n"), std::string::npos);
    EXPECT_NE(answer.body.find("\nContent-Type: application/x-www-form-urlencoded\n"),
              std::string::npos);
    // The echo ends with the body as received, so its last 29 characters must be the form text,
    // with nothing added after it.
    EXPECT_EQ(answer.body.substr(answer.body.size() - request.body.size()), request.body);
    EXPECT_EQ(answer.body.find("\nAccept:"), std::string::npos) << "no header of libcurl's own";
    EXPECT_EQ(traced, std::vector<std::string>{request.url});
    EXPECT_EQ(Job().m_strMessage, "") << "the job's message is the caller's";
}

TEST_F(ExchangeTest, EveryStatusComesBackButAProxyLogin) {
    // One loop covers success, client errors and server errors: to Exchange each is an answer, and
    // judging the status is left to the caller. The Retry-After value is parsed even beside a 200.
    for (const int code : {200, 400, 403, 404, 500, 503}) {
        const ExchangeAnswer answer =
            Exchange(Get("/test/status?code=" + std::to_string(code) + "&bytes=5&retry-after=2"));
        ASSERT_TRUE(answer.Received()) << code << answer.message;
        EXPECT_EQ(answer.status, code);
        EXPECT_EQ(answer.body.size(), 5u);
        EXPECT_EQ(answer.Header("Retry-After"), "2");
        EXPECT_EQ(answer.retryAfter.count(), 2);
    }
    // A 407 comes from the proxy and not from the service asked, so it is reported as a failure
    // with its own reason.
    const ExchangeAnswer login = Exchange(Get("/test/status?code=407&bytes=5"));
    EXPECT_EQ(login.failure, FailureReason::ProxyLogin);
    EXPECT_EQ(login.message, kMsgProxyLogin);
}

TEST_F(ExchangeTest, AnAnswerCutShortIsNoAnswer) {
    // Ten of the 1000 announced bytes arrive. The empty body below shows that they are dropped and
    // not handed over as a short answer.
    const ExchangeAnswer answer = Exchange(Get("/test/cut?bytes=1000&after=10"));
    EXPECT_EQ(answer.failure, FailureReason::NoConnection);
    EXPECT_EQ(answer.message, kMsgConnectFailed);
    EXPECT_EQ(answer.body, "");
}

} // namespace
