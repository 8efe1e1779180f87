#pragma once

// A game server on a free loopback port with a fresh database, and a client that calls it through
// engine/net's NetConnection (or, to look at the wire itself, posts packets encoded with the codec).

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/NetConnection.h"
#include "engine/net/Remoting.h"
#include "server/GameServer.h"

namespace gameserver::test {

namespace amf = engine::amf;

struct Answer {
    int status = 0;                         // HTTP status (200 for a remoting answer); 0: the exchange failed
    bool fault = false;                     // an onStatus reply
    amf::Value body;                        // the result or the fault record
    amf::Packet packet;                     // the whole reply (raw transports only)
    std::string text;                       // the body of a non-AMF answer (raw transports only)
    std::optional<engine::NetEvent> event;  // the connection event that failed the call
    std::string get(std::string_view key) const;
    std::string faultCode() const { return get("code"); }
};

class TestClient {
public:
    enum class Transport {
        NetConnection,  // the game's client layer: cookies and persistent headers as it keeps them
        RawCookie,      // our own packets over httplib, the session by cookie
        RawHeader,      // our own packets, the session by the persistent AMF header
    };
    TestClient(int port, amf::Encoding encoding = amf::Encoding::Amf3,
               Transport transport = Transport::NetConnection);

    Answer call(const std::string& method, std::vector<amf::Value> args);
    // Posts raw bytes to the gateway.
    Answer post(const std::string& bytes);
    // Raw transports: the session held, and the same session against a server on another port.
    std::string sessionToken() const;
    void setPort(int port) { port_ = port; }

private:
    Answer callRaw(const std::string& method, std::vector<amf::Value> args);
    Answer callNet(const std::string& method, std::vector<amf::Value> args);

    int port_;
    amf::Encoding encoding_;
    Transport transport_;
    std::unique_ptr<engine::NetConnection> net_;
    int next_ = 1;
    std::string cookie_;
    std::optional<amf::Header> sessionHeader_;
};

// A peer at a network address of its own, calling straight into the gateway (no HTTP), with the session
// its last login or sign-up opened.
class PeerClient {
public:
    PeerClient(std::function<Gateway&()> gateway, std::string remote)
        : gateway_(std::move(gateway)), remote_(std::move(remote)) {}
    Answer call(const std::string& method, std::vector<amf::Value> args);
    // Creates the account and keeps its session; the error code of the answer ("0": made).
    std::string signUp(const std::string& name, const std::string& device);
    const std::string& uid() const { return uid_; }

private:
    std::function<Gateway&()> gateway_;
    std::string remote_;
    std::string token_;
    std::string uid_;
};

// True once `done` holds, false when it has not within `ms` (a generous bound on a real wait, not a
// timing).
bool within(int ms, const std::function<bool()>& done);

// Text of a list of text values.
amf::Value texts(std::initializer_list<const char*> items);
std::string textOf(const amf::Value* v);

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets a test set the server's limits before it starts.
    virtual void configure(ServerOptions&) {}
    // Stops the server and starts another on the same database, on a new port, its clock where it was.
    void restart();
    // A peer at its own network address, straight into the gateway of the server running now.
    PeerClient peer(const std::string& remote) {
        return PeerClient([this]() -> Gateway& { return server_->gateway(); }, remote);
    }

    TestClient client(amf::Encoding encoding = amf::Encoding::Amf3,
                      TestClient::Transport transport = TestClient::Transport::NetConnection) {
        return TestClient(server_->port(), encoding, transport);
    }
    // Creates the account on `device` and logs in; returns the client holding the session.
    TestClient player(const std::string& name, const std::string& device = "dev-",
                      TestClient::Transport transport = TestClient::Transport::NetConnection);
    std::string uidOf(const std::string& name);
    // The start of a game on the server: the life write that takes one of the stored lives.
    void startGame(TestClient& c, const std::string& name);
    std::string field(const std::string& name, const std::string& key);
    std::vector<std::string> logLines();

    std::filesystem::path dir_;
    ServerOptions options_;
    std::unique_ptr<GameServer> server_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace gameserver::test
