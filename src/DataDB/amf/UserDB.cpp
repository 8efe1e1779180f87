#include "DataDB/amf/UserDB.h"

#include "DataDB/DBManager.h"
#include "data/Config.h"
#include "engine/DebugLog.h"
#include "utils/UTIL.h"

namespace {

std::unique_ptr<UserDB>& instance() {
    static std::unique_ptr<UserDB> db;
    return db;
}

}  // namespace

UserDB& UserDB::getInstance() {
    // The constructor must not reach getInstance(): the slot is still empty while it runs, so that
    // would start building another instance.
    if (!instance()) instance().reset(new UserDB(nullptr));
    return *instance();
}

UserDB& UserDB::_create(std::unique_ptr<AmfGateway> gateway) {
    instance().reset();
    instance().reset(new UserDB(std::move(gateway)));
    return *instance();
}

void UserDB::_destroy() {
    instance().reset();
}

UserDB::UserDB(std::unique_ptr<AmfGateway> gateway)
    : amf(std::make_unique<AmfManager>(
          [this](const ServerValue& reply, std::uint64_t sequence) { cacheReply(reply, sequence); },
          std::move(gateway))),
      friendData(std::make_unique<FriendAllData>()),
      outbox_(std::make_unique<Outbox>(*this)) {
    amf->useSessionHooks(sessionHooks());
    Config::_ins().readDayField = [] {
        return instance() ? instance()->getDataByField(FieldData::FIELD_day).asText() : std::string("0");
    };
    // The play rules and the level table read the stored fields through the catalogue's reader.
    DBManager::_ins().setFieldReader([](const std::string& key) {
        return instance() ? instance()->getDataByField(key).asText() : std::string();
    });
}

UserDB::~UserDB() = default;

void UserDB::setData(const std::string& table, const std::string& key, ServerValue value) {
    if (table.empty()) return;
    datas[table][key] = std::move(value);
}

// The reference points into the cache, so a later setData of the same key changes what it shows;
// copy the value to keep the old one.
const ServerValue& UserDB::getDataByField(const std::string& key) const {
    static const ServerValue absent;
    auto bucket = datas.find(fieldData.getTableName(key));
    if (bucket == datas.end()) return absent;
    auto it = bucket->second.find(key);
    return it == bucket->second.end() ? absent : it->second;
}

// Neither a write queued after the read nor a value the server may not have yet is undone by a reply.
void UserDB::cacheReply(const ServerValue& reply, std::uint64_t sequence) {
    const ServerValue::Record* fields = reply.record();
    if (!fields) return;
    for (const auto& [key, value] : *fields) {
        auto written = lastWrite_.find(key);
        if (written != lastWrite_.end() && written->second > sequence) continue;
        if (outbox_->holds(key) || unanswered_[key] > 0) continue;
        setData(fieldData.getTableName(key), key, value);
    }
}

AmfManager::SessionHooks UserDB::sessionHooks() {
    AmfManager::SessionHooks hooks;
    hooks.relogin = [this]() -> std::optional<AmfData> {
        const std::string name = loginName ? loginName() : std::string();
        if (name.empty() || Config::deviceId.empty()) return std::nullopt;
        return AmfData("getUserAllData", "getUserAllData", name);
    };
    hooks.owed = [this] { return outbox_->owedCalls(); };
    hooks.hasOwed = [this] { return outbox_->hasOwed(); };
    hooks.loggedIn = [this](const ServerValue& reply) {
        const ServerValue* uid = reply.get(FieldData::FIELD_uid);
        if (!uid || uid->asText().empty()) return;
        // Another player's outbox held back fields of this reply: they are this player's now.
        if (outbox_->loggedIn(uid->asText())) cacheReply(reply, 0);
    };
    return hooks;
}

void UserDB::attachOutbox(const nlohmann::json& stored, std::function<void(const nlohmann::json&)> persist) {
    outbox_->attach(stored, std::move(persist));
}

// Writes

