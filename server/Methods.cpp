#include "server/Methods.h"

#include <cmath>

namespace gameserver {

namespace amf = engine::amf;

namespace {

constexpr std::size_t kUidListBytes = 200 * 19;  // at most 200 uids per look-up
constexpr std::size_t kMessageBytes = 1024;
constexpr std::size_t kValueBytes = 64 * 1024;

const std::vector<Method>& table() {
    using namespace limits;
    static const std::vector<Method> kMethods{
        {"getUserAllData2",
         {{"login name", ArgKind::Text, 128}, {"device id", ArgKind::Text, 256}},
         false,
         getUserAllData2,
         Access::ReadMostly,  // writes only to bind an unbound account
         {{"sessions per player (a new login ends the oldest)",
           static_cast<std::int64_t>(Sessions::kPerPlayer)}}},
        {"createUserID3",
         {{"login name", ArgKind::Text, 128},
          {"device id", ArgKind::Text, 256},
          {"code", ArgKind::Text, 64, true}},
         false,
         createUserID3,
         Access::Write,
         {{"accounts per device per hour", kAccountsPerDeviceHour},
          {"accounts per peer per hour (setting signups_per_peer_hour)", Settings{}.signupsPerPeerHour}}},
        {"selectQuery",
         {{"read command", ArgKind::Text}, {"uid", ArgKind::Text, 20}},
         true,
         selectQuery,
         Access::ReadMostly,  // writes only to note the inbox a session read
         {}},
        {"updateQuery",
         {{"write command", ArgKind::Text},
          {"uid", ArgKind::Text, 20},
          {"values", ArgKind::TextList, kValueBytes, true, 2}},
         true,
         updateQuery,
         Access::Write,
         {{"coin rise per write", kCoinRise},
          {"diamond rise per write", kCashRise},
          {"lives rise per write", kLivesRise},
          {"pet level rise per write, one pet", kPetRise},
          {"lvflower and lvtime rise per write", kUpgradeRise},
          {"lvflower and lvtime at most", kUpgradeLevelMax},
          {"invitees before rq_event leaves 0", kInviteesForReward},
          {"best score settled by one game", kBestScoreMax},
          {"best score settled per second of a game, beyond the first", kScorePerSecond},
          {"best clear count settled by one game", kBestClearsMax},
          {"experience settled per best-score point, 1 in", kScorePerXp},
          {"coin, diamond, life rises per 10 s, largest credits", kRiseBriefCredits},
          {"coin, diamond, life rises per hour, largest credits", kRiseHourCredits}}},
        {"searchFriendDataList",
         {{"uids", ArgKind::Text, kUidListBytes, true}},
         true,
         searchFriendDataList,
         Access::Read,
         {}},
        {"searchFriendNameList",
         {{"uids", ArgKind::Text, kUidListBytes, true}},
         true,
         searchFriendNameList,
         Access::Read,
         {}},
        {"sendGift",
         {{"receiver uid", ArgKind::Text, 20}, {"message", ArgKind::Text, kMessageBytes}},
         true,
         sendGift,
         Access::Write,
         {{"life gifts per friend per hour", 1},
          {"inbox bytes", static_cast<std::int64_t>(Store::kMaxGiftBytes)},
          {"strangers' messages in an inbox", kStrangerMessages},
          {"strangers' bytes in an inbox", kStrangerBytes}}},
        {"sendGiftFriend",
         {{"receiver name", ArgKind::Text, 128}, {"message", ArgKind::Text, kMessageBytes}},
         true,
         sendGiftFriend,
         Access::Write,
         {{"pending friend requests per sender and receiver", 1},
          {"first-recommender messages per sender, ever", 1},
          {"strangers' messages in an inbox", kStrangerMessages}}},
        {"getCouponData",
         {{"login name", ArgKind::Text, 128, true}, {"coupon code", ArgKind::Text, 64}},
         true,
         getCouponData,
         Access::ReadMostly,  // writes only to count an unknown code and to redeem a right one
         {{"unknown codes per minute, per player and per network", kCouponMissesPerMinute},
          {"first hold-back after the limit, ms (doubling)", kCouponBlockMs}}},
        {"getTop100", {{"login name", ArgKind::Text, 128, true}}, true, getTop100, Access::Read, {}},
    };
    return kMethods;
}

// Text, or a whole number sent as a number (decimal text then).
std::optional<std::string> asText(const amf::Value& v) {
    if (const std::string* s = v.text()) return *s;
    // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow. So 42.0
    // becomes "42", while 1.5, -1 and NaN give nullopt.
    if (auto n = v.number(); n && std::isfinite(*n) && *n >= 0 && *n < 1e15 && std::floor(*n) == *n)
        return std::to_string(static_cast<long long>(*n));
    return std::nullopt;
}

// Counts from 1 for the reader: index 1 of selectQuery gives "argument 2 (uid) of selectQuery".
std::string describeArg(const Method& m, std::size_t i) {
    return "argument " + std::to_string(i + 1) + " (" + std::string(m.args[i].name) + ") of " +
           std::string(m.name);
}

// The limit counts bytes, not characters, and is inclusive: a uid of 20 bytes passes, one of 21
// does not.
std::optional<Fault> checkText(const std::string& text, const ArgSpec& spec, const std::string& what) {
    if (text.size() > spec.maxBytes)
        return Fault{"ARGS", what + " is longer than " + std::to_string(spec.maxBytes) + " bytes"};
    if (text.empty() && !spec.allowEmpty) return Fault{"ARGS", what + " is empty"};
    return std::nullopt;
}

}  // namespace

Reply fault(std::string code, std::string description) {
    return Reply{amf::Value(), Fault{std::move(code), std::move(description)}};
}

std::span<const Method> methods() {
    return table();
}

// Null for an unknown name, so the caller must test the result.
const Method* findMethod(std::string_view name) {
    for (const auto& m : table()) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

// Appends to args and values without clearing them, and a fault can leave the earlier arguments
// behind, so use both only after nullopt. List items go to values and take no place in args:
// updateQuery finds its command in args[0], the uid in args[1] and the third argument in values.
std::optional<Fault> checkArguments(const Method& m, const amf::Value& body, std::vector<std::string>& args,
                                    std::vector<std::string>& values) {
    const amf::List* list = body.list();
    if (!list) return Fault{"ARGS", "the arguments of " + std::string(m.name) + " are not a list"};
    // No argument can be left out. One marked allowEmpty is still sent, as empty text:
    // createUserID3 with two arguments is refused, with "" as the third it passes.
    if (list->items.size() != m.args.size()) {
        return Fault{"ARGS", std::string(m.name) + " takes " + std::to_string(m.args.size()) +
                                 " arguments, not " + std::to_string(list->items.size())};
    }
    for (std::size_t i = 0; i < m.args.size(); ++i) {
        const ArgSpec& spec = m.args[i];
        const amf::Value& v = list->items[i];
        if (spec.kind == ArgKind::Text) {
            auto text = asText(v);
            if (!text)
                return Fault{"ARGS", describeArg(m, i) + " must be text, not " + amf::kindName(v.kind())};
            if (auto f = checkText(*text, spec, describeArg(m, i))) return f;
            args.push_back(std::move(*text));
            continue;
        }
        const amf::List* items = v.list();
        if (!items)
            return Fault{"ARGS", describeArg(m, i) + " must be a list, not " + amf::kindName(v.kind())};
        // maxItems is 0 unless the spec sets it, so a TextList spec without it would refuse every
        // list. For updateQuery it is 2; the handler then compares the count with what the command
        // takes.
        if (items->items.empty() || items->items.size() > spec.maxItems) {
            return Fault{"ARGS",
                         describeArg(m, i) + " must hold 1 to " + std::to_string(spec.maxItems) + " values"};
        }
        for (std::size_t k = 0; k < items->items.size(); ++k) {
            std::string what = describeArg(m, i) + " item " + std::to_string(k + 1);
            auto text = asText(items->items[k]);
            if (!text) return Fault{"ARGS", what + " must be text"};
            if (auto f = checkText(*text, spec, what)) return f;
            values.push_back(std::move(*text));
        }
    }
    return std::nullopt;
}

}  // namespace gameserver
