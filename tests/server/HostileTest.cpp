// Peers that try to take the server down, each beside a player who must still be served, with the
// server's memory watched. Hostile peers connect from other loopback addresses than the player's.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "ServerTestSupport.h"
#include "server/Methods.h"
#include "server/load/GatewayClient.h"

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime (its header ships with clang only).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace gameserver::test {
namespace {

using load::Endpoint;
using load::gzipOfZeros;
using load::HttpConnection;

// Bytes the process's heap holds now (freed blocks a sanitizer keeps in quarantine not counted).
std::size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

std::size_t rssBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

constexpr std::size_t kMiB = 1 << 20;

class HostileTest : public ServerTest {
protected:
    void configure(ServerOptions& options) override {
        options.http.requestDeadlineMs = 1000;
        options.http.idleMs = 2000;
        options.http.connectionsPerPeer = 32;
    }

    Endpoint endpoint() const { return Endpoint{"127.0.0.1", server_->port(), GameServer::kGatewayPath}; }
    // A hostile peer's connection, from an address of its own.
    std::unique_ptr<HttpConnection> attacker(int peer = 2) {
        auto c = std::make_unique<HttpConnection>(endpoint(), "127.0.0." + std::to_string(peer));
        EXPECT_TRUE(c->open()) << c->error();
        return c;
    }
    std::string head(const std::string& headers) {
        return "POST " + std::string(GameServer::kGatewayPath) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
               headers + "\r\n";
    }
    // A player who signs up, logs in and reads: what every case must leave working.
    void expectAPlayerIsServed(const std::string& name) {
        TestClient c = client();
        Answer created = c.call("createUserID3", {name, "device-" + name, ""});
        ASSERT_EQ(created.get("error_code"), "0") << created.get("description");
        ASSERT_EQ(c.call("getUserAllData2", {name, "device-" + name}).get("uniqidSame"), "yes");
        EXPECT_EQ(c.call("selectQuery", {"getCoin", uidOf(name)}).get("coin"), "3000");
    }
    // What the server answers a raw request with; 0 when it closed the connection instead.
    int statusOf(const std::string& request) {
        auto c = attacker();
        c->write(request);
        auto r = c->read(5000);
        return r ? r->status : 0;
    }
};

// Framing a strict server refuses before it reads a byte of the body.
TEST_F(HostileTest, BadFramingIsRefusedBeforeTheBody) {
    std::string manyHeaders;
    for (int i = 0; i < 150; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": a\r\n";
    std::string thousands;
    for (int i = 0; i < 3000; ++i)
        thousands += "X-" + std::to_string(i) + ": a\r\n";
    const struct {
        const char* what;
        std::string request;
        std::vector<int> statuses;
    } cases[] = {
        {"conflicting Content-Length", head("Content-Length: 3\r\nContent-Length: 4\r\n") + "abcd", {400}},
        {"repeated Content-Length", head("Content-Length: 3\r\nContent-Length: 3\r\n") + "abc", {400}},
        {"Content-Length with Transfer-Encoding",
         head("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n") + "3\r\nabc\r\n0\r\n\r\n",
         {400}},
        {"a transfer coding other than chunked", head("Transfer-Encoding: gzip, chunked\r\n"), {400}},
        {"NUL in a header value", head(std::string("X-A: a\0b\r\nContent-Length: 3\r\n", 30)) + "abc", {400}},
        {"NUL in a header name", head(std::string("X-\0A: ab\r\nContent-Length: 3\r\n", 30)) + "abc", {400}},
        {"a malformed Content-Length", head("Content-Length: 3, 3\r\n") + "abc", {400}},
        {"150 headers", head(manyHeaders + "Content-Length: 3\r\n") + "abc", {400}},
        // Beyond a connection's header memory the library refuses on its own, with the code for it.
        {"3000 headers", head(thousands + "Content-Length: 3\r\n") + "abc", {400, 431}},
        {"a body without a length", head("") + "abc", {411}},
        {"a gzip body", head("Content-Encoding: gzip\r\nContent-Length: 3\r\n") + "abc", {415}},
        {"a brotli body", head("Content-Encoding: br\r\nContent-Length: 3\r\n") + "abc", {415}},
        {"a declared 64 MB body", head("Content-Length: 67108864\r\n"), {413}},
    };
    for (const auto& c : cases) {
        int status = statusOf(c.request);
        EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), status), c.statuses.end())
            << c.what << ": " << status;
    }
    expectAPlayerIsServed("kim");
}

