#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "server/Database.h"
#include "server/Fields.h"
#include "server/Sessions.h"

namespace gameserver {

// A player's stored values by field key.
using PlayerRow = std::map<std::string, std::string, std::less<>>;

// Server settings, kept in the database so that the admin commands change a running server.
struct Settings {
    std::string version = "1646";
    std::string youtube;       // promotional video id; empty = none
    bool clientBinds = false;  // true: an unbound account is left for the client's own binding write
    std::string startCoin = "3000";
    bool weeklyReset = false;     // best scores start again at every ranking week end
    int timezoneMinutes = 0;      // the time zone of the ranking week's end
    int signupsPerPeerHour = 20;  // new accounts from one network address in an hour
};

enum class CouponState { Unknown, Used, Free, FailsToRecord };

// The game a player last started, as the server saw it start, and which of its results were written.
struct Settlement {
    std::optional<std::int64_t> openedAt;  // none: no game was started since the last reset
    bool scoreTaken = false;
    bool xpTaken = false;
    bool clearsTaken = false;
    // When experience was last written outside a settlement (a game that ended before it began).
    std::optional<std::int64_t> spareXpAt;
};

// A window of the rise rates: its length and the most its rises may add up to.
struct RiseWindow {
    std::int64_t ms;
    std::int64_t most;
};

// Unknown coupon codes tried by a player or from a network.
struct Guesses {
    std::int64_t windowFrom = 0;  // the start of the minute being counted
    std::int64_t misses = 0;      // unknown codes in it
    std::int64_t strikes = 0;     // the limit reached, counted, for the growing delay
    std::int64_t blockedUntil = 0;
    std::int64_t lastMiss = 0;
};

// The part of an inbox that messages of one kind may hold.
struct InboxShare {
    std::int64_t messages;
    std::int64_t bytes;
};

// The tables behind the remote methods, on one connection. Not thread-safe: a StorePool lends each
// connection to one call at a time.
class Store {
public:
    // Opens the database and brings its schema up to date.
    explicit Store(const std::string& path, Durability durability = Durability::Normal);
    // A further connection to a database whose schema another Store has prepared.
    struct Existing {};
    Store(const std::string& path, Durability durability, Existing);
    Database& db() { return db_; }

    Settings settings();
    std::optional<std::string> setting(std::string_view key);
    void setSetting(std::string_view key, std::string_view value);

    std::optional<std::int64_t> uidByName(std::string_view name);
    // True when a player has this name, or one that looks the same or differs only in normalisation.
    bool nameTaken(std::string_view name);
    bool exists(std::int64_t uid);
    std::optional<PlayerRow> player(std::int64_t uid, std::int64_t* giftSequence = nullptr);
    // Only the stored fields among `keys`.
    std::optional<PlayerRow> fieldsOf(std::int64_t uid, const std::vector<std::string_view>& keys);
    void write(std::int64_t uid, const Field& field, std::string_view value);
    void setScoreTime(std::int64_t uid, std::int64_t ms);
    // `peer` is the network the account was made from.
    std::int64_t create(std::string_view name, std::string_view deviceId, std::string_view code,
                        std::string_view startCoin, std::int64_t nowMs, std::string_view peer = {});
    // Accounts created on a device, or from a network, since a moment; they count against its limit.
    std::int64_t accountsOfDeviceSince(std::string_view deviceId, std::int64_t sinceMs);
    std::int64_t accountsOfPeerSince(std::string_view peer, std::int64_t sinceMs);

    // Appends "-" + message to the receiver's inbox in one statement; false when the inbox is full. Each
    // message appended counts one up the inbox's sequence number. A message from a stranger (not one of
    // the receiver's friends) is also refused once the strangers' messages still held fill their share.
    bool appendGift(std::int64_t uid, std::string_view message, const InboxShare* stranger = nullptr);
    // The sequence number of the newest message the inbox ever received (0: none).
    std::int64_t giftSequence(std::int64_t uid);
    // Removes the messages up to sequence number `seen` that are still in the inbox; later ones stay.
    void removeGiftsUpTo(std::int64_t uid, std::int64_t seen);
    // True while the receiver's inbox still holds a message of this type from this sender name.
    bool inboxHolds(std::int64_t uid, std::string_view type, std::string_view senderName);

