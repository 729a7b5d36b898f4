// The stand-in's connections, seen byte for byte on a plain socket: which
// answers leave a connection open for the next request, and the options that
// delay, idle out or drop connections.
#include "support/standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bounds each read call as a whole, counted from its start and not from the last byte. Keep it
// well above the delays and idle times the tests ask for (300 ms at most), or a slow answer would
// count as a missing one.
constexpr auto kReadLimit = 5s;

// One client socket to the stand-in.
class RawClient {
public:
    // A failure is only recorded, since a constructor cannot return one. If socket fails, connect
    // on -1 fails too and Connected stays false.
    explicit RawClient(int port) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return m_connected; }

    bool Send(const std::string& text) {
        return send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(text.size());
    }

    // The head of the next answer (up to its blank line), and into body as
    // many bytes as its Content-Length announces or as came before the
    // connection ended; nothing when no whole head came within the read limit.
    std::optional<std::string> ReadAnswer(std::string& body) {
        const auto deadline = Clock::now() + kReadLimit;
        std::size_t end;
        // Searches before it receives, because an earlier recv may already have brought this
        // answer along with the one before it.
        while ((end = m_data.find("\r\n\r\n")) == std::string::npos) {
            if (!Receive(deadline)) {
                return std::nullopt;
            }
        }
        std::string head = m_data.substr(0, end + 4);
        m_data.erase(0, end + 4);
        const std::size_t at = head.find("\r\nContent-Length: ");
        // 18 is the length of "\r\nContent-Length: ", so the number starts right after it. Without
        // that header the length is 0: body comes back empty and the bytes that follow the head
        // stay in m_data.
        const std::size_t length =
            at == std::string::npos ? 0 : std::strtoull(head.c_str() + at + 18, nullptr, 10);
        // Also stops when the connection ends or time runs out, so a body shorter than announced
        // is returned as it is. Callers that care compare the body.
        while (m_data.size() < length && Receive(deadline)) {
        }
        body = m_data.substr(0, length);
        m_data.erase(0, length);
        return head;
    }

    // True when the stand-in ends the connection (close or reset) within
    // the read limit; what it still sends before is dropped.
    bool Ends() {
        const auto deadline = Clock::now() + kReadLimit;
        while (Receive(deadline)) {
        }
        m_data.clear();
        // Receive gives false for an ended connection and for a timeout alike; the clock is read
        // afterwards to tell the two apart.
        return Clock::now() < deadline;
    }

    // True when the stand-in ends the connection within the read limit and
    // sends nothing before.
    bool EndsWithoutMore() {
        // Bytes left over from an earlier read are not new, so only growth beyond this size counts
        // as something sent. For that reason m_data is not cleared here, as it is in Ends.
        const std::size_t before = m_data.size();
        const auto deadline = Clock::now() + kReadLimit;
        while (Receive(deadline)) {
        }
        return m_data.size() == before && Clock::now() < deadline;
    }

private:
    // Waits for one block of data and appends it, whatever it holds: part of an answer or pieces
    // of two. Each call gets only the time left until the caller's deadline, so a trickle of bytes
    // cannot stretch the wait.
    bool Receive(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{m_fd, POLLIN, 0};
        // poll also wakes for a hang-up or an error, though only POLLIN is asked for; the recv
        // below then reports it.
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[65536];
        const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative value an error such as a reset. Callers treat both
        // as the end.
        if (got <= 0) {
            return false;
        }
        m_data.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int m_fd;
    bool m_connected = false;
    std::string m_data;
};

