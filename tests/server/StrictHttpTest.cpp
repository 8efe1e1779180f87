// What a strict HTTP edge refuses, and closes the connection after: framing that two servers could read
// in two ways; and a web page's request to the test interface.
#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "server/load/Crowd.h"
#include "server/load/GatewayClient.h"

namespace gameserver::test {
namespace {

using load::Endpoint;
using load::HttpConnection;

class StrictHttpTest : public ServerTest {
protected:
    Endpoint endpoint() const { return Endpoint{"127.0.0.1", server_->port(), GameServer::kGatewayPath}; }
};

// Each request is followed, in the same write, by a well-formed one that a lenient server would answer
// as a second request: a smuggled request never is.
TEST_F(StrictHttpTest, LooseFramingIsRefusedAndTheConnectionClosed) {
    std::string follower = HttpConnection(endpoint())
                               .postRequest(GameServer::kGatewayPath, load::encodeCall("getTop100", 1, {""}));
    for (const auto& [what, request] : load::looseFramings(endpoint())) {
        HttpConnection c(endpoint(), "127.0.0.2");
        ASSERT_TRUE(c.open()) << c.error();
        ASSERT_TRUE(c.write(request + follower));
        auto r = c.read(10000);
        ASSERT_TRUE(r) << what << ": " << c.error();
        EXPECT_EQ(r->status, 400) << what;
        EXPECT_EQ(r->header("connection"), "close") << what;
        c.finishWriting();
        EXPECT_FALSE(c.read(10000)) << what << ": a second answer";
        EXPECT_TRUE(c.closedByPeer(10000)) << what;
    }
    // The same bodies framed with CRLFs go through, chunked or not, one after the other on one connection.
    std::string call = load::encodeCall("getTop100", 1, {""});
    char size[16];
    std::snprintf(size, sizeof size, "%zx", call.size());
    std::string head = "POST " + std::string(GameServer::kGatewayPath) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    HttpConnection c(endpoint(), "127.0.0.2");
    for (const std::string& request :
         {head + "Transfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + call +
              "\r\n0\r\nX-Trailer: 1\r\n\r\n",
          head + "Content-Length: " + std::to_string(call.size()) + "\r\n\r\n" + call}) {
        auto r = c.send(request);
        ASSERT_TRUE(r) << c.error();
        EXPECT_EQ(r->status, 200) << request.substr(0, 80);
    }
}

TEST_F(StrictHttpTest, APeerThatAsksFirstIsToldToSendItsBody) {
    std::string call = load::encodeCall("getTop100", 1, {""});
    HttpConnection c(endpoint(), "127.0.0.2");
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.write("POST " + std::string(GameServer::kGatewayPath) +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: " +
                        std::to_string(call.size()) + "\r\n\r\n"));
    auto go = c.read(10000);
    ASSERT_TRUE(go) << c.error();
    EXPECT_EQ(go->status, 100);
    ASSERT_TRUE(c.write(call));
    auto r = c.read(10000);
    ASSERT_TRUE(r) << c.error();
    EXPECT_EQ(r->status, 200);

    // One whose body is too large is told so before it sends a byte of it.
    ASSERT_TRUE(
        c.write("POST " + std::string(GameServer::kGatewayPath) +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: 2000000\r\n\r\n"));
    auto refused = c.read(10000);
    ASSERT_TRUE(refused) << c.error();
    EXPECT_EQ(refused->status, 413);
}

// A "simple" request from any web page the local user opens reaches a loopback server too; only JSON
// from this machine's own pages, or from no page, is taken.
TEST_F(StrictHttpTest, TheTestInterfaceTakesJsonFromNoPageOrALoopbackOne) {
    player("kim");
    const struct {
        const char* contentType;
        const char* origin;  // "" for none
        int status;
    } cases[] = {
        {"text/plain", "http://pages.example", 403},
        {"application/json", "http://pages.example", 403},
        {"application/json", "null", 403},
        {"application/json", "http://127.0.0.1.pages.example", 403},
        {"application/json", "http://localhost.pages.example:80", 403},
        {"text/plain", "", 415},
        {"application/x-www-form-urlencoded", "", 415},
        {"multipart/form-data; boundary=x", "http://127.0.0.1:8080", 415},
        {"application/jsonp", "", 415},
        {"application/json", "", 200},
        {"Application/JSON; charset=utf-8", "http://127.0.0.1:8080", 200},
        {"application/json", "http://localhost", 200},
        {"application/json", "https://[::1]:3000", 200},
    };
    for (const auto& c : cases) {
        HttpConnection http(endpoint());
        std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", c.contentType}};
        if (*c.origin) headers.emplace_back("Origin", c.origin);
        auto r = http.post("/test/player", R"({"name":"kim"})", headers);
        ASSERT_TRUE(r) << http.error();
        EXPECT_EQ(r->status, c.status) << c.contentType << " from " << c.origin << ": " << r->body;
    }
    HttpConnection http(endpoint());
    auto wiped =
        http.post("/test/reset", "{}", {{"Content-Type", "text/plain"}, {"Origin", "http://pages.example"}});
    ASSERT_TRUE(wiped);
    EXPECT_EQ(wiped->status, 403);
    EXPECT_NE(field("kim", "uid"), "<no player>") << "the cross-site reset did nothing";
}

}  // namespace
}  // namespace gameserver::test