    std::vector<std::pair<std::string, std::string>> top100();
    void resetScores();

    std::optional<std::int64_t> lastLifeGift(std::int64_t sender, std::int64_t receiver);
    void recordLifeGift(std::int64_t sender, std::int64_t receiver, std::int64_t ms);

    // The player a sender named as first recommender, once ever.
    std::optional<std::int64_t> firstRecommenderOf(std::int64_t sender);
    void recordFirstRecommender(std::int64_t sender, std::int64_t receiver, std::int64_t ms);
    // Players who named this one as their first recommender, those made from one network or on one
    // device counted once.
    std::int64_t distinctInvitees(std::int64_t uid, std::string_view name);

    void addCoupon(std::string_view code, bool failsToRecord);
    CouponState coupon(std::string_view code);
    // The player who redeemed the code; nothing while it is unused or unknown.
    std::optional<std::int64_t> couponUser(std::string_view code);
    void useCoupon(std::string_view code, std::int64_t uid, std::int64_t ms);

    // Sessions by the hash of their token. A new one ends the player's oldest beyond the cap, and
    // sessions idle past their expiry.
    void openSession(const Session& session, std::int64_t nowMs);
    // The live session of a token hash; nullopt when unknown or idle too long.
    std::optional<Session> session(std::string_view tokenHash, std::int64_t nowMs);
    void touchSession(std::string_view tokenHash, std::int64_t nowMs);
    void setGiftSeen(std::string_view tokenHash, std::int64_t seen);
    void endSessionsOfOtherDevices(std::int64_t uid, std::string_view deviceId);

    Settlement settlement(std::int64_t uid);
    void saveSettlement(std::int64_t uid, const Settlement& settlement);

    // Adds a rise of a currency to the player's two windows; false, adding nothing, when either sum
    // would pass its window's most.
    bool chargeRise(std::int64_t uid, std::string_view currency, std::int64_t amount, std::int64_t nowMs,
                    const RiseWindow& brief, const RiseWindow& hour);

    // Keyed "player <uid>" or "network <peer>".
    Guesses guesses(std::string_view who);
    void saveGuesses(std::string_view who, const Guesses& guesses);

    // Empties every table and restores the default settings.
    void reset();

    static constexpr std::size_t kMaxGiftBytes = 64 * 1024;

private:
    void createSchema();
    void defaultSettings(bool overwrite);

    Database db_;
};

// Connections to one database, each lent to one call at a time, so that reads run side by side. Writers
// take turns here, before SQLite, so that none of them waits in SQLite's sleeping busy handler. The
// write-ahead log is copied back into the database by a thread of its own, so that no call waits for
// the disk flushes of a checkpoint.
class StorePool {
public:
    explicit StorePool(std::string path, Durability durability = Durability::Normal);
    ~StorePool();
    StorePool(const StorePool&) = delete;
    StorePool& operator=(const StorePool&) = delete;

    class Lease {
    public:
        Lease(StorePool& pool, std::unique_ptr<Store> store, std::unique_lock<std::mutex> writer);
        Lease(Lease&&) = default;
        ~Lease();
        Store& operator*() { return *store_; }
        Store* operator->() { return store_.get(); }

    private:
        StorePool* pool_;
        std::unique_ptr<Store> store_;
        std::unique_lock<std::mutex> writer_;
    };

    // A connection; for a write, also the writers' turn until the lease ends.
    Lease lease(TransactionKind kind);

    // Pages in the log after which the checkpointer is woken.
    static constexpr int kCheckpointPages = 1000;

private:
    std::unique_ptr<Store> open();
    void checkpoints();

    std::string path_;
    Durability durability_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Store>> idle_;
    std::mutex writer_;

    std::function<void()> wake_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    bool logFull_ = false;
    bool stopping_ = false;
    std::thread checkpointer_;
};

int localTimezoneMinutes();

}  // namespace gameserver