// Each extra header must bring its own "\r\n", because only the one that forms the blank line is
// added after them.
std::string Get(const std::string& target, const std::string& version = "HTTP/1.1",
                const std::string& extraHeaders = "") {
    return "GET " + target + " " + version + "\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

bool Closes(const std::string& head) {
    // Matches the whole line in exactly this case. The head keeps its final blank line, so the
    // closing "\r\n" is there even when this is the last header.
    return head.find("\r\nConnection: close\r\n") != std::string::npos;
}

// One answer on a fresh connection, and what became of the connection.
struct Exchange {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string request;
    // Expected of the head (no "Connection: close") and of the socket itself.
    bool staysOpen;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Exchange.
void PrintTo(const Exchange& exchange, std::ostream* out) {
    *out << exchange.name;
}

class StandinKeepAlive : public ::testing::TestWithParam<Exchange> {
protected:
    // One server serves all rows. Its log is cleared before each test, but connection numbers run
    // on, so the test compares them with each other and not with a fixed number.
    static void SetUpTestSuite() { s_standin = std::make_unique<StandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }
    void SetUp() override { s_standin->ClearRequests(); }

    static inline std::unique_ptr<StandinServer> s_standin;
};

TEST_P(StandinKeepAlive, ConnectionStaysOpenOnlyForAWholeAnnouncedAnswer) {
    const Exchange& exchange = GetParam();
    RawClient client(s_standin->Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(exchange.request));
    std::string body;
    const std::optional<std::string> head = client.ReadAnswer(body);
    ASSERT_TRUE(head) << "no answer";
    EXPECT_EQ(Closes(*head), !exchange.staysOpen) << *head;

    if (!exchange.staysOpen) {
        // Drains what ReadAnswer left, such as a body of unannounced length, before it sees the
        // end.
        EXPECT_TRUE(client.Ends());
        return;
    }
    // The same connection carries the next request and its answer.
    EXPECT_NE(head->find("\r\nContent-Length: "), std::string::npos) << *head;
    ASSERT_TRUE(client.Send(Get("/test/page?bytes=7")));
    const std::optional<std::string> next = client.ReadAnswer(body);
    ASSERT_TRUE(next) << "no second answer";
    EXPECT_EQ(body, StandinTestText(7));
    const std::vector<RequestRecord> requests = s_standin->Requests();
    // The row's own request and the follow-up; equal numbers show that both came over one
    // connection.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].connection, requests[1].connection);
    EXPECT_GT(requests[0].connection, 0u);
}

// The rows that close cover an answer without a length, answers broken off midway, a client's
// close in another case and among other tokens, HTTP/1.0 even when it asks for keep-alive, and an
// unreadable request. In the row with a body, "hello" must be consumed with its request, or it
// would run into the next request on that connection.
INSTANTIATE_TEST_SUITE_P(
    Answers, StandinKeepAlive,
    ::testing::Values(
        Exchange{"WholePage", Get("/test/page?bytes=3000"), true},
        Exchange{"ErrorStatus", Get("/test/status?code=500&bytes=100"), true},
        Exchange{"Redirect", Get("/test/redirect?to=/x"), true},
        Exchange{"PacedPage", Get("/test/slow?bytes=3000&chunk=1000&ms=10"), true},
        Exchange{"EmptyPage", Get("/test/page?bytes=0"), true},
        Exchange{"RequestWithABody",
                 "POST /test/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello",
                 true},
        Exchange{"UnannouncedLength", Get("/test/page?bytes=100&unannounced=1"), false},
        Exchange{"CutAnswer", Get("/test/cut?bytes=1000&after=10"), false},
        Exchange{"ResetAnswer", Get("/test/reset?bytes=1000&after=10"), false},
        Exchange{"ClientSaysClose", Get("/test/page?bytes=10", "HTTP/1.1", "Connection: close\r\n"),
                 false},
        Exchange{"ClientSaysCloseAmongOthers",
                 Get("/test/page?bytes=10", "HTTP/1.1", "Connection: TE, Close\r\n"), false},
        Exchange{"Http10Client", Get("/test/page?bytes=10", "HTTP/1.0"), false},
        Exchange{"Http10ClientAsksKeepAlive",
                 Get("/test/page?bytes=10", "HTTP/1.0", "Connection: keep-alive\r\n"), false},
        Exchange{"BadRequest", "NONSENSE\r\n\r\n", false}),
    [](const ::testing::TestParamInfo<Exchange>& info) { return info.param.name; });

TEST(StandinConnections, EachAcceptedConnectionHasTheNextNumber) {
    // Needs a server of its own, as the numbers are expected to start at 1.
    StandinServer standin;
    std::vector<std::uint64_t> numbers;
    for (int i = 0; i < 3; ++i) {
        // Made anew in each round, so every request opens another connection. Reading the answer
        // before the next round keeps the log in order.
        RawClient client(standin.Port());
        ASSERT_TRUE(client.Send(Get("/test/page?bytes=1", "HTTP/1.1", "Connection: close\r\n")));
        std::string body;
        ASSERT_TRUE(client.ReadAnswer(body));
    }
    for (const RequestRecord& request : standin.Requests()) {
        numbers.push_back(request.connection);
    }
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(standin.ConnectionsUsed(), 3u);
}

TEST(StandinConnections, TwiceSendsTheWholeAnswerAgainUnasked) {
    StandinServer standin;
    RawClient client(standin.Port());
    ASSERT_TRUE(client.Send(Get("/test/twice?bytes=300&ms=50")));
    std::string first;
    std::string second;
    const std::optional<std::string> head = client.ReadAnswer(first);
    ASSERT_TRUE(head);
    EXPECT_FALSE(Closes(*head)) << *head;
    // Only one request was sent. Had no second answer come, this would be an empty optional and
    // differ from head.
    EXPECT_EQ(client.ReadAnswer(second), head);
    EXPECT_EQ(first, StandinTestText(300));
    EXPECT_EQ(second, first);
}

TEST(StandinConnections, DelayHoldsBackEveryAnswer) {
    StandinServer standin({"--delay-ms", "300"});
    RawClient client(standin.Port());
    // The second round shows that the delay applies to each answer and not just to a new
    // connection; the count of 1 below confirms the reuse.
    for (int i = 0; i < 2; ++i) {
        const auto start = Clock::now();
        ASSERT_TRUE(client.Send(Get("/test/page?bytes=10")));
        std::string body;
        ASSERT_TRUE(client.ReadAnswer(body));
        // Only the lower bound is checked, so a slow machine cannot fail this.
        EXPECT_GE(Clock::now() - start, 300ms) << i;
    }
    EXPECT_EQ(standin.ConnectionsUsed(), 1u);
}

TEST(StandinConnections, AnIdleConnectionIsClosedAfterTheIdleLimit) {
    StandinServer standin({"--idle-ms", "200"});
    RawClient client(standin.Port());
    ASSERT_TRUE(client.Send(Get("/test/page?bytes=10")));
    std::string body;
    const std::optional<std::string> head = client.ReadAnswer(body);
    ASSERT_TRUE(head);
    // Nothing announced the close: the client learns of it only from the FIN.
    EXPECT_FALSE(Closes(*head)) << *head;
    EXPECT_TRUE(client.EndsWithoutMore());
}

TEST(StandinConnections, DropAfterEndsTheConnectionWhenTheNextRequestArrives) {
    StandinServer standin({"--drop-after", "2"});
    RawClient client(standin.Port());
    std::string body;
    // The two requests that the limit allows are answered as usual, with no hint that the next one
    // will be dropped.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(client.Send(Get("/test/page?bytes=10")));
        const std::optional<std::string> head = client.ReadAnswer(body);
        ASSERT_TRUE(head) << i;
        EXPECT_FALSE(Closes(*head)) << *head;
    }
    // Send succeeds even so: it reports only that the local socket took the bytes.
    ASSERT_TRUE(client.Send(Get("/test/page?bytes=11")));
    EXPECT_TRUE(client.EndsWithoutMore());
    // The dropped request never reached the service.
    EXPECT_EQ(standin.Requests().size(), 2u);
}

} // namespace
