#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "LoopbackServer.h"
#include "TestCertificate.h"
#include "engine/net/NetConnection.h"
#include "engine/runtime/IoWait.h"

using engine::NetConnection;
using engine::NetEvent;
using engine::NetEventKind;
using engine::NetSettings;
using engine::Responder;
using namespace engine::amf;

namespace {

template <class Pred>
bool pump(NetConnection& c, Pred done, int ms = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        c.poll(5);
    }
    return true;
}

// The response address is a slash followed by the call number, so "/7" loses its first character
// and gives 7. The reply must carry this number to be matched with its call.
int callIndex(const Packet& request) {
    return std::stoi(request.messages.at(0).responseUri.substr(1));
}

// Echoes the call: method, arguments, and what the session looked like.
Packet echo(const Packet& request, const httplib::Request& http) {
    const Message& m = request.messages.at(0);
    Record r;
    r.set("method", m.targetUri);
    r.set("args", m.body);
    r.set("amf3", request.encoding == Encoding::Amf3);
    r.set("cookie", http.get_header_value("Cookie"));
    r.set("token", http.get_param_value("token"));
    // Left out when the request has no such header, so a test can tell a missing session from an
    // empty one.
    if (const Header* h = request.header("Session")) r.set("session", h->value);
    Packet reply;
    reply.messages.push_back(makeResult(callIndex(request), Value(std::move(r))));
    return reply;
}

// Records how one call ended, and done turns true with the first entry. callInto fills only result
// and fault; event stays empty unless the test adds a listener that sets it.
struct Outcome {
    std::optional<Value> result;
    std::optional<Value> fault;
    std::optional<NetEvent> event;
    bool done() const { return result || fault || event; }
};

// The responder refers to out, which must therefore outlive the reply. The returned id is the one
// that a transport event carries in callId.
std::uint64_t callInto(NetConnection& c, Outcome& out, std::vector<Value> args = {"a"}) {
    return c.call(
        "ServiceManager.test", std::move(args),
        Responder{[&out](const Value& v) { out.result = v; }, [&out](const Value& v) { out.fault = v; }});
}

}  // namespace

TEST(NetConnection, CallsOverHttpInBothEncodings) {
    amftest::LoopbackServer server;
    server.serveAmf("/php/service.php", echo);
    // Settings go in through the constructor, so each encoding gets its own connection. The server
    // replies in the encoding of the request, which puts both directions to the test.
    for (Encoding enc : {Encoding::Amf3, Encoding::Amf0}) {
        NetSettings settings;
        settings.encoding = enc;
        NetConnection c(settings);
        ASSERT_TRUE(c.connect(server.url()));
        Outcome out;
        callInto(c, out, {"kim", "dev", Value::list({"2950"})});
        ASSERT_TRUE(pump(c, [&] { return out.done(); }));
        ASSERT_TRUE(out.result) << (out.event ? out.event->description : "fault");
        EXPECT_EQ(*out.result->get("method"), Value("ServiceManager.test"));
        EXPECT_EQ(*out.result->get("args"), Value::list({"kim", "dev", Value::list({"2950"})}));
        EXPECT_EQ(*out.result->get("amf3"), Value(enc == Encoding::Amf3));
        // An answered call must no longer count as in flight.
        EXPECT_EQ(c.callsInFlight(), 0u);
    }
}

// A loop that sleeps on the connection's sockets between its steps wakes for every stage of the exchange,
// so it never sleeps out its whole wait while a reply is on its way.
TEST(NetConnection, ItsTransfersWakeALoopWaitingOnThem) {
    amftest::LoopbackServer server;
    server.serveAmf("/php/service.php", echo);
    NetConnection c;
    ASSERT_TRUE(c.connect(server.url()));
    EXPECT_FALSE(engine::waitForIo(1));  // nothing in flight: nothing to wake for
    for (int call = 0; call < 3; ++call) {
        Outcome out;
        callInto(c, out);
        int wakes = 0;
        while (!out.done()) {
            // Sleeps first and polls only after a wake, unlike pump, whose regular polling would
            // hide a missing wake.
            ASSERT_TRUE(engine::waitForIo(60000)) << "slept out the wait with a transfer in flight";
            c.poll();
            // Bounds the other failure, a wait that keeps returning at once although the transfer
            // makes no progress.
            ASSERT_LT(++wakes, 10000);
        }
        ASSERT_TRUE(out.result);
    }
    // Once the last reply is in, the idle connection must not wake the loop again.
    EXPECT_FALSE(engine::waitForIo(1));
}