// Each attack runs while a player signs up and plays; the server's memory stays flat through it.
TEST_F(HostileTest, AttacksLeaveAPlayerServedAndMemoryFlat) {
    struct Attack {
        const char* what;
        std::function<void()> run;
        std::size_t maxGrowth;  // of the live heap and of the resident set
    };
    std::vector<std::unique_ptr<HttpConnection>> held;
    auto waitClosed = [&](const char* what) {
        // The server ends every one of them at its deadline (the test's: one second).
        for (auto& c : held)
            EXPECT_TRUE(c->closedByPeer(10000)) << what;
        held.clear();
    };
    // Keeps every held connection busy, a byte every 100 ms, so that only a deadline for the whole
    // request ends it, not one for silence; true once the server has closed them all.
    auto trickleUntilClosed = [&](char byte) {
        for (int round = 0; round < 100; ++round) {
            bool open = false;
            for (auto& c : held) {
                if (c->isOpen() && (!c->write(std::string(1, byte)) || c->closedByPeer(0))) c->close();
                open = open || c->isOpen();
            }
            if (!open) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    const Attack attacks[] = {
        {"sockets that send a header byte every 100 ms",
         [&] {
             for (int i = 0; i < 20; ++i) {
                 held.push_back(attacker());
                 std::string start = head("");
                 held.back()->write(start.substr(0, start.size() - 2) + "X-Slow: ");
             }
             std::thread player([&] { expectAPlayerIsServed("slowcase"); });
             EXPECT_TRUE(trickleUntilClosed('a')) << "slow headers outlived their deadline";
             player.join();
             held.clear();
         },
         8 * kMiB},
        {"a body that comes a byte at a time",
         [&] {
             held.push_back(attacker());
             held.back()->write(head("Content-Length: 100000\r\n"));
             std::thread player([&] { expectAPlayerIsServed("slowbody"); });
             EXPECT_TRUE(trickleUntilClosed('x')) << "a slow body outlived its deadline";
             player.join();
             held.clear();
         },
         8 * kMiB},
        {"200 idle connections",
         [&] {
             for (int i = 0; i < 200; ++i) {
                 held.push_back(std::make_unique<HttpConnection>(endpoint(), "127.0.0.3"));
                 held.back()->open();  // past the per-peer limit the server closes them at once
             }
             int refused = 0;
             for (auto& c : held)
                 refused += c->closedByPeer(20);
             EXPECT_GE(refused, 200 - 32) << "one peer holds at most its share of connections";
             expectAPlayerIsServed("idlecase");
             waitClosed("idle");
         },
         8 * kMiB},
        {"four gzip bodies of 64 MB of zeros",
         [&] {
             std::string bomb = gzipOfZeros(64 * kMiB);
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(statusOf(head("Content-Encoding: gzip\r\nContent-Length: " +
                                         std::to_string(bomb.size()) + "\r\n") +
                                    bomb),
                           415);
             expectAPlayerIsServed("gzipcase");
         },
         8 * kMiB},
        {"a 64 MB chunked body",
         [&] {
             auto c = attacker();
             c->write(head("Transfer-Encoding: chunked\r\n"));
             std::string chunk = "10000\r\n" + std::string(1 << 16, 'x') + "\r\n";
             std::size_t sent = 0;
             while (sent < 64 * kMiB && c->write(chunk))
                 sent += 1 << 16;
             EXPECT_LT(sent, 16 * kMiB) << "cut off near the 1 MiB limit, not read in full";
             EXPECT_TRUE(c->closedByPeer(5000));
             expectAPlayerIsServed("chunkcase");
         },
         8 * kMiB},
        {"64 MB without a length",
         [&] {
             auto c = attacker();
             c->write(head(""));
             std::string block(1 << 16, 'x');
             std::size_t sent = 0;
             while (sent < 64 * kMiB && c->write(block))
                 sent += block.size();
             EXPECT_LT(sent, 16 * kMiB);
             expectAPlayerIsServed("nolength");
         },
         8 * kMiB},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.what);
        std::size_t heap = liveHeapBytes(), rss = rssBytes();
        attack.run();
        std::size_t heapAfter = liveHeapBytes(), rssAfter = rssBytes();
        EXPECT_LT(heapAfter, heap + attack.maxGrowth)
            << "live heap grew by " << (heapAfter - heap) / kMiB << " MiB";
        EXPECT_LT(rssAfter, rss + 4 * attack.maxGrowth)
            << "resident set grew by " << (rssAfter - rss) / kMiB << " MiB";
    }
    // And the server still stops at once with a slow peer attached.
    auto slow = attacker();
    slow->write("POS");
    server_->stop();
    EXPECT_TRUE(slow->closedByPeer(1000));
}

// Packets straight into the gateway, as an HTTP peer would send them.
GatewayReply call(Gateway& gateway, const std::string& method, std::vector<amf::Value> args,
                  const std::string& cookie = {}, const std::string& peer = "127.0.0.1") {
    std::string bytes = load::encodeCall(method, 1, std::move(args));
    return gateway.handle({std::as_bytes(std::span(bytes.data(), bytes.size())), cookie, peer});
}

TEST_F(HostileTest, ALoginFloodEndsOnlyTheFloodersOwnSessions) {
    TestClient victim = player("victim");
    player("flooder");
    Gateway& gateway = server_->gateway();
    std::size_t heap = liveHeapBytes();
    std::vector<std::string> tokens;
    for (int i = 0; i < 10010; ++i) {
        GatewayReply r = call(gateway, "getUserAllData2", {"flooder", "dev-flooder"});
        ASSERT_EQ(r.status, 200);
        tokens.push_back(r.sessionToken);
    }
    EXPECT_LT(liveHeapBytes(), heap + 8 * kMiB);
    EXPECT_EQ(victim.call("selectQuery", {"getCoin", uidOf("victim")}).get("coin"), "3000")
        << "another player's session lives on";
    // The flooder keeps its newest sessions only.
    std::string flooder = uidOf("flooder");
    auto read = [&](const std::string& token) {
        GatewayReply r = call(gateway, "selectQuery", {"getCoin", flooder}, token);
        return r.body.find("AUTH") == std::string::npos;
    };
    EXPECT_TRUE(read(tokens.back()));
    EXPECT_TRUE(read(tokens[tokens.size() - Sessions::kPerPlayer]));
    EXPECT_FALSE(read(tokens[tokens.size() - Sessions::kPerPlayer - 1]));
    EXPECT_FALSE(read(tokens.front()));
}

TEST_F(HostileTest, LoginsOfAFullInboxKeepNoCopyOfIt) {
    player("kim");
    std::string gift = "0";
    while (gift.size() + 16 < Store::kMaxGiftBytes)
        gift += "-FR:sender:1001";
    ASSERT_TRUE(server_->setField("kim", "gift", gift));
    Gateway& gateway = server_->gateway();
    std::size_t heap = liveHeapBytes();
    std::string token;
    for (int i = 0; i < 2000; ++i)
        token = call(gateway, "getUserAllData2", {"kim", "dev-kim"}).sessionToken;
    EXPECT_LT(liveHeapBytes(), heap + 8 * kMiB) << "2000 copies of the inbox would be 128 MiB";
    // What the last login read still leaves with the emptying write, and only that.
    ASSERT_FALSE(player("lee").call("sendGiftFriend", {"kim", "FR:lee:0"}).fault);
    call(gateway, "updateQuery", {"updateGift", uidOf("kim"), amf::Value::list({"0"})}, token);
    EXPECT_EQ(field("kim", "gift"), "0-FR:lee:" + uidOf("lee"));
}

TEST_F(HostileTest, AccountCreationIsLimitedPerPeerNetwork) {
    Gateway& gateway = server_->gateway();
    int limit = Settings{}.signupsPerPeerHour;
    auto create = [&](const std::string& name, const std::string& peer) {
        GatewayReply r = call(gateway, "createUserID3", {name, "device-" + name, ""}, {}, peer);
        return r.body.find("RATE") == std::string::npos;
    };
    for (int i = 0; i < limit; ++i)
        ASSERT_TRUE(create("first" + std::to_string(i), "10.0.0.1")) << i;
    EXPECT_FALSE(create("onemore", "10.0.0.1"));
    EXPECT_TRUE(create("another", "10.0.0.2")) << "other peers are not affected";
    for (int i = 0; i < limit; ++i)
        ASSERT_TRUE(create("six" + std::to_string(i), "2001:db8::" + std::to_string(i + 1))) << i;
    EXPECT_FALSE(create("sixmore", "2001:db8::ffff")) << "an IPv6 /64 is one subscriber";
    EXPECT_TRUE(create("sixother", "2001:db8:0:1::1"));
    server_->setClockOffsetMs(limits::kSignupWindowMs + 1000);
    EXPECT_TRUE(create("nexthour", "10.0.0.1"));
}

}  // namespace
}  // namespace gameserver::test
