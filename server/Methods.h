#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/AmfValue.h"
#include "server/Sessions.h"
#include "server/Store.h"

namespace gameserver {

struct Fault {
    std::string code;
    std::string description;
};

// What one remote call sees: its checked arguments, its session and the store inside the call's transaction.
struct Call {
    Store& store;
    std::string peer;  // the network the call came from (see peerNetwork)
    const Settings& settings;
    std::int64_t nowMs = 0;
    std::vector<std::string> args;    // the text arguments, in order
    std::vector<std::string> values;  // the list argument, when the method has one
    std::optional<Session> session;
    std::string newToken;  // set by a method that opens a session
    std::int64_t uid = 0;  // the player the call acted for, for the log
};

struct Reply {
    engine::amf::Value result;
    std::optional<Fault> fault;
};

Reply fault(std::string code, std::string description);

enum class ArgKind { Text, TextList };

struct ArgSpec {
    std::string_view name;
    ArgKind kind = ArgKind::Text;
    std::size_t maxBytes = 64;  // of the text, or of each item of a list
    bool allowEmpty = false;
    std::size_t maxItems = 0;  // of a list
};

using Handler = Reply (*)(Call&);

// How a method touches the store: reads run side by side on their own snapshots; writes take turns.
enum class Access {
    Read,
    Write,
    ReadMostly,  // run as a read, and again as a write when it turns out to need one
};

// A limit a method enforces, named for the table and the log.
struct Limit {
    std::string_view what;
    std::int64_t value;
};

// One remote method of the gateway. The table drives the dispatcher: arguments are checked against it
// before any storage is touched.
struct Method {
    std::string_view name;
    std::vector<ArgSpec> args;
    bool needsSession;
    Handler handler;
    Access access;
    std::vector<Limit> limits;
};

// The plausible-write limits. The protocol writes absolute values, so a write is refused only when no
// flow of the game can produce it: each rise below is the largest single credit the game makes.
namespace limits {
// The largest coin pack, 210,000 coins for 150 diamonds; every other credit is smaller (an invitation
// bonus 10,000, the daily bonus 5,000, a life sent 100, a game's coins far below).
constexpr std::int64_t kCoinRise = 210000;
// The largest diamond credit is the shop's 450 pack, credited in full; every other credit counts 400
// at most, and coupons give 50, a first recommender 20, the daily bonus 2, a level-up 1.
constexpr std::int64_t kCashRise = 450;
// The largest life pack, 999 lives; the daily bonus gives 10, a level-up 5, a life gift 1.
constexpr std::int64_t kLivesRise = 999;
// A pet is bought at level 1 or raised one level, one pet per write.
constexpr std::int64_t kPetRise = 1;
// The block-power and bonus-time upgrades rise one level per purchase, up to kUpgradeLevelMax.
constexpr std::int64_t kUpgradeRise = 1;
// The invitation reward needs ten players who named this one as their first recommender, accounts
// made from one network or on one device counting once.
constexpr std::int64_t kInviteesForReward = 10;
// Life gifts: one per friend per hour.
constexpr std::int64_t kLifeCooldownMs = 60LL * 60 * 1000;
// New accounts per device per hour (per network: the setting signups_per_peer_hour).
constexpr std::int64_t kAccountsPerDeviceHour = 5;
constexpr std::int64_t kSignupWindowMs = 60LL * 60 * 1000;

// One game's settlement. A life spent at the start of a game (the life write that takes one, or any
// life write while an unlimited-lives item is held) opens it; it takes one rise each of the best score,
// the experience and the best clear count, each no larger than a game can reach in the time since it
// opened.
//
// The best score one game settles. The whole-game simulation's best player (tests/board; 840 games:
// each of the seven pets at level 5 with both upgrades at 19 and all seven start items, a tap on every
// frame, four ways of choosing, 30 seeds, the 15 bought seconds; its boss and time bonuses draw a game
// out to 245 s) scored at most 55,064,160; the level bonus adds up to 50 % (level 50): 82,596,240.
// About two and a half times that (board_settlement_bound_test keeps at least twice):
constexpr std::int64_t kBestScoreMax = 200'000'000;
// That player's score grew at most 231,470 a second counted from the game's start, 347,205 with the
// level bonus (it grows fastest at the end, with the combo); about three times that, and a start for
// the first moments. A whole kBestScoreMax takes 200 s.
constexpr std::int64_t kScorePerSecond = 1'000'000;
constexpr std::int64_t kScoreFloor = 100'000;
// Bosses beaten in one game: at most 152 by that player, at most 2 a second in the first seconds and
// 0.62 over a whole game; twice that.
constexpr std::int64_t kBestClearsMax = 300;
constexpr std::int64_t kClearsPerSecond = 3;
constexpr std::int64_t kClearFloor = 5;
// A game's experience: a point per 10,000 points of score (at least one), at most two and a half
// times that with a pet's bonus and twice again with the experience item: at most score / 2,000 + 6.
constexpr std::int64_t kScorePerXp = 2000;
constexpr std::int64_t kXpFloor = 6;
// A game that ended before the server saw it start (too few coins for its items, a life write that
// failed) still settles its least experience, kXpFloor, outside a settlement, at most once in this long.
constexpr std::int64_t kSpareXpEveryMs = 10'000;

// The most a settlement opened `ms` ago takes.
constexpr std::int64_t settledScoreWithin(std::int64_t ms) {
    std::int64_t seconds = std::clamp<std::int64_t>(ms, 0, kBestScoreMax / kScorePerSecond * 1000) / 1000;
    return std::min(kBestScoreMax, kScoreFloor + kScorePerSecond * seconds);
}
constexpr std::int64_t settledClearsWithin(std::int64_t ms) {
    std::int64_t seconds = std::clamp<std::int64_t>(ms, 0, kBestClearsMax / kClearsPerSecond * 1000) / 1000;
    return std::min(kBestClearsMax, kClearFloor + kClearsPerSecond * seconds);
}
constexpr std::int64_t settledXpWithin(std::int64_t ms) {
    return settledScoreWithin(ms) / kScorePerXp + kXpFloor;
}

// Rises of coins, diamonds and lives. Purchases are free here, so the shop is bounded by a person's
// pace: per currency, a player's rises add up to at most ten of its largest credit in 10 s (about one
// purchase a second) and 300 in an hour. Every other flow credits far less than one purchase.
constexpr std::int64_t kRiseBriefMs = 10'000;
constexpr std::int64_t kRiseBriefCredits = 10;
constexpr std::int64_t kRiseHourMs = 60LL * 60 * 1000;
constexpr std::int64_t kRiseHourCredits = 300;

// Unknown coupon codes: ten a minute per player and per network; then none for a minute, twice as
// long each further time the limit is met, at most a day, forgotten after a day without one. A code is
// eight characters the player types, so ten a minute is far above a person's mistakes.
constexpr std::int64_t kCouponMissesPerMinute = 10;
constexpr std::int64_t kCouponWindowMs = 60'000;
constexpr std::int64_t kCouponBlockMs = 60'000;
constexpr std::int64_t kCouponBlockMaxMs = 24LL * 60 * 60 * 1000;
// A player who tried an unknown code within the hour is guessing: a network held back still serves a
// player who did not, so a right code works for them.
constexpr std::int64_t kCouponGuessingMs = 60LL * 60 * 1000;

// Messages from strangers (requests, first-recommender notes and lives from players who are not the
// receiver's friends) hold at most 100 messages and 16 KiB of the 64 KiB inbox, so strangers alone
// never fill it: a friend's life fits.
constexpr std::int64_t kStrangerMessages = 100;
constexpr std::int64_t kStrangerBytes = 16 * 1024;
}  // namespace limits

std::span<const Method> methods();
const Method* findMethod(std::string_view name);

// Checks and converts the arguments into `args` and the list argument's `values`; a fault names the
// first failing argument.
std::optional<Fault> checkArguments(const Method& method, const engine::amf::Value& body,
                                    std::vector<std::string>& args, std::vector<std::string>& values);

// The ten methods.
Reply getUserAllData2(Call& call);
Reply createUserID3(Call& call);
Reply selectQuery(Call& call);
Reply updateQuery(Call& call);
Reply searchFriendDataList(Call& call);
Reply searchFriendNameList(Call& call);
Reply sendGift(Call& call);
Reply sendGiftFriend(Call& call);
Reply getCouponData(Call& call);
Reply getTop100(Call& call);

}  // namespace gameserver