// The game's services hold their connection in statics made before the first connection exists, so
// they go away at exit after anything made on first use; the connection must still leave its wait then.
TEST(NetConnectionDeathTest, AConnectionHeldByAnEarlierStaticEndsCleanlyAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where nothing was made on first use
    EXPECT_EXIT(
        {
            static std::unique_ptr<NetConnection> held;
            held = std::make_unique<NetConnection>();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The request leaves with the call: the server has it before the caller polls even once.
TEST(NetConnection, ACallSendsAtOnceAndItsReplyWaitsForThePoll) {
    amftest::LoopbackServer server;
    // Atomic because the handler counts on a server thread while the test reads the value here.
    std::atomic<int> seen{0};
    server.serveAmf("/php/service.php", [&](const Packet& request, const httplib::Request& http) {
        ++seen;
        return echo(request, http);
    });
    NetConnection c;
    ASSERT_TRUE(c.connect(server.url()));
    Outcome warm;  // the first call also opens the connection
    callInto(c, warm);
    ASSERT_TRUE(pump(c, [&] { return warm.done(); }));
    Outcome out;
    callInto(c, out);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits without polling, so the count can go from 1 to 2 only if the call itself sent the
    // request.
    while (seen.load() < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(seen.load(), 2);
    // The server has already seen the request, but nothing is handed to the responder before the
    // next poll.
    EXPECT_FALSE(out.done());
    ASSERT_TRUE(pump(c, [&] { return out.done(); }));
    EXPECT_TRUE(out.result);
}

TEST(NetConnection, FaultGoesToTheResponder) {
    amftest::LoopbackServer server;
    server.serveAmf("/php/service.php", [](const Packet& req, const httplib::Request&) {
        Packet reply;
        reply.messages.push_back(
            makeStatus(callIndex(req), makeFault("AUTH", "session does not own uid 1002")));
        return reply;
    });
    NetConnection c;
    c.connect(server.url());
    Outcome out;
    int events = 0;
    // Counts transport events only to show that there are none.
    c.addEventListener([&](const NetEvent&) { ++events; });
    callInto(c, out);
    ASSERT_TRUE(pump(c, [&] { return out.done(); }));
    ASSERT_TRUE(out.fault);
    EXPECT_EQ(*out.fault->get("description"), Value("session does not own uid 1002"));
    // A fault is an answer from the gateway, so it goes to the responder alone and not to the
    // listeners as well.
    EXPECT_EQ(events, 0);
}

TEST(NetConnection, KeepsTheSessionTheGatewayHandsOut) {
    amftest::LoopbackServer server;
    server.serveAmf("/php/service.php", [](const Packet& req, const httplib::Request& http) {
        Packet reply = echo(req, http);
        // A request without a cookie is taken for the first one. The session data is handed out
        // only then, so the second call can show it only if the client kept it.
        if (http.get_header_value("Cookie").empty()) {
            // This text is added to the address of later calls, which is how echo comes to find
            // token=xyz among the parameters.
            reply.headers.push_back({std::string(kAppendToGatewayUrl), false, "?token=xyz"});
            // Asks the client to send a header of its own from now on: name and data of the record
            // become the Session header with the value s1 in the next request.
            reply.headers.push_back(
                {std::string(kRequestPersistentHeader), false,
                 Value::record({{"name", "Session"}, {"mustUnderstand", false}, {"data", "s1"}})});
        }
        return reply;
    });
    // Post-routing runs after the request handler, so the cookie can be added to a reply that
    // serveAmf has already filled in.
    server.http().set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Cookie").empty()) res.set_header("Set-Cookie", "sid=abc; Path=/; HttpOnly");
    });
    NetConnection c;
    c.connect(server.url());
    Outcome first, second;
    callInto(c, first);
    ASSERT_TRUE(pump(c, [&] { return first.done(); }));
    ASSERT_TRUE(first.result);
    // Shows that the first request carried no cookie, so the values checked below must come from
    // the first reply.
    EXPECT_EQ(*first.result->get("cookie"), Value(""));
    callInto(c, second);
    ASSERT_TRUE(pump(c, [&] { return second.done(); }));
    ASSERT_TRUE(second.result);
    EXPECT_EQ(*second.result->get("cookie"), Value("sid=abc"));
    EXPECT_EQ(*second.result->get("token"), Value("xyz"));
    ASSERT_NE(second.result->get("session"), nullptr);
    EXPECT_EQ(*second.result->get("session"), Value("s1"));
}

TEST(NetConnection, HandlersMayCallAgainAndRepliesComeInOrder) {
    amftest::LoopbackServer server;
    server.serveAmf("/php/service.php", echo);
    NetConnection c;
    c.connect(server.url());
    std::vector<std::string> seen;
    // The handler of first captures this responder by reference, so it has to stay alive until the
    // second reply has arrived.
    Responder second{[&](const Value& v) { seen.push_back(*v.get("args")->list()->items[0].text()); }, {}};
    Responder first{[&](const Value& v) {
                        seen.push_back(*v.get("args")->list()->items[0].text());
                        // Makes a new call while the connection is still delivering a reply, so
                        // the connection must cope with its set of calls growing in the middle of
                        // a poll.
                        c.call("ServiceManager.test", {"from handler"}, second);
                    },
                    {}};
    c.call("ServiceManager.test", {"one"}, first);
    ASSERT_TRUE(pump(c, [&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "from handler"}));
}

TEST(NetConnection, TransportFailuresBecomeEventsOfTheCall) {
    amftest::LoopbackServer server;
    auto& http = server.http();
    server.serveAmf("/php/service.php", echo);
    http.Post("/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    http.Post("/html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>", "text/html");
    });
    server.serveAmf("/other-call", [](const Packet&, const httplib::Request&) {
        Packet reply;
        reply.messages.push_back(makeResult(99, "not yours"));
        return reply;
    });
    http.Post("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        // Far longer than the timeout of the case that calls it, however slowly the test runs.
        server.sleepUnlessStopping(30000);
        res.set_content("", "application/x-amf");
    });
    http.Post("/drop", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/x-amf",
                                 [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     sink.write("\0\3", 2);
                                     return false;  // closes the connection mid-reply
                                 });
    });
    http.Post("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(1000, '\0'), "application/x-amf");
    });
    // A port bound without listening refuses every connection.
    int unlistened = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(unlistened, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(unlistened, reinterpret_cast<sockaddr*>(&addr), &len);
    int refusedPort = ntohs(addr.sin_port);

    struct Case {
        const char* name;
        std::string url;
        NetSettings settings;
        NetEventKind kind;
        const char* detail;
    };
    NetSettings quick;
    quick.connectTimeoutMs = 1000;
    quick.totalTimeoutMs = 300;
    NetSettings small;
    small.limits.maxBodyBytes = 64;
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::vector<Case> cases = {
        {"HTTP 500", base + "/500", {}, NetEventKind::NetStatus, "HTTP status 500"},
        {"not AMF", base + "/html", {}, NetEventKind::NetStatus, "not an AMF packet"},
        {"no answer to this call", base + "/other-call", {}, NetEventKind::NetStatus, "no answer to call"},
        {"reply too large", base + "/big", small, NetEventKind::NetStatus, "larger than 64"},
        {"server never answers", base + "/slow", quick, NetEventKind::IOError, "in time"},
        {"dropped connection", base + "/drop", {}, NetEventKind::IOError, ""},
        {"connection refused",
         "http://127.0.0.1:" + std::to_string(refusedPort) + "/",
         {},
         NetEventKind::IOError,
         ""},
        {"https to a plain server",
         "https://127.0.0.1:" + std::to_string(server.port()) + "/php/service.php",
         {},
         NetEventKind::SecurityError,
         ""},
        {"not http", "ftp://127.0.0.1/x", {}, NetEventKind::SecurityError, "neither http nor https"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        NetConnection c(tc.settings);
        c.connect(tc.url);
        Outcome out;
        std::vector<NetEvent> events;
        c.addEventListener([&](const NetEvent& e) {
            events.push_back(e);
            out.event = e;
        });
        auto id = callInto(c, out);
        auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(pump(c, [&] { return out.done(); }));
        EXPECT_FALSE(out.result);
        EXPECT_FALSE(out.fault);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, tc.kind) << events[0].description;
        EXPECT_EQ(events[0].callId, id);
        EXPECT_NE(events[0].description.find(tc.detail), std::string::npos) << events[0].description;
        EXPECT_EQ(*events[0].toValue().get("type"), Value(engine::netEventName(tc.kind)));
        if (tc.kind == NetEventKind::IOError && std::string(tc.detail) == "in time") {
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
        }
        EXPECT_EQ(c.callsInFlight(), 0u);
    }
    close(unlistened);
}

