#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/AmfConnector.h"
#include "DataDB/amf/AmfData.h"
#include "DataDB/amf/AmfGateway.h"
#include "DataDB/amf/CallFailure.h"
#include "DataDB/amf/ServerValue.h"

namespace engine {
class Clock;
}

// The one first-in-first-out queue of server calls, with at most one call in flight.
//
// Outages are normal here. A failure is a refusal (the server said no) or a transport failure (no
// usable answer). A call refused because its session is gone is sent again once after a silent login,
// the calls behind it waiting. Once a session is open, what the device still owes the server (the
// `owed` hook) goes out ahead of the next call; when that fails in transport, the call it went ahead
// of fails with it, unsent, so that nothing written later overtakes it. A call that gets no answer
// within WAIT_MS of the runtime's clock, or that a waiting screen gives up on, is ended by the
// transport, and every call waiting behind it fails with it.
class AmfManager {
public:
    using ResultCallback = std::function<void(const ServerValue& reply)>;
    using ErrorCallback = std::function<void(const ServerValue& first, const ServerValue& second)>;
    // Stores the keys of a field read's reply in the player-data cache; `sequence` is the request's.
    using CacheReply = std::function<void(const ServerValue& reply, std::uint64_t sequence)>;

    struct Entry {
        AmfData data;
        ResultCallback result;
        ErrorCallback error;
        std::uint64_t sequence = 0;
        bool owed = false;     // sent ahead of the queue for what the device owes
        bool relogin = false;  // the silent login of a call whose session was gone
        bool retried = false;  // sent again after a silent login
    };

    // What the queue asks of the player data around the session.
    struct SessionHooks {
        // The login that opens a session again for the stored player; nothing when there is none.
        std::function<std::optional<AmfData>()> relogin;
        // The calls owed, each marked as under way by the hook; sent ahead of the next call.
        std::function<std::vector<Entry>()> owed;
        std::function<bool()> hasOwed;
        // A login opened a session; its reply is in the cache.
        std::function<void(const ServerValue& reply)> loggedIn;
    };

    // How long a call may go unanswered before the transport ends it: the one wait of the game.
    static constexpr std::int64_t WAIT_MS = AmfConfig::WAIT_MS;
    // With nothing in the queue, what is owed is tried again this often while a session is open.
    static constexpr std::int64_t RETRY_MS = 5000;
    // Under a clock that moves only when told (a headless run), the runtime's time says nothing of the
    // server: a call is ended only once it has also gone unanswered through this many waits of
    // GRACE_WAIT_MS of real time.
    static constexpr int GRACE_WAITS = 20;
    static constexpr int GRACE_WAIT_MS = 100;

    explicit AmfManager(CacheReply cacheReply = {}, std::unique_ptr<AmfGateway> gateway = nullptr);

    // Queues a call and sends it when it reaches the head; returns the request's sequence number,
    // which grows by one with every call queued.
    std::uint64_t addCall(AmfData data, ResultCallback result = {}, ErrorCallback error = {});
    void testCreateUser(const std::string& name, const std::string& code, ResultCallback result,
                        ErrorCallback error);
    void getFriendBeta(const std::string& uids, ResultCallback result, ErrorCallback error = {});
    void requestFriendNames(const std::string& uids, ResultCallback result);

    // Delivers replies and failures and ends a call unanswered for too long; register it with the main loop.
    void poll();
    // The runtime's clock, which measures the wait; without one no call is ended for its wait.
    void useClock(std::shared_ptr<const engine::Clock> clock) { clock_ = std::move(clock); }
    void useSessionHooks(SessionHooks hooks) { hooks_ = std::move(hooks); }

    // A waiting screen gives up: at the next poll the call in flight is ended and the calls waiting
    // behind it fail. Withdrawn once the screen waits no longer.
    void giveUp() { giveUpWanted_ = true; }
    void withdrawGiveUp() { giveUpWanted_ = false; }
    bool givingUp() const { return giveUpWanted_; }

    // The failure being reported to an error callback, while that callback runs.
    const CallFailure& lastFailure() const { return lastFailure_; }
    bool sessionOpen() const { return sessionOpen_; }

    static bool isCachedType(const std::string& type);
    static bool isLogin(const std::string& type) { return type == "getUserAllData" || type == "create"; }
    // A login reply that opened a session: the account is this device's (or free to bind), or was made.
    static bool opensSession(const AmfData& call, const ServerValue& reply);

    std::deque<Entry> stack;  // the head is the call in flight
    bool progress = false;
    std::unique_ptr<AmfConnector> connector;

private:
    void execute();
    void send();
    void recieveData(const ServerValue& reply);
    void errorHandller(const ServerValue& first, const ServerValue& second, const CallFailure& failure);
    bool reloginFor(Entry& head, const ServerValue& first, const ServerValue& second,
                    const CallFailure& failure);
    // Fails the head, sent or not, with the failure given; what it owed stays owed.
    void failHead(const ServerValue& first, const ServerValue& second, const CallFailure& failure);
    // Tells a call that has left the queue of its failure, which lastFailure() gives meanwhile.
    void report(const Entry& entry, const ServerValue& first, const ServerValue& second,
                const CallFailure& failure);
    void afterOwedFailed(const ServerValue& first, const ServerValue& second, const CallFailure& failure);
    // What is owed, at the end of the queue.
    void queueOwed();
    // What the owed hook gives, marked as calls of the queue's own, in its order.
    std::vector<Entry> takeOwed();
    void abandon();
    std::int64_t now() const;
    Entry takeHead();
    void goOnAfter(const std::function<void()>& callback);

    CacheReply cacheReply_;
    SessionHooks hooks_;
    std::shared_ptr<const engine::Clock> clock_;
    std::uint64_t nextSequence_ = 1;
    // The calls the queue makes of itself (what is owed, a silent login) count apart, so the sequence
    // of the calls queued stays unbroken.
    std::uint64_t ownSequence_ = std::uint64_t{1} << 62;
    bool sessionOpen_ = false;
    bool giveUpWanted_ = false;
    bool abandoning_ = false;
    std::uint64_t sentSequence_ = 0;
    std::int64_t sentAtMs_ = 0;
    CallFailure lastFailure_;
};
