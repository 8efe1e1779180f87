// The methods that read and write a player's own fields.
#include <algorithm>

#include "server/GameRules.h"
#include "server/Methods.h"
#include "server/Names.h"

namespace gameserver {

namespace amf = engine::amf;

namespace {

// The division is done on integers, before the cast, so 1700000001999 ms gives 1700000001.
amf::Value serverTime(const Call& call) {
    // Whole seconds: the client multiplies by 1000 and stores times it derives as whole milliseconds.
    return amf::Value(static_cast<double>(call.nowMs / 1000));
}

amf::Value ok() {
    return amf::Value::record({{"error_code", "0"}});
}

// The version comes from the settings, whatever the row holds; a field the row lacks is left out
// of the record.
void addAllFields(amf::Record& r, const PlayerRow& row, const Settings& settings) {
    for (const auto& f : fields()) {
        if (f.key == "version") {
            r.set("version", settings.version);
        } else if (auto it = row.find(f.key); it != row.end()) {
            r.set(std::string(f.key), it->second);
        }
    }
}

// The uid the call names must be the session's own.
std::optional<Fault> checkOwner(const Call& call, const std::string& uid) {
    // Compared as text, so "007" does not match uid 7. A call without a session fails as well,
    // which lets callers use call.session freely once this returns nullopt.
    if (call.session && std::to_string(call.session->uid) == uid) return std::nullopt;
    return Fault{"AUTH", "session does not own uid " + uid};
}

// The session's first read of the inbox is the one its login reply carries. Stored before the call is
// answered, so a restart keeps it.
void openSession(Call& call, std::int64_t uid, const std::string& deviceId, std::int64_t giftSeen) {
    std::string token = randomToken();
    call.store.openSession(Session{tokenHash(token), uid, deviceId, call.nowMs, giftSeen}, call.nowMs);
    call.newToken = std::move(token);
    call.uid = uid;
}

// Binding a device ends the sessions of every other device on the account, a stranger's opened
// while it was unbound among them.
void bind(Call& call, std::int64_t uid, const std::string& deviceId) {
    call.store.write(uid, *findField("uniqid"), deviceId);
    call.store.endSessionsOfOtherDevices(uid, deviceId);
}

}  // namespace

Reply getUserAllData2(Call& call) {
    const std::string& name = call.args[0];
    const std::string& deviceId = call.args[1];
    amf::Record r;
    r.set("time", serverTime(call));
    auto refused = [&] {
        // Reveals nothing of the account, nor whether it exists.
        r.set("uniqidSame", "no");
        r.set("uniqid", "1");
        return Reply{amf::Value(std::move(r)), std::nullopt};
    };
    auto uid = call.store.uidByName(name);
    if (!uid) return refused();
    std::int64_t giftSeen = 0;
    auto row = call.store.player(*uid, &giftSeen);
    if (!row) return refused();
    std::string& bound = (*row)["uniqid"];
    bool spareDevice = bound == "0";
    if (spareDevice && !call.settings.clientBinds) {
        bind(call, *uid, deviceId);
        bound = deviceId;
    }
    if (bound != deviceId && !spareDevice) return refused();
    r.set("uniqidSame", bound == deviceId ? "yes" : "no");
    if (!call.settings.youtube.empty()) r.set("youtube", call.settings.youtube);
    addAllFields(r, *row, call.settings);
    openSession(call, *uid, deviceId, giftSeen);
    return Reply{amf::Value(std::move(r)), std::nullopt};
}

Reply createUserID3(Call& call) {
    const std::string& name = call.args[0];
    const std::string& deviceId = call.args[1];
    const std::string& code = call.args[2];
    if (call.store.accountsOfDeviceSince(deviceId, call.nowMs - limits::kSignupWindowMs) >=
        limits::kAccountsPerDeviceHour)
        return fault("RATE", "too many new accounts from this device; try again later");
    if (call.store.accountsOfPeerSince(call.peer, call.nowMs - limits::kSignupWindowMs) >=
        call.settings.signupsPerPeerHour)
        return fault("RATE", "too many new accounts from this network; try again later");
    if (newNameProblem(name) || checkFormat(Format::DeviceId, deviceId) ||
        std::any_of(code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return Reply{amf::Value::record({{"error_code", "2"}}), std::nullopt};
    // A name that only looks like, or normalises to, another player's is as good as taken.
    if (call.store.nameTaken(name)) return Reply{amf::Value::record({{"error_code", "1"}}), std::nullopt};
    std::int64_t uid =
        call.store.create(name, deviceId, code, call.settings.startCoin, call.nowMs, call.peer);
    openSession(call, uid, deviceId, 0);
    return Reply{amf::Value::record({{"error_code", "0"}, {"uid", std::to_string(uid)}}), std::nullopt};
}

Reply selectQuery(Call& call) {
    if (auto f = checkOwner(call, call.args[1])) return Reply{{}, f};
    const ReadCommand* command = findReadCommand(call.args[0]);
    if (!command) return fault("COMMAND", "unknown read command \"" + call.args[0] + "\"");
    std::int64_t uid = call.session->uid;
    auto row = call.store.fieldsOf(uid, command->keys);
    if (!row) return fault("AUTH", "the account of this session is gone");
    amf::Record r;
    for (auto key : command->keys) {
        if (key == "top100") {
            std::vector<amf::Value> pairs;
            for (auto& [n, s] : call.store.top100())
                pairs.push_back(amf::Value::list({n, s}));
            r.set("top100", amf::Value(std::move(pairs)));
        } else if (auto it = row->find(key); it != row->end()) {
            r.set(std::string(key), it->second);
            if (key == "gift") call.store.setGiftSeen(call.session->tokenHash, call.store.giftSequence(uid));
        }
    }
    return Reply{amf::Value(std::move(r)), std::nullopt};
}

namespace {

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    if (!isWholeNumber(text)) return std::nullopt;
    return toNumber(text);
}

// How much a write raises a counter; 0 when it does not, or when the stored value is not a number.
std::int64_t riseOf(std::string_view stored, std::int64_t value) {
    auto before = wholeNumber(stored);
    return before && value > *before ? value - *before : 0;
}

std::optional<std::string> riseProblem(std::string_view stored, std::int64_t value, std::int64_t most) {
    if (riseOf(stored, value) <= most) return std::nullopt;
    return "may rise by at most " + std::to_string(most) + " in one write, not from " + std::string(stored) +
           " to " + std::to_string(value);
}

// Compares the two texts position by position, one character per pet, and relies on the PetLevels
// format giving both the same length. A step from '2' to '3' passes, one to '4' does not, and two
// pets each rising by one are refused too. A stored text that breaks the format allows any
// well-formed value.
std::optional<std::string> petProblem(std::string_view stored, std::string_view value) {
    if (checkFormat(Format::PetLevels, stored)) return std::nullopt;
    int changed = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        int step = value[i] - stored[i];
        if (step == 0) continue;
        if (step < 0) return "pet " + std::to_string(i) + " may not lose a level";
        if (step > limits::kPetRise) return "pet " + std::to_string(i) + " may rise by one level at a time";
        ++changed;
    }
    if (changed > 1) return std::string("only one pet may change in one write");
    return std::nullopt;
}

// An unlimited-lives item and its end are the server's grant: a client keeps them as stored or clears
// the item. So a lapsed item is not revived, and a renewal is a new grant.
std::optional<std::string> lifeProblem(std::string_view stored, std::string_view value) {
    auto parts = split(value, ':');
    auto was = split(stored, ':');
    if (parts[1] != "0" && (was.size() != 3 || was[1] != parts[1] || was[2] != parts[2]))
        return std::string("only the server grants an item or moves its end");
    if (auto why =
            riseProblem(std::to_string(lifeParts(stored).lives), toNumber(parts[0]), limits::kLivesRise))
        return "lives " + *why;
    return std::nullopt;
}

// Only uids not yet on the list are checked. Friends can be removed freely, and an old friend
// whose account no longer exists does not block the write.
std::optional<std::string> friendsProblem(const Call& call, std::string_view stored, std::string_view value) {
    auto before = friendUids(stored);
    for (const std::string& uid : friendUids(value)) {
        if (std::find(before.begin(), before.end(), uid) != before.end()) continue;
        if (uid == std::to_string(call.session->uid))
            return std::string("a player cannot befriend themselves");
        if (!call.store.exists(toNumber(uid))) return "no player with uid " + uid;
    }
    return std::nullopt;
}

// A first recommender is named once, from "0", as another player's name; the one a first-recommender
// message named, when there was one.
std::optional<std::string> recommenderProblem(Call& call, std::string_view stored, const std::string& value) {
    if (stored != "0") return std::string("a first recommender was named already");
    if (auto why = newNameProblem(value)) return "not a name: " + *why;
    auto named = call.store.uidByName(value);
    if (!named) return "no player named " + value;
    if (*named == call.session->uid) return std::string("a player cannot name themselves");
    auto recorded = call.store.firstRecommenderOf(call.session->uid);
    if (recorded && *recorded != *named) return std::string("another player was named as first recommender");
    return std::nullopt;
}

// The invitation reward moves forward only (0, 1, 2), and leaves 0 once ten distinct players named
// this one as their first recommender.
std::optional<std::string> rewardProblem(Call& call, std::string_view stored, std::string_view value,
                                         const PlayerRow& row) {
    if (value < stored) return "may not go back from " + std::string(stored);
    if (stored == "0" &&
        call.store.distinctInvitees(call.session->uid, row.at("uuid")) < limits::kInviteesForReward)
        return "the reward needs " + std::to_string(limits::kInviteesForReward) +
               " players of distinct networks and devices who named this one as first recommender";
    return std::nullopt;
}

// What the checks of one write found beyond each field: its rises, and what it does to the settlement.
struct Effects {
    Rises rises;
    bool startsGame = false;
    std::optional<Settlement> settlement;  // read when a settled field rises
};

std::optional<Fault> checkWrite(Call& call, const Field& field, const std::string& value,
                                const PlayerRow& row, Effects& effects) {
    auto bad = [&](const std::string& why) { return Fault{"VALUE", std::string(field.key) + ": " + why}; };
    if (auto why = checkFormat(field.format, value)) return bad(*why);
    const std::string& stored = row.at(std::string(field.key));
    if (field.format == Format::DeviceId) {
        if (stored != "0") return Fault{"AUTH", "the account is bound to a device already"};
        if (value != call.session->deviceId) return Fault{"AUTH", "only the logged-in device can be bound"};
        return std::nullopt;
    }
    // A write that leaves a field as stored changes nothing, so it is never refused for a rule below (a
    // write sent again after a lost answer, a restart of the server or of the app).
    if (value == stored) return std::nullopt;
    if (isMonotonic(field.key) && isWholeNumber(stored)) {
        if (toNumber(value) < toNumber(stored)) return bad("may not go down from " + stored);
        if (!effects.settlement) effects.settlement = call.store.settlement(call.session->uid);
        if (auto why =
                settleRise(field.key, toNumber(stored), toNumber(value), call.nowMs, *effects.settlement))
            return bad(*why);
    }
    std::optional<std::string> why;
    if (field.key == "coin") {
        why = riseProblem(stored, toNumber(value), limits::kCoinRise);
        effects.rises.coin = riseOf(stored, toNumber(value));
    } else if (field.key == "cash") {
        why = riseProblem(stored, toNumber(value), limits::kCashRise);
        effects.rises.cash = riseOf(stored, toNumber(value));
    } else if (field.format == Format::UpgradeLevel) {
        why = riseProblem(stored, toNumber(value), limits::kUpgradeRise);
    } else if (field.format == Format::PetLevels) {
        why = petProblem(stored, value);
    } else if (field.format == Format::Life) {
        why = lifeProblem(stored, value);
        effects.rises.lives = riseOf(std::to_string(lifeParts(stored).lives), toNumber(split(value, ':')[0]));
    } else if (field.format == Format::FriendList) {
        why = friendsProblem(call, stored, value);
    } else if (field.format == Format::RqEvent) {
        why = rewardProblem(call, stored, value, row);
    } else if (field.format == Format::RqName) {
        why = recommenderProblem(call, stored, value);
    } else if (field.format == Format::CashLog || field.format == Format::BuyLog) {
        if (!value.starts_with(stored)) why = "log entries can only be added";
    }
    if (why) return bad(*why);
    return std::nullopt;
}

}  // namespace

Reply updateQuery(Call& call) {
    if (auto f = checkOwner(call, call.args[1])) return Reply{{}, f};
    const WriteCommand* command = findWriteCommand(call.args[0]);
    if (!command) return fault("COMMAND", "unknown write command \"" + call.args[0] + "\"");
    if (call.values.size() != command->fields.size()) {
        return fault("ARGS", call.args[0] + " takes " + std::to_string(command->fields.size()) +
                                 " values, not " + std::to_string(call.values.size()));
    }
    std::int64_t uid = call.session->uid;
    auto row = call.store.player(uid);
    if (!row) return fault("AUTH", "the account of this session is gone");
    Effects effects;
    for (std::size_t i = 0; i < command->fields.size(); ++i) {
        const Field& field = *command->fields[i];
        if (auto f = checkWrite(call, field, call.values[i], *row, effects)) return Reply{{}, f};
        if (field.format == Format::Life) effects.startsGame = startsGame(row->at("life"), call.values[i]);
    }
    if (auto f = chargeRises(call, effects.rises)) return Reply{{}, f};
    if (effects.startsGame) {
        Settlement opened = effects.settlement.value_or(call.store.settlement(uid));
        opened.openedAt = call.nowMs;
        opened.scoreTaken = opened.xpTaken = opened.clearsTaken = false;
        call.store.saveSettlement(uid, opened);
    } else if (effects.settlement) {
        call.store.saveSettlement(uid, *effects.settlement);
    }
    for (std::size_t i = 0; i < command->fields.size(); ++i) {
        const Field& field = *command->fields[i];
        const std::string& value = call.values[i];
        if (field.format == Format::Gift) {
            // Only what this session last read leaves the inbox; later arrivals stay.
            if (call.session->giftSeen) call.store.removeGiftsUpTo(uid, *call.session->giftSeen);
            continue;
        }
        if (field.format == Format::DeviceId) {
            bind(call, uid, value);
            continue;
        }
        if (field.key == "highscore" && toNumber(value) > toNumber(row->at("highscore")))
            call.store.setScoreTime(uid, call.nowMs);
        call.store.write(uid, field, value);
        if (field.key == "friendlist") {
            call.store.write(uid, *findField("friendnum"), std::to_string(friendUids(value).size()));
        }
    }
    return Reply{ok(), std::nullopt};
}

}  // namespace gameserver