// A call its caller gave up on ends at once as an IOError of that call; the answer that comes later
// reaches nobody, and the connection goes on with the next call.
TEST(NetConnection, ACancelledCallEndsAsAnEventAndItsAnswerIsDropped) {
    amftest::LoopbackServer server;
    std::atomic<int> answered{0};
    std::atomic<bool> slowArrived{false};
    server.serveAmf("/php/service.php", [&](const Packet& request, const httplib::Request& http) {
        if (request.messages.at(0).body == Value::list({"slow"})) {
            slowArrived = true;
            server.sleepUnlessStopping(300);
        }
        ++answered;
        return echo(request, http);
    });
    NetConnection c;
    ASSERT_TRUE(c.connect(server.url()));
    std::vector<NetEvent> events;
    c.addEventListener([&](const NetEvent& e) { events.push_back(e); });
    Outcome slow;
    const auto id = callInto(c, slow, {"slow"});
    ASSERT_TRUE(pump(c, [&] { return slowArrived.load(); }));
    c.cancel(id);
    c.cancel(id + 100);           // not in flight: nothing
    EXPECT_TRUE(events.empty());  // reported from the poll, like every outcome
    c.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, NetEventKind::IOError);
    EXPECT_EQ(events[0].callId, id);
    EXPECT_NE(events[0].description.find("abandoned"), std::string::npos);
    EXPECT_EQ(c.callsInFlight(), 0u);

    Outcome next;
    callInto(c, next, {"next"});
    ASSERT_TRUE(pump(c, [&] { return next.done() && answered.load() == 2; }));
    EXPECT_TRUE(next.result);
    c.poll(50);
    EXPECT_FALSE(slow.done());
    EXPECT_EQ(events.size(), 1u);
}

