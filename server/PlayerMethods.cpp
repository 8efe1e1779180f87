// The methods that read and write a player's own fields.
#include <algorithm>

#include "server/Methods.h"

namespace gameserver {

namespace amf = engine::amf;

namespace {

constexpr std::int64_t kHourMs = 60LL * 60 * 1000;
constexpr int kAccountsPerDevicePerHour = 5;

amf::Value serverTime(const Call& call) {
    // Whole seconds: the client multiplies by 1000 and stores times it derives as whole milliseconds.
    return amf::Value(static_cast<double>(call.nowMs / 1000));
}

amf::Value ok() {
    return amf::Value::record({{"error_code", "0"}});
}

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
    if (call.session && std::to_string(call.session->uid) == uid) return std::nullopt;
    return Fault{"AUTH", "session does not own uid " + uid};
}

void openSession(Call& call, std::int64_t uid, const std::string& deviceId, const std::string& gift) {
    call.newToken = call.sessions.open(uid, deviceId, call.nowMs);
    call.sessions.setGiftRead(call.newToken, gift);
    call.uid = uid;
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
    auto row = call.store.player(*uid);
    if (!row) return refused();
    std::string& bound = (*row)["uniqid"];
    bool spareDevice = bound == "0";
    if (spareDevice && !call.settings.clientBinds) {
        call.store.write(*uid, *findField("uniqid"), deviceId);
        bound = deviceId;
    }
    if (bound != deviceId && !spareDevice) return refused();
    r.set("uniqidSame", bound == deviceId ? "yes" : "no");
    if (!call.settings.youtube.empty()) r.set("youtube", call.settings.youtube);
    addAllFields(r, *row, call.settings);
    openSession(call, *uid, deviceId, (*row)["gift"]);
    return Reply{amf::Value(std::move(r)), std::nullopt};
}

Reply createUserID3(Call& call) {
    const std::string& name = call.args[0];
    const std::string& deviceId = call.args[1];
    const std::string& code = call.args[2];
    Statement recent(call.store.db(), "SELECT COUNT(*) FROM players WHERE uniqid = ?1 AND created_at > ?2");
    recent.bind(1, deviceId).bind(2, call.nowMs - kHourMs);
    if (recent.step() && recent.integer(0) >= kAccountsPerDevicePerHour)
        return fault("RATE", "too many new accounts from this device; try again later");
    if (!isValidName(name) || checkFormat(Format::DeviceId, deviceId) ||
        std::any_of(code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return Reply{amf::Value::record({{"error_code", "2"}}), std::nullopt};
    if (call.store.uidByName(name)) return Reply{amf::Value::record({{"error_code", "1"}}), std::nullopt};
    std::int64_t uid = call.store.create(name, deviceId, code, call.settings.startCoin, call.nowMs);
    openSession(call, uid, deviceId, "0");
    return Reply{amf::Value::record({{"error_code", "0"}, {"uid", std::to_string(uid)}}), std::nullopt};
}

Reply selectQuery(Call& call) {
    if (auto f = checkOwner(call, call.args[1])) return Reply{{}, f};
    const ReadCommand* command = findReadCommand(call.args[0]);
    if (!command) return fault("COMMAND", "unknown read command \"" + call.args[0] + "\"");
    std::int64_t uid = call.session->uid;
    auto row = call.store.player(uid);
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
            if (key == "gift") call.sessions.setGiftRead(call.token, it->second);
        }
    }
    return Reply{amf::Value(std::move(r)), std::nullopt};
}

namespace {

std::optional<Fault> checkWrite(Call& call, const Field& field, const std::string& value,
                                const PlayerRow& row) {
    auto bad = [&](const std::string& why) { return Fault{"VALUE", std::string(field.key) + ": " + why}; };
    if (auto why = checkFormat(field.format, value)) return bad(*why);
    const std::string& stored = row.at(std::string(field.key));
    if (isMonotonic(field.key) && isWholeNumber(stored) && toNumber(value) < toNumber(stored))
        return bad("may not go down from " + stored);
    switch (field.format) {
        case Format::DeviceId:
            if (stored != "0") return Fault{"AUTH", "the account is bound to a device already"};
            if (value != call.session->deviceId)
                return Fault{"AUTH", "only the logged-in device can be bound"};
            break;
        case Format::Life: {
            auto item = split(value, ':')[1];
            auto parts = split(stored, ':');
            if (item != "0" && (parts.size() != 3 || parts[1] != item))
                return bad("only the server grants items");
            break;
        }
        case Format::CashLog:
        case Format::BuyLog:
            if (!value.starts_with(stored)) return bad("log entries can only be added");
            break;
        default:
            break;
    }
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
    for (std::size_t i = 0; i < command->fields.size(); ++i) {
        if (auto f = checkWrite(call, *command->fields[i], call.values[i], *row)) return Reply{{}, f};
    }
    for (std::size_t i = 0; i < command->fields.size(); ++i) {
        const Field& field = *command->fields[i];
        const std::string& value = call.values[i];
        if (field.format == Format::Gift) {
            // Only what this session last read leaves the inbox; later arrivals stay.
            if (call.session->giftRead) call.store.removeGiftPrefix(uid, *call.session->giftRead);
            call.sessions.setGiftRead(call.token, "0");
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