void UserDB::queueWrite(const std::vector<std::string>& keys, const std::string& command,
                        const std::vector<std::string>& values, std::vector<ServerValue> before,
                        ResultCallback result, ErrorCallback error, bool keep) {
    std::vector<ServerValue> sendArray(values.begin(), values.end());
    std::string where = getDataByField(FieldData::FIELD_uid).asText();
    // The outbox hears of the outcome before the caller does.
    const std::uint64_t kept = outbox_->queued(keys, command, values, std::move(before), keep);
    for (const auto& key : keys)
        ++unanswered_[key];
    auto settle = [this, keys] {
        for (const auto& key : keys)
            --unanswered_[key];
    };
    result = [this, kept, settle, result = std::move(result)](const ServerValue& reply) {
        settle();
        if (kept) outbox_->answered(kept);
        if (result) result(reply);
    };
    error = [this, kept, settle, error = std::move(error)](const ServerValue& a, const ServerValue& b) {
        settle();
        if (kept) outbox_->failed(kept, amf->lastFailure());
        if (error) error(a, b);
    };
    std::uint64_t sequence = amf->addCall(AmfData("update", command, where, std::move(sendArray)),
                                          std::move(result), std::move(error));
    for (const auto& key : keys)
        lastWrite_[key] = sequence;
}

void UserDB::writeFields(const std::vector<std::string>& keys, const std::string& command,
                         const std::vector<std::string>& values, ResultCallback result, ErrorCallback error,
                         bool keep) {
    std::vector<ServerValue> before;
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        before.push_back(getDataByField(keys[i]));
        setData(getTableNameByField(keys[i]), keys[i], values[i]);
    }
    queueWrite(keys, command, values, std::move(before), std::move(result), std::move(error), keep);
}

void UserDB::updateUserData(const std::string& key, const std::string& value, ResultCallback result,
                            ErrorCallback error) {
    writeFields({key}, getUpdateCommand(key), {value}, std::move(result), std::move(error), false);
}

void UserDB::keepUserData(const std::string& key, const std::string& value, ResultCallback result,
                          ErrorCallback error) {
    writeFields({key}, getUpdateCommand(key), {value}, std::move(result), std::move(error), true);
}

void UserDB::keepUserDatas(const std::vector<std::string>& keys, const std::string& command,
                           const std::vector<std::string>& values, ResultCallback result,
                           ErrorCallback error) {
    writeFields(keys, command, values, std::move(result), std::move(error), true);
}

void UserDB::readField(const std::string& key) {
    const std::string& command = getSelectCommand(key);
    if (command.empty()) return;
    amf->addCall(AmfData("select", command, getDataByField(FieldData::FIELD_uid).asText()), {},
                 [](const ServerValue&, const ServerValue&) {});
}

void UserDB::updateAddData(const std::string& key, const std::string& text, ResultCallback result,
                           ErrorCallback error) {
    // The joined text is sent whole: cached "a" plus "b" sends "a:b", and an absent or empty field
    // sends ":b".
    updateUserData(key, getDataByField(key).asText() + ":" + text, std::move(result), std::move(error));
}

void UserDB::updateAddFriendData(const std::string& key, const std::string& text, ResultCallback result,
                                 ErrorCallback error) {
    updateUserData(key, getDataByField(key).asText() + "-" + text, std::move(result), std::move(error));
}

void UserDB::updateUserDatas(const std::vector<std::string>& keys, const std::string& command,
                             const std::vector<std::string>& values, ResultCallback result,
                             ErrorCallback error) {
    writeFields(keys, command, values, std::move(result), std::move(error), false);
}

// Requests

UserDB::ErrorCallback UserDB::errorCheck(ErrorCallback own) {
    return [this, own = std::move(own)](const ServerValue& first, const ServerValue& second) {
        // The flag is tested when the failure arrives, not when the read is queued. A read queued
        // during start-up that fails after endStartUp therefore goes to its own callback.
        if (startingUp_ && firstCallBack) {
            // The start-up callback serves both outcomes, so it must look for an "error" entry to
            // tell a failure from player data.
            firstCallBack(ServerValue::record({{"error", "noID"}}));
        } else if (own) {
            own(first, second);
        } else {
            engine::debugLog("a server read failed and its caller gave no error callback");
        }
    };
}

void UserDB::queueRead(const std::string& command, ResultCallback callback, ErrorCallback error) {
    std::string where = getDataByField(FieldData::FIELD_uid).asText();
    amf->addCall(AmfData("select", command, where), std::move(callback), errorCheck(std::move(error)));
}

void UserDB::getFirstUserAllData(const std::string& name, ResultCallback callback) {
    // Copied before the move below: the queue's copy gets the reply, this one gets failures of
    // reads during start-up.
    firstCallBack = callback;
    amf->addCall(AmfData("getUserAllData", "getUserAllData", name), std::move(callback), errorCheck({}));
}

