#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "server/Http.h"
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

// Drop closes the connection without doing the call; StoredDrop does the call (a write is stored) and then
// closes the connection instead of answering; Hold stops the server answering, as a stopped process does:
// this call and every one after it wait until releaseHeld, then go on in the order they came.
enum class FailureKind { Fault, Http500, Delay, Drop, StoredDrop, Hold };

struct Failure {
    FailureKind kind = FailureKind::Fault;
    int delayMs = 0;
};

struct GatewayRequest {
    std::span<const std::byte> body;
    std::string cookieToken;  // the session cookie's value, if any
    std::string remote;       // the peer's numeric address
};

struct GatewayReply {
    int status = 200;
    std::string contentType = "application/x-amf";
    std::string body;
    std::string sessionToken;  // a session opened by this call, for the cookie
    bool drop = false;         // close the connection without a whole answer
};

struct Method;
struct Reply;
struct CallInput;

using GatewayAnswer = std::function<void(GatewayReply)>;

// The AMF remoting endpoint: one call per request, dispatched through the method table, each call one
// transaction on a connection of its own. Reads run side by side on the caller's thread. Writes go to
// one writer thread, which writes the writes waiting at that moment in one transaction with one commit,
// so that no caller's thread waits for another's write.
class Gateway {
public:
    // A remoting request is decoded within the HTTP side's default body limit.
    static constexpr std::size_t kMaxBodyBytes = HttpLimits{}.maxBodyBytes;
    static constexpr const char* kSessionHeader = "mbSession";
    static constexpr const char* kSessionCookie = "mb_session";
    static constexpr std::size_t kMaxBatch = 64;

    Gateway(StorePool& stores, ServerClock& clock, LogSink log);
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    // Answers a call through `answer`: a read or a refusal before this returns, a write from the writer
    // thread once it is committed.
    void handle(const GatewayRequest& request, GatewayAnswer answer);
    // The same, waiting for the answer.
    GatewayReply handle(const GatewayRequest& request);

    // The next `count` calls of `method` ("*" for any) fail this way.
    void injectFailure(const std::string& method, Failure failure, int count);
    void clearFailures();
    // Ends every injected delay, under way or still to come, so a test holds a reply as long as it needs.
    void releaseDelays();
    // Lets every held call go on and returns how many there were, once each has been handed on (a write to
    // the writer, before any later call's; a read answered). With `forGood` calls are never held again,
    // and nothing is waited for (the server stops).
    int releaseHeld(bool forGood = false);
    int heldCalls();
    // Forgets what it knew of the stored ranking week and the settings (after a reset).
    void forget();
    // The settings are read again at the next call (another program's change shows within kSettingsFor).
    void forgetSettings();
    static constexpr std::chrono::milliseconds kSettingsFor{1000};

private:
    struct Prepared;
    struct PendingWrite;

    // The next injected failure of the method, and how many releases of delays came before its injection.
    std::optional<Failure> takeFailure(const std::string& method, std::uint64_t& releasesBefore);
    Reply read(const Method& spec, CallInput& input);
    void writes();
    void answers();
    void writeBatch(std::vector<std::unique_ptr<PendingWrite>>& batch);
    GatewayReply finish(const Prepared& call, const Reply& reply);
    // Starts the ranking week of nowMs when it is not the stored one; returns that week.
    std::int64_t applyWeeklyReset(Store& store, const Settings& settings, std::int64_t nowMs);
    std::shared_ptr<const Settings> currentSettings(Store& store);
    void logLine(const std::string& line);
    // Logs a call's failure in the store and answers it with SERVER.
    Reply serverFault(const std::string& target, const std::exception& e);

    StorePool& stores_;
    ServerClock& clock_;
    LogSink log_;
    // The ranking week last seen stored; a call in another week takes a write to start it.
    std::atomic<std::int64_t> knownWeek_;
    std::mutex failuresMutex_;
    // Each failure with the count of releases at its injection: a release lets go of the delays injected
    // before it, whether their calls have come yet or not.
    std::map<std::string, std::deque<std::pair<Failure, std::uint64_t>>> failures_;
    std::condition_variable delaysReleased_;
    std::uint64_t delayReleases_ = 0;
    std::mutex holdMutex_;
    std::condition_variable holdReleased_;
    bool holding_ = false;
    int held_ = 0;
    std::uint64_t nextTicket_ = 0;  // the order in which held calls came
    std::uint64_t nowServing_ = 0;  // the held call whose turn it is once released
    bool neverHold_ = false;

    std::mutex settingsMutex_;
    std::shared_ptr<const Settings> settings_;
    std::chrono::steady_clock::time_point settingsRead_;

    std::mutex writesMutex_;
    std::condition_variable writesWaiting_;
    std::vector<std::unique_ptr<PendingWrite>> pendingWrites_;
    bool stopping_ = false;
    std::thread writer_;
    // Committed writes waiting for their answers.
    std::mutex answersMutex_;
    std::condition_variable answersWaiting_;
    std::vector<std::unique_ptr<PendingWrite>> written_;
    bool writerDone_ = false;
    std::thread answerer_;
};

}  // namespace gameserver
