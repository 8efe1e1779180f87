#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/Gateway.h"
#include "server/Http.h"
#include "server/Store.h"

namespace gameserver {

struct ServerOptions {
    std::string dbPath;
    std::string bindAddress = "127.0.0.1";
    int port = 0;  // 0: any free port
    // The control endpoints under /test/ for tests; answered only to loopback peers.
    bool testInterface = false;
    Durability durability = Durability::Normal;
    HttpLimits http;
    LogSink log;
};

// The game server: the gateway at /php/service.php over HTTP.
class GameServer {
public:
    static constexpr const char* kGatewayPath = "/php/service.php";

    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and starts serving; throws std::runtime_error when the address cannot be bound.
    void start();
    void stop();
    int port() const { return http_.port(); }
    std::size_t openConnections() const { return http_.openConnections(); }
    std::size_t idleConnections() const { return http_.idleConnections(); }
    std::string gatewayUrl() const;

    // The test interface, also reachable in process.
    void reset();
    void setClockOffsetMs(std::int64_t ms) { clock_.setOffsetMs(ms); }
    std::int64_t clockOffsetMs() const { return clock_.offsetMs(); }
    std::int64_t nowMs() const { return clock_.nowMs(); }
    // Writes a stored field or a setting without the checks of the gateway; false for an unknown player or
    // key.
    bool setField(const std::string& name, const std::string& key, const std::string& value);
    void setSetting(const std::string& key, const std::string& value);
    void addCoupon(const std::string& code, bool failsToRecord = false);
    // The uid of the player who redeemed the code; nothing while it is unused.
    std::optional<std::int64_t> couponUser(const std::string& code);
    void injectFailure(const std::string& method, Failure failure, int count = 1);
    void releaseDelays() { gateway_.releaseDelays(); }
    // Held calls (FailureKind::Hold) go on; returns how many were held.
    int releaseHeld() { return gateway_.releaseHeld(); }
    int heldCalls() { return gateway_.heldCalls(); }
    std::optional<PlayerRow> player(const std::string& name);
    Gateway& gateway() { return gateway_; }

private:
    HttpReply route(const HttpRequest& request);
    HttpReply testRoute(const HttpRequest& request);

    ServerOptions options_;
    ServerClock clock_;
    StorePool stores_;
    Gateway gateway_;
    HttpServer http_;
};

}  // namespace gameserver
