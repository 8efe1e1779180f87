#pragma once

// A game server on a free loopback port with a fresh database, and a small remoting client that
// encodes each call with the codec and posts it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Remoting.h"
#include "server/GameServer.h"

namespace gameserver::test {

namespace amf = engine::amf;

struct Answer {
    int status = 0;      // HTTP status; 0 when the exchange failed
    bool fault = false;  // an onStatus reply
    amf::Value body;     // the result or the fault record
    amf::Packet packet;  // the whole reply
    std::string text;    // the body of a non-AMF answer
    std::string get(std::string_view key) const;
    std::string faultCode() const { return get("code"); }
};

class TestClient {
public:
    enum class SessionBy { Cookie, Header };
    TestClient(int port, amf::Encoding encoding = amf::Encoding::Amf3, SessionBy by = SessionBy::Cookie);

    Answer call(const std::string& method, std::vector<amf::Value> args);
    // Posts raw bytes to the gateway.
    Answer post(const std::string& bytes);
    void forgetSession();

private:
    int port_;
    amf::Encoding encoding_;
    SessionBy by_;
    int next_ = 1;
    std::string cookie_;
    std::optional<amf::Header> sessionHeader_;
};

// Text of a list of text values.
amf::Value texts(std::initializer_list<const char*> items);
std::string textOf(const amf::Value* v);

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TestClient client(amf::Encoding encoding = amf::Encoding::Amf3) {
        return TestClient(server_->port(), encoding);
    }
    // Creates the account on `device` and logs in; returns the client holding the session.
    TestClient player(const std::string& name, const std::string& device = "dev-",
                      amf::Encoding encoding = amf::Encoding::Amf3);
    std::string uidOf(const std::string& name);
    std::string field(const std::string& name, const std::string& key);
    std::vector<std::string> logLines();

    std::filesystem::path dir_;
    std::unique_ptr<GameServer> server_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace gameserver::test
