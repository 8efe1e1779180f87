// The methods between players: friends' data, gifts, coupons and the top 100.
#include <algorithm>

#include "server/Methods.h"
#include "server/Names.h"

namespace gameserver {

namespace amf = engine::amf;

namespace {

constexpr std::size_t kMaxUidsPerCall = 200;
constexpr std::size_t kMaxRecommendations = 64;

// Whole seconds, as a double: 1999 ms gives 1.
amf::Value serverTime(const Call& call) {
    return amf::Value(static_cast<double>(call.nowMs / 1000));
}

// A result from checkFormat means the text was refused, so toNumber sees only text that passed the
// uid format.
std::optional<std::int64_t> parseUid(std::string_view text) {
    if (checkFormat(Format::Uid, text)) return std::nullopt;
    return toNumber(text);
}

// The uids of a comma-joined list, each once; empty and "0" items are skipped.
std::optional<std::vector<std::int64_t>> parseUidList(const std::string& text, std::optional<Fault>& error,
                                                      std::string_view method) {
    // An empty text is a valid empty list; nullopt comes back only with error set. "12,0,,12,7"
    // gives 12 and 7, in the order of their first appearance.
    std::vector<std::int64_t> uids;
    if (text.empty()) return uids;
    auto items = split(text, ',');
    // Counts the raw items, so empty, "0" and repeated ones use up the limit too. It also bounds
    // the linear search for duplicates below.
    if (items.size() > kMaxUidsPerCall) {
        error = Fault{"ARGS", "argument 1 (uids) of " + std::string(method) + " holds more than " +
                                  std::to_string(kMaxUidsPerCall) + " uids"};
        return std::nullopt;
    }
    for (auto item : items) {
        if (item.empty() || item == "0") continue;
        auto uid = parseUid(item);
        if (!uid) {
            error = Fault{"ARGS", "argument 1 (uids) of " + std::string(method) + ": \"" + std::string(item) +
                                      "\" is not a uid"};
            return std::nullopt;
        }
        if (std::find(uids.begin(), uids.end(), *uid) == uids.end()) uids.push_back(*uid);
    }
    return uids;
}

// Empty when the session's player has no row any more.
std::string ownName(Call& call) {
    auto row = call.store.player(call.session->uid);
    return row ? row->at("uuid") : std::string();
}

// A message from a player whom the receiver has not befriended takes a place of the strangers' share.
const InboxShare* shareOf(Call& call, std::int64_t receiver) {
    static constexpr InboxShare kStrangers{limits::kStrangerMessages, limits::kStrangerBytes};
    auto row = call.store.fieldsOf(receiver, {"friendlist"});
    if (!row) return &kStrangers;
    auto friends = friendUids(row->at("friendlist"));
    bool isFriend =
        std::find(friends.begin(), friends.end(), std::to_string(call.session->uid)) != friends.end();
    return isFriend ? nullptr : &kStrangers;
}

// Counts an unknown coupon code; the limit reached holds the guesser back, longer each time.
void countMiss(Call& call, const std::string& who, Guesses g) {
    using namespace limits;
    const std::int64_t now = call.nowMs;
    if (now - g.windowFrom >= kCouponWindowMs || now < g.windowFrom) g.windowFrom = now, g.misses = 0;
    if (g.blockedUntil && now - g.blockedUntil >= kCouponBlockMaxMs) g.strikes = 0;
    g.lastMiss = now;
    if (++g.misses >= kCouponMissesPerMinute) {
        std::int64_t hold = kCouponBlockMs;
        for (std::int64_t i = 0; i < g.strikes && hold < kCouponBlockMaxMs; ++i)
            hold *= 2;
        g.blockedUntil = now + std::min(hold, kCouponBlockMaxMs);
        ++g.strikes;
        g.windowFrom = now, g.misses = 0;
    }
    call.store.saveGuesses(who, g);
}

}  // namespace

// Rows are keyed "0", "1" and so on without gaps. Uids without a player are left out, so a row's
// place may differ from the request's, and each row therefore carries its uid. total1 is the
// number of rows found, not of uids asked for.
Reply searchFriendDataList(Call& call) {
    std::optional<Fault> error;
    auto uids = parseUidList(call.args[0], error, "searchFriendDataList");
    if (!uids) return Reply{{}, error};
    amf::Record r;
    r.set("error_code", "0");
    r.set("time", serverTime(call));
    int rows = 0;
    for (std::int64_t uid : *uids) {
        auto row = call.store.player(uid);
        if (!row) continue;
        r.set(std::to_string(rows++), amf::Value::list({std::to_string(uid), row->at("uuid"),
                                                        row->at("highscore"), row->at("petType")}));
    }
    r.set("total1", amf::Value(static_cast<double>(rows)));
    return Reply{amf::Value(std::move(r)), std::nullopt};
}

// Like searchFriendDataList but with bare names. For uids 5, 6, 7 where 6 has no player, "0" is
// the name of 5 and "1" that of 7.
Reply searchFriendNameList(Call& call) {
    std::optional<Fault> error;
    auto uids = parseUidList(call.args[0], error, "searchFriendNameList");
    if (!uids) return Reply{{}, error};
    amf::Record r;
    r.set("time", serverTime(call));
    int n = 0;
    for (std::int64_t uid : *uids) {
        if (auto row = call.store.player(uid)) r.set(std::to_string(n++), row->at("uuid"));
    }
    return Reply{amf::Value(std::move(r)), std::nullopt};
}

Reply sendGift(Call& call) {
    auto receiver = parseUid(call.args[0]);
    if (!receiver) return fault("ARGS", "argument 1 (receiver uid) of sendGift is not a uid");
    auto parts = split(call.args[1], ':');
    if (parts[0] != "LF" || parts.size() > 3) return fault("VALUE", "sendGift carries life gifts (LF) only");
    // The recommended names: empty items stand for lower-ranked players.
    std::string names = parts.size() == 3 ? std::string(parts[2]) : std::string();
    auto items = split(names, ',');
    if (items.size() > kMaxRecommendations) return fault("VALUE", "too many recommended names");
    for (auto item : items) {
        if (item.empty()) continue;
        if (newNameProblem(item)) return fault("VALUE", "a recommended name is not a login name");
        if (!call.store.uidByName(item)) return fault("VALUE", "no player named " + std::string(item));
    }
    std::int64_t sender = call.session->uid;
    if (*receiver == sender) return fault("VALUE", "a life cannot be sent to oneself");
    if (!call.store.exists(*receiver)) return fault("NOT_FOUND", "no player with uid " + call.args[0]);
    if (auto last = call.store.lastLifeGift(sender, *receiver);
        last && call.nowMs - *last < limits::kLifeCooldownMs)
        return fault("COOLDOWN", "a life went to uid " + call.args[0] + " less than an hour ago");
    // The sender is the session's player, whatever the message said.
    if (!call.store.appendGift(*receiver, "LF:" + ownName(call) + ":" + names, shareOf(call, *receiver)))
        return fault("FULL", "the receiver's inbox is full");
    call.store.recordLifeGift(sender, *receiver, call.nowMs);
    return Reply{amf::Value::record({{"error_code", "0"}}), std::nullopt};
}

Reply sendGiftFriend(Call& call) {
    auto type = split(call.args[1], ':')[0];
    if (type != "FR" && type != "NF")
        return fault("VALUE", "sendGiftFriend carries friend requests (FR, NF) only");
    std::int64_t sender = call.session->uid;
    auto self = call.store.player(sender);
    if (!self) return fault("AUTH", "the account of this session is gone");
    if (type == "NF" && self->at("rq_name") != "0")
        return fault("VALUE", "a first recommender was named already");
    auto receiver = call.store.uidByName(call.args[0]);
    if (!receiver || *receiver == sender)
        return Reply{amf::Value::record({{"error_code", "1"}}), std::nullopt};
    const std::string& name = self->at("uuid");
    // One request from a sender waits in a receiver's inbox at a time; asking again is answered as the
    // first ask was, and adds nothing. A first recommender is named once: a retry after a later step
    // failed names the same player and is answered the same way.
    bool pending = type == "FR" && call.store.inboxHolds(*receiver, "FR", name);
    if (type == "NF") {
        if (auto named = call.store.firstRecommenderOf(sender)) {
            if (*named != *receiver) return fault("VALUE", "a first recommender was named already");
            pending = true;
        }
    }
    if (!pending) {
        // Name and uid of the sender come from the session.
        std::string message = std::string(type) + ":" + name + ":" + std::to_string(sender);
        if (!call.store.appendGift(*receiver, message, shareOf(call, *receiver)))
            return fault("FULL", "the receiver's inbox is full");
        if (type == "NF") call.store.recordFirstRecommender(sender, *receiver, call.nowMs);
    }
    auto row = call.store.player(*receiver);
    return Reply{amf::Value::record({{"error_code", "0"},
                                     {"uid", std::to_string(*receiver)},
                                     {"request_friendlist", row ? row->at("friendlist") : std::string("0")}}),
                 std::nullopt};
}

Reply getCouponData(Call& call) {
    const std::string& code = call.args[1];
    auto answer = [](const char* code) {
        return Reply{amf::Value::record({{"error_code", code}}), std::nullopt};
    };
    // Guessers are held back by reads alone, before the writer is asked for anything.
    const std::string player = "player " + std::to_string(call.session->uid),
                      network = "network " + call.peer;
    Guesses mine = call.store.guesses(player), theirs = call.store.guesses(network);
    bool guessing = mine.lastMiss > 0 && call.nowMs - mine.lastMiss < limits::kCouponGuessingMs;
    if (call.nowMs < mine.blockedUntil || (guessing && call.nowMs < theirs.blockedUntil))
        return fault("RATE", "too many unknown coupon codes; try again later");
    switch (call.store.coupon(code)) {
        case CouponState::Unknown:
            countMiss(call, player, mine);
            countMiss(call, network, theirs);
            return answer("1");
        case CouponState::Used:
            // A client whose answer was lost asks again: it learns that the code is its own.
            if (call.store.couponUser(code) == call.session->uid)
                return Reply{amf::Value::record({{"error_code", "2"}, {"used_by_you", "1"}}), std::nullopt};
            return answer("2");
        case CouponState::FailsToRecord:
            return answer("3");
        case CouponState::Free:
            break;
    }
    try {
        call.store.useCoupon(code, call.session->uid, call.nowMs);
    } catch (const DatabaseError&) {
        return answer("3");
    }
    return answer("0");
}

// A list of name and score pairs, best first, in the order the store returns them; the score stays
// the stored text.
Reply getTop100(Call& call) {
    std::vector<amf::Value> pairs;
    for (auto& [name, score] : call.store.top100())
        pairs.push_back(amf::Value::list({name, score}));
    return Reply{amf::Value::record({{"top100", amf::Value(std::move(pairs))}}), std::nullopt};
}

}  // namespace gameserver
