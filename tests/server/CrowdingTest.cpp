// Peers that hold connections to crowd players out: at the connection limit the connection idle
// longest makes room, and one that finds every connection busy is accepted and closed at once.
#include <chrono>
#include <memory>
#include <thread>

#include "ServerTestSupport.h"
#include "server/Descriptors.h"
#include "server/load/Crowd.h"
#include "server/load/GatewayClient.h"

namespace gameserver::test {
namespace {

using load::Endpoint;
using load::HttpConnection;
using Clock = std::chrono::steady_clock;

class CrowdingTest : public ServerTest {
protected:
    Endpoint endpoint() const { return Endpoint{"127.0.0.1", server_->port(), GameServer::kGatewayPath}; }
    // A connection from an address of its own, once the server holds it.
    std::unique_ptr<HttpConnection> connect(int peer) {
        std::size_t before = server_->openConnections();
        auto c = std::make_unique<HttpConnection>(endpoint(), "127.0.5." + std::to_string(peer));
        EXPECT_TRUE(c->open()) << c->error();
        EXPECT_TRUE(within(10000, [&] { return server_->openConnections() > before; })) << "peer " << peer;
        return c;
    }
    // A request line and headers without the blank line that ends them: a request in progress.
    static std::string unfinished() { return "GET /elsewhere HTTP/1.1\r\nHost: 127.0.0.1\r\nX-A: 1\r\n"; }
};

class FourConnections : public CrowdingTest {
protected:
    void configure(ServerOptions& options) override { options.http.connections = 4; }
};

TEST_F(FourConnections, TheConnectionIdleLongestMakesRoomAndABusyServerClosesNewOnesAtOnce) {
    auto a = connect(1), b = connect(2), c = connect(3), d = connect(4);
    // b answers a request and so has waited least: the order of idleness is a, c, d, b.
    auto answered = b->send("GET /elsewhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(answered) << b->error();
    EXPECT_EQ(answered->status, 404);

    auto e = std::make_unique<HttpConnection>(endpoint(), "127.0.5.5");
    ASSERT_TRUE(e->open());
    EXPECT_TRUE(a->closedByPeer(10000)) << "the connection idle longest went first";
    auto f = std::make_unique<HttpConnection>(endpoint(), "127.0.5.6");
    ASSERT_TRUE(f->open());
    EXPECT_TRUE(c->closedByPeer(10000)) << "then the next, not b, which connected before c";
    for (auto* open : {b.get(), d.get(), e.get(), f.get()})
        EXPECT_FALSE(open->closedByPeer(0));
    EXPECT_EQ(server_->openConnections(), 4u);

    // Every connection busy with a request: a new one is accepted and closed at once, and the busy ones
    // are left alone.
    for (auto* busy : {b.get(), d.get(), e.get(), f.get()})
        ASSERT_TRUE(busy->write(unfinished()));
    ASSERT_TRUE(within(10000, [&] { return server_->idleConnections() == 0; }));
    auto g = std::make_unique<HttpConnection>(endpoint(), "127.0.5.7");
    ASSERT_TRUE(g->open());
    EXPECT_TRUE(g->closedByPeer(10000)) << "past the limit a connection is closed, not left waiting";
    for (auto* busy : {b.get(), d.get(), e.get(), f.get()})
        EXPECT_FALSE(busy->closedByPeer(0));

    // Once a request is answered its connection is idle again, and the next newcomer takes its place.
    ASSERT_TRUE(b->write("\r\n"));
    auto finished = b->read(10000);
    ASSERT_TRUE(finished) << b->error();
    EXPECT_EQ(finished->status, 404);
    ASSERT_TRUE(within(10000, [&] { return server_->idleConnections() == 1; }));
    auto h = std::make_unique<HttpConnection>(endpoint(), "127.0.5.8");
    ASSERT_TRUE(h->open());
    EXPECT_TRUE(b->closedByPeer(10000));
    auto served = h->send("GET /elsewhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(served) << h->error();
    EXPECT_EQ(served->status, 404);
    auto lines = logLines();
    auto count = [&](const char* what) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_EQ(count("closed to make room"), 3);
    EXPECT_EQ(count("closed at once"), 1);
}

// 2,000 connections from 2,000 addresses against the default limit of 1,000, each opened again as soon
// as it is closed; a player from another address still signs up and plays. The figure (each
// call within 1 s) is measured by `gameserver_load --attack crowd`; here the bound is generous, for a
// loaded machine and a sanitizer build.
TEST_F(CrowdingTest, APlayerIsServedAmongTwoThousandIdleConnectionsReopenedWhenClosed) {
    constexpr int kCrowd = 2000;
    rlim_t descriptors = raiseDescriptorLimit();
    if (descriptors < 4 * 1024)
        GTEST_SKIP() << "needs 4096 open descriptors (the crowd's and the server's ends), the hard limit "
                        "allows "
                     << descriptors;
    load::Crowd crowd(endpoint(), kCrowd, 10);
    ASSERT_TRUE(crowd.start()) << crowd.error();
    ASSERT_TRUE(within(30000, [&] { return crowd.closedByServer() > kCrowd; }))
        << "the server makes room by closing idle connections";

    long long closedBefore = crowd.closedByServer();
    std::size_t mostOpen = 0;
    std::atomic<bool> playing{true};
    std::thread watch([&] {
        while (playing) {
            mostOpen = std::max(mostOpen, server_->openConnections());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Each call on a new connection, as a player coming back after a while opens one.
    load::GatewayClient player(endpoint(), "127.0.0.1");
    double slowestMs = 0;
    auto timed = [&](const std::string& method, std::vector<amf::Value> args) {
        player.http().close();
        auto started = Clock::now();
        load::CallResult r = player.call(method, std::move(args));
        slowestMs =
            std::max(slowestMs, std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        EXPECT_TRUE(r.ok()) << method << ": " << r.error;
        return r;
    };
    EXPECT_EQ(timed("createUserID3", {"crowded", "device-crowded", ""}).text("error_code"), "0");
    EXPECT_EQ(timed("getUserAllData2", {"crowded", "device-crowded"}).text("uniqidSame"), "yes");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(timed("selectQuery", {"getCoin", uidOf("crowded")}).text("coin"), "3000");
    playing = false;
    watch.join();
    EXPECT_LT(slowestMs, 5000) << "today a call waits behind the crowd until it times out";
    EXPECT_LE(mostOpen, HttpLimits{}.connections) << "the limit holds while the crowd churns";
    EXPECT_GT(crowd.closedByServer(), closedBefore) << "the crowd kept pressing meanwhile";
    crowd.stop();
    RecordProperty("slowest_call_ms", static_cast<int>(slowestMs));
    RecordProperty("closed_by_server", static_cast<int>(crowd.closedByServer()));
    std::printf("crowd of %d: closed by the server %lld, slowest player call %.0f ms, most open %zu\n",
                kCrowd, crowd.closedByServer(), slowestMs, mostOpen);
}

}  // namespace
}  // namespace gameserver::test
