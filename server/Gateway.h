#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>

#include "server/Sessions.h"
#include "server/Store.h"

namespace gameserver {

// The server's clock: the system's UTC time plus an offset that the test interface moves.
class ServerClock {
public:
    std::int64_t nowMs() const;
    void setOffsetMs(std::int64_t ms) { offset_ = ms; }
    std::int64_t offsetMs() const { return offset_; }

private:
    std::atomic<std::int64_t> offset_{0};
};

enum class FailureKind { Fault, Http500, Delay, Drop };

struct Failure {
    FailureKind kind = FailureKind::Fault;
    int delayMs = 0;
};

using LogSink = std::function<void(const std::string&)>;

struct GatewayRequest {
    std::span<const std::byte> body;
    std::string cookieToken;  // the session cookie's value, if any
    std::string remote;       // the peer's address, for the log
};

struct GatewayReply {
    int status = 200;
    std::string contentType = "application/x-amf";
    std::string body;
    std::string sessionToken;  // a session opened by this call, for the cookie
    bool drop = false;         // close the connection without a whole answer
};

// The AMF remoting endpoint: one call per request, dispatched through the method table, each call one
// transaction on the store.
class Gateway {
public:
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;
    static constexpr const char* kSessionHeader = "mbSession";
    static constexpr const char* kSessionCookie = "mb_session";

    Gateway(Store& store, ServerClock& clock, LogSink log);

    GatewayReply handle(const GatewayRequest& request);

    // The next `count` calls of `method` ("*" for any) fail this way.
    void injectFailure(const std::string& method, Failure failure, int count);
    void clearFailures();

    Sessions& sessions() { return sessions_; }
    // Held around every use of the store, by calls and by the test interface.
    std::mutex& storeMutex() { return storeMutex_; }

private:
    std::optional<Failure> takeFailure(const std::string& method);
    void applyWeeklyReset(const Settings& settings, std::int64_t nowMs);
    void logLine(const std::string& line);

    Store& store_;
    ServerClock& clock_;
    LogSink log_;
    Sessions sessions_;
    std::mutex storeMutex_;
    std::mutex failuresMutex_;
    std::map<std::string, std::deque<Failure>> failures_;
};

}  // namespace gameserver
