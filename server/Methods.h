#pragma once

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
    Sessions& sessions;
    PeerSignups& signups;
    std::string peer;  // the network the call came from (see peerNetwork)
    const Settings& settings;
    std::int64_t nowMs = 0;
    std::vector<std::string> args;    // the text arguments, in order
    std::vector<std::string> values;  // the list argument, when the method has one
    std::optional<Session> session;
    std::string token;     // of the session, when there is one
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
// An unlimited-lives item ends at most its own length after now.
constexpr std::int64_t kFree12Ms = 12LL * 60 * 60 * 1000;
constexpr std::int64_t kFree24Ms = 24LL * 60 * 60 * 1000;
// The invitation reward needs ten players who named this one as their first recommender.
constexpr std::int64_t kInviteesForReward = 10;
// Life gifts: one per friend per hour.
constexpr std::int64_t kLifeCooldownMs = 60LL * 60 * 1000;
// New accounts per device per hour (per peer: the setting signups_per_peer_hour).
constexpr std::int64_t kAccountsPerDeviceHour = 5;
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
