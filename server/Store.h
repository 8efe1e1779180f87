#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Database.h"
#include "server/Fields.h"

namespace gameserver {

// A player's stored values by field key.
using PlayerRow = std::map<std::string, std::string, std::less<>>;

// Server settings, kept in the database so that the admin commands change a running server.
struct Settings {
    std::string version = "1646";
    std::string youtube;       // promotional video id; empty = none
    bool clientBinds = false;  // true: an unbound account is left for the client's own binding write
    std::string startCoin = "3000";
    bool weeklyReset = false;  // best scores start again at every ranking week end
    int timezoneMinutes = 0;   // the time zone of the ranking week's end
};

enum class CouponState { Unknown, Used, Free, FailsToRecord };

// The tables behind the remote methods. Not thread-safe: the gateway serialises its calls.
class Store {
public:
    explicit Store(const std::string& path);
    Database& db() { return db_; }

    Settings settings();
    std::optional<std::string> setting(std::string_view key);
    void setSetting(std::string_view key, std::string_view value);

    std::optional<std::int64_t> uidByName(std::string_view name);
    bool exists(std::int64_t uid);
    std::optional<PlayerRow> player(std::int64_t uid);
    void write(std::int64_t uid, const Field& field, std::string_view value);
    void setScoreTime(std::int64_t uid, std::int64_t ms);
    std::int64_t create(std::string_view name, std::string_view deviceId, std::string_view code,
                        std::string_view startCoin, std::int64_t nowMs);
    // Appends "-" + message to the receiver's inbox in one statement; false when the inbox is full.
    bool appendGift(std::int64_t uid, std::string_view message);
    // Replaces a prefix of the inbox with "0" when the inbox still starts with it.
    void removeGiftPrefix(std::int64_t uid, std::string_view readText);

    std::vector<std::pair<std::string, std::string>> top100();
    void resetScores();

    std::optional<std::int64_t> lastLifeGift(std::int64_t sender, std::int64_t receiver);
    void recordLifeGift(std::int64_t sender, std::int64_t receiver, std::int64_t ms);

    void addCoupon(std::string_view code, bool failsToRecord);
    CouponState coupon(std::string_view code);
    void useCoupon(std::string_view code, std::int64_t uid, std::int64_t ms);

    // Empties every table and restores the default settings.
    void reset();

    static constexpr std::size_t kMaxGiftBytes = 64 * 1024;

private:
    void createSchema();
    void defaultSettings(bool overwrite);

    Database db_;
};

int localTimezoneMinutes();

}  // namespace gameserver