TEST(NetConnection, HttpsWhenTheAddressSaysHttps) {
    amftest::TestCertificate cert;
    amftest::LoopbackServer server(cert.certFile(), cert.keyFile());
    server.serveAmf("/php/service.php", echo);
    // Checks the test's own setup: with a plain http address the rest could pass without any TLS.
    ASSERT_EQ(server.url().rfind("https://", 0), 0u);

    // The certificate signs itself, so the same file can serve as the authority that the client
    // checks it against.
    NetSettings trusting;
    trusting.caFile = cert.certFile();
    NetConnection c(trusting);
    c.connect(server.url());
    Outcome out;
    callInto(c, out, {"over tls"});
    ASSERT_TRUE(pump(c, [&] { return out.done(); }));
    ASSERT_TRUE(out.result) << (out.event ? out.event->description : "fault");
    EXPECT_EQ(*out.result->get("args"), Value::list({"over tls"}));

    // The same server is not trusted without its certificate.
    NetConnection untrusting;
    untrusting.connect(server.url());
    Outcome refused;
    // The failure arrives as an event, which callInto doesn't record; without this listener the
    // pump would run into its time limit.
    untrusting.addEventListener([&](const NetEvent& e) { refused.event = e; });
    callInto(untrusting, refused);
    ASSERT_TRUE(pump(untrusting, [&] { return refused.done(); }));
    ASSERT_TRUE(refused.event);
    EXPECT_EQ(refused.event->kind, NetEventKind::SecurityError) << refused.event->description;
}