// The error callback is passed on without errorCheck, so a failed creation reaches its caller even
// during start-up.
void UserDB::addCallCreate(const std::string& name, const std::string& code, ResultCallback callback,
                           ErrorCallback error) {
    amf->testCreateUser(name, code, std::move(callback), std::move(error));
}

// The reply refreshes the cached field but not giftDatas. The callback runs after the cache is
// filled, so it can call createGiftDatas to parse the new text.
void UserDB::reloadGiftData(ResultCallback callback, ErrorCallback error) {
    queueRead(getSelectCommand(FieldData::FIELD_gift), std::move(callback), std::move(error));
}

void UserDB::getFriendList(ResultCallback callback, ErrorCallback error) {
    queueRead(getSelectCommand(FieldData::FIELD_FRIEND_LIST), std::move(callback), std::move(error));
}

void UserDB::getTop100(const std::string& name, ResultCallback callback, ErrorCallback error) {
    getTop100CallBack = callback;
    amf->addCall(AmfData("getTop100", "getTop100", name), std::move(callback), errorCheck(std::move(error)));
}

void UserDB::addCallFriendAllList(const std::string& uids, ResultCallback callback, ErrorCallback error) {
    amf->getFriendBeta(uids, std::move(callback), std::move(error));
}

void UserDB::requestFriendNames(const std::string& uids, ResultCallback callback) {
    amf->requestFriendNames(uids, std::move(callback));
}

void UserDB::sendGift(const std::string& uid, const std::string& message, ResultCallback callback,
                      ErrorCallback error) {
    amf->addCall(AmfData("sendGift", "sendGift", uid, {message}), std::move(callback), std::move(error));
}

void UserDB::sendGiftFriend(const std::string& name, const std::string& message, ResultCallback callback,
                            ErrorCallback error) {
    amf->addCall(AmfData("sendGiftFriend", "sendGiftFriend", name, {message}), std::move(callback),
                 std::move(error));
}

void UserDB::getCouponData(const std::string& code, const std::string& name, ResultCallback callback,
                           ErrorCallback error) {
    amf->addCall(AmfData("getCouponData", "getCouponData", name, {code}), std::move(callback),
                 std::move(error));
}

// Gift records

std::vector<GiftData> UserDB::parseGift(const std::string& field) {
    std::vector<std::string> parts = UTIL::split(field, '-');
    // Goes from the back so that an erase does not shift parts still to be checked, and stops
    // before part 0, which stays even when it is "0". "0-FR:u1:12-0-FR:u1:12-LF:u2:x" keeps four
    // parts: the marker, two FR and the LF.
    for (std::size_t i = parts.size(); i-- > 1;) {
        if (parts[i] == "0" || parts[i].empty()) parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<GiftData> gifts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<std::string> fields = UTIL::split(parts[i], ':');
        std::optional<std::string> sender;
        if (fields.size() > 1) sender = fields[1];
        const std::string& type = fields[0];
        bool request = type == "FR" || type == "RF" || type == "NF";
        // A request is dropped if a record with the same sender was kept earlier, whatever that
        // record's type; other types are not checked. In the example above the second FR goes, and
        // the LF keeps index 3 although it is third in the result.
        if (request &&
            std::any_of(gifts.begin(), gifts.end(), [&](const GiftData& g) { return g.sender == sender; })) {
            continue;
        }
        gifts.push_back(
            {static_cast<int>(i), type, sender, false, fields.size() > 2 ? fields[2] : std::string()});
    }
    return gifts;
}

// An absent field reads as the empty inbox "0".
void UserDB::createGiftDatas() {
    const ServerValue& field = getDataByField(FieldData::FIELD_gift);
    giftDatas = parseGift(field.isAbsent() ? std::string("0") : field.asText());
}

const std::vector<GiftData>& UserDB::getGiftData() {
    // Parsed on first use and then kept, so later changes of the field show only after
    // createGiftDatas runs again.
    if (!giftDatas) createGiftDatas();
    return *giftDatas;
}

std::optional<GiftData> UserDB::getGiftData(int index) {
    const auto& gifts = getGiftData();
    // `index` is the position in the list, which can differ from GiftData::index once a duplicate
    // request was dropped. The sign is tested first because a negative number would turn huge in
    // the cast.
    if (index < 0 || static_cast<std::size_t>(index) >= gifts.size()) return std::nullopt;
    return gifts[static_cast<std::size_t>(index)];
}
