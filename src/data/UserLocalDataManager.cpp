#include "data/UserLocalDataManager.h"

#include <algorithm>
#include <cstdio>

#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameServices.h"
#include "engine/DebugLog.h"
#include "engine/store/DataFolder.h"
#include "engine/store/FileKeyValueStore.h"
#include "utils/UTIL.h"

using nlohmann::json;

namespace {

constexpr const char* ID = "id";
constexpr const char* PLAY_BG = "playBG";
constexpr const char* PLAY_EFFECT = "playEffect";
constexpr const char* IS_FIRST = "isFirst";
constexpr const char* USER_PET = "userPet";
constexpr const char* USER_ITEM = "userItem";
constexpr const char* STORY = "story";
constexpr const char* GIFT_DATA = "giftData";
// What the last merge took from the server's gift field (one signature per message, in field order),
// so a field merged at start-up and again by the message window adds its messages once.
constexpr const char* GIFT_MERGED = "giftMerged";
constexpr const char* OUTBOX = "outbox";

std::shared_ptr<engine::KeyValueStore> openFileStore(std::vector<std::string>& setAside) {
    const auto folder = engine::dataFolderFor(UserLocalDataManager::APP_FOLDER);
    if (folder.empty()) {
        std::fprintf(stderr, "No user data folder (HOME is not set): settings and messages are not kept.\n");
        return std::make_shared<engine::MemoryKeyValueStore>();
    }
    // Written on the store's own thread: no frame waits for the disk.
    std::shared_ptr<engine::FileKeyValueStore> store = engine::FileKeyValueStore::open(
        UserLocalDataManager::STORE_NAME, folder, engine::PosixFileSystem::instance(),
        engine::StoreWrites::OnWriterThread);
    const bool fresh = store->openReport().source == engine::StoreSource::Empty;
    for (const auto& file : store->openReport().setAside) {
        setAside.push_back(file.string());
        std::fprintf(stderr, "The local data file could not be read; it was kept as %s and %s.\n",
                     file.string().c_str(), fresh ? "a new one begun" : "its last good copy is used");
    }
    return store;
}

const std::string* textField(const json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::string typeOf(const json& record) {
    const std::string* type = textField(record, "type");
    return type ? *type : std::string();
}

std::string senderOf(const json& record) {
    const std::string* sender = textField(record, "sender");
    return sender ? *sender : std::string();
}

// A record as read from the file or a server list; nullopt when it is not one.
std::optional<json> checkedRecord(const json& record) {
    // A type that is present but not text refuses the whole record, while a missing type passes
    // and is dropped later as a placeholder. Other fields are repaired instead: senderUID ends up
    // as text, which lets the box methods call get<std::string>() on it without a check.
    if (!record.is_object()) return std::nullopt;
    auto type = record.find("type");
    if (type != record.end() && !type->is_string()) return std::nullopt;
    json out = record;
    if (out.contains("sender") && !out["sender"].is_string()) out.erase("sender");
    if (!out.contains("senderUID") || !out["senderUID"].is_string()) out["senderUID"] = "";
    if (!out.contains("recieved") || !out["recieved"].is_boolean()) out["recieved"] = false;
    return out;
}

json toRecord(const GiftData& gift) {
    json record = {{"index", gift.index},
                   {"type", gift.type},
                   {"recieved", gift.recieved},
                   {"senderUID", gift.senderUID}};
    if (gift.sender) record["sender"] = *gift.sender;
    return record;
}

GiftData toGift(const json& record) {
    GiftData gift;
    auto index = record.find("index");
    if (index != record.end() && index->is_number_integer()) gift.index = index->get<int>();
    gift.type = typeOf(record);
    if (const std::string* sender = textField(record, "sender")) gift.sender = *sender;
    gift.recieved = record.value("recieved", false);
    gift.senderUID = record.value("senderUID", std::string());
    return gift;
}

json recommended(const std::string& name, const std::string& recommender) {
    return {{"type", "RF"}, {"sender", name}, {"recieved", false}, {"senderUID", recommender}};
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A name that another player's life gift recommends is drawn in the message list and sent back to the
// server: only a name the login form could have made is taken.
bool recommendable(const std::string& name) {
    return UserLocalDataManager::validUserID(name);
}

bool isPlaceholder(const std::string& type) {
    return type.empty() || type == "0";
}

// Index and recieved are left out, so gifts that differ only there count as the same message. The
// separator keeps the field borders apart: without it, sender "ab" with senderUID "c" would equal
// sender "a" with senderUID "bc".
std::string signature(const GiftData& gift) {
    return gift.type + '\x1f' + gift.sender.value_or("") + '\x1f' + gift.senderUID;
}

}  // namespace

UserLocalDataManager::UserLocalDataManager() {
    store_ = openFileStore(setAside_);
    Config::_ins().localDB = this;
}

UserLocalDataManager::UserLocalDataManager(std::shared_ptr<engine::KeyValueStore> store)
    : store_(std::move(store)) {
    Config::_ins().localDB = this;
}

UserLocalDataManager::~UserLocalDataManager() {
    Config& config = Config::_ins();
    if (config.localDB == this) config.localDB = nullptr;
}

bool UserLocalDataManager::validUserID(const std::string& id) {
    if (id.empty() || id.size() > MAX_ID_BYTES) return false;
    // The login form keeps no space, control character or ASCII punctuation in a name.
    return std::none_of(id.begin(), id.end(), [](char c) {
        // The cast matters where char is signed: a byte of a Korean UTF-8 syllable, such as 0xEA,
        // would be negative there and fail the test against 0x20.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || UTIL::isSpecial(c);
    });
}

void UserLocalDataManager::flush() {
    if (store_->flush(FLUSH_RESERVE) == engine::FlushResult::Failed) {
        engine::debugLog("local data not written; the next change tries again");
    }
}

// Storage

bool UserLocalDataManager::init() {
    userID_.clear();
    auto id = store_->get(ID);
    if (!id || !id->is_string() || !validUserID(id->get<std::string>())) {
        store_->set(ID, "");
        flush();
        return true;
    }
    userID_ = id->get<std::string>();
    return false;
}

// An empty name changes nothing. The name is not checked here, but init checks it at the next
// start, so one that fails validUserID lasts for this run only.
void UserLocalDataManager::setUserID(const std::string& name) {
    if (name.empty()) return;
    userID_ = name;
    store_->set(ID, name);
    flush();
}

// A sound switch: 1 on, -1 off; anything else stored reads as on.
int UserLocalDataManager::soundSwitch(const char* key) const {
    auto value = store_->get(key);
    // The integer test is needed because JSON numbers compare by value: a stored -1.0 equals -1,
    // yet it is refused and reads as on.
    return value && value->is_number_integer() && (*value == 1 || *value == -1) ? value->get<int>() : 1;
}

void UserLocalDataManager::setSoundSwitch(const char* key, int value) {
    store_->set(key, value);
    flush();
}

int UserLocalDataManager::getBgSound() const {
    return soundSwitch(PLAY_BG);
}
int UserLocalDataManager::getEffectSound() const {
    return soundSwitch(PLAY_EFFECT);
}
void UserLocalDataManager::setOnBgSound() {
    setSoundSwitch(PLAY_BG, 1);
}
void UserLocalDataManager::setOffBgSound() {
    setSoundSwitch(PLAY_BG, -1);
}
void UserLocalDataManager::setOnEffectSound() {
    setSoundSwitch(PLAY_EFFECT, 1);
}
void UserLocalDataManager::setOffEffectSound() {
    setSoundSwitch(PLAY_EFFECT, -1);
}

// Reading uses the flag up: the first call on a new store gives true and writes false, so later
// calls give false until setFirst(true). A stored value that is not a boolean counts as first.
bool UserLocalDataManager::getFirst() {
    auto value = store_->get(IS_FIRST);
    const bool first = !value || !value->is_boolean() || value->get<bool>();
    store_->set(IS_FIRST, false);
    flush();
    return first;
}

void UserLocalDataManager::setFirst(bool value) {
    store_->set(IS_FIRST, value);
    flush();
}

int UserLocalDataManager::getUserPetIndex() const {
    auto value = store_->get(USER_PET);
    if (!value || !value->is_number_integer()) return -1;
    // Read as 64 bits so that a large number cannot wrap into the valid range: 4294967298 cut to
    // 32 bits would pass as pet 2.
    const auto index = value->get<std::int64_t>();
    return index >= 0 && index < PET_NUM ? static_cast<int>(index) : -1;
}

void UserLocalDataManager::setUserPetType(int index) {
    store_->set(USER_PET, index);
    flush();
}

std::optional<std::array<int, UserLocalDataManager::ITEM_NUM>> UserLocalDataManager::getUserItemIndex()
    const {
    auto value = store_->get(USER_ITEM);
    if (!value || !value->is_array()) return std::nullopt;
    // Each toggle takes its element; one the array lacks is off.
    std::array<int, ITEM_NUM> toggles{};
    const std::size_t given = std::min<std::size_t>(value->size(), ITEM_NUM);
    for (std::size_t i = 0; i < given; ++i) {
        const json& toggle = (*value)[i];
        if (!toggle.is_number_integer() || (toggle != 0 && toggle != 1)) return std::nullopt;
        toggles[i] = toggle.get<int>();
    }
    return toggles;
}

void UserLocalDataManager::setUserItem(const std::array<int, ITEM_NUM>& toggles) {
    store_->set(USER_ITEM, json(toggles));
    flush();
}

int UserLocalDataManager::getStoryViewed() const {
    auto value = store_->get(STORY);
    return value && value->is_boolean() && value->get<bool>() ? 1 : -1;
}

void UserLocalDataManager::setStoryViewed() {
    store_->set(STORY, true);
    flush();
}

// Outbox

nlohmann::json UserLocalDataManager::getOutbox() const {
    auto stored = store_->get(OUTBOX);
    return stored && stored->is_object() ? *stored : json();
}

// Each change is flushed at once: what the server has not stored must outlive the app.
void UserLocalDataManager::setOutbox(const nlohmann::json& outbox) {
    store_->set(OUTBOX, outbox);
    flush();
}

// Message box

std::optional<UserLocalDataManager::Box> UserLocalDataManager::box() const {
    // Without a stored array the result is nullopt, while an array with no usable record gives an
    // empty box. Unusable records are left out, so positions count the checked records and not the
    // raw entries in the store.
    auto stored = store_->get(GIFT_DATA);
    if (!stored || !stored->is_array()) return std::nullopt;
    Box records;
    for (const json& record : *stored) {
        if (auto checked = checkedRecord(record)) records.push_back(std::move(*checked));
    }
    return records;
}

void UserLocalDataManager::storeBox(const Box& records) {
    store_->set(GIFT_DATA, json(records));
}

std::vector<std::string> UserLocalDataManager::friendNames() {
    return UserDB::getInstance().getFriendData().getFriendNames();
}

// Once the server's gift field is emptied again, nothing merged from it is left to skip.
void UserLocalDataManager::forgetMergedWhenEmptied() {
    const ServerValue& field = UserDB::getInstance().getDataByField(FieldData::FIELD_gift);
    // The text "0" marks an emptied field; with any other content the signatures stay, since the
    // same messages may be merged again.
    if (field.asText() == "0" && store_->get(GIFT_MERGED)) store_->remove(GIFT_MERGED);
}

// Merges the server's list into the box. Messages of the previous merge are skipped if they form
// the start of the new list: with A and B merged before, the list A, B, C adds only C. If the
// start differs, the whole list counts as new.
void UserLocalDataManager::setGiftData(const std::vector<GiftData>& serverList) {
    // Leave out the messages that an earlier merge took from the same field content.
    std::vector<std::string> seen;
    if (auto merged = store_->get(GIFT_MERGED); merged && merged->is_array()) {
        for (const json& s : *merged)
            if (s.is_string()) seen.push_back(s.get<std::string>());
    }
    std::vector<std::string> signatures;
    for (const GiftData& gift : serverList)
        if (!isPlaceholder(gift.type)) signatures.push_back(signature(gift));
    // The size test must come first: this form of std::equal reads as many signatures as seen
    // holds and would run past the end of a shorter list.
    const bool continues =
        seen.size() <= signatures.size() && std::equal(seen.begin(), seen.end(), signatures.begin());
    std::size_t skip = continues ? seen.size() : 0;
    Box list;
    for (const GiftData& gift : serverList) {
        if (!isPlaceholder(gift.type) && skip > 0) {
            --skip;
            continue;
        }
        list.push_back(toRecord(gift));
    }
    // Stores the signatures of the whole field, skipped ones included, because the next merge
    // compares from the field's beginning.
    store_->set(GIFT_MERGED, json(signatures));

    Box stored = box().value_or(Box{});
    std::vector<std::string> names = friendNames();
    Box made;
    // With an empty box there is nothing to compare against, so the list goes in as it is; its
    // placeholders and recommended names are left to the cleaning read.
    if (stored.empty()) {
        storeBox(list);
        flush();
        return;
    }
    // Runs from the back so that erasing an entry does not move those still to be visited.
    for (std::size_t i = list.size(); i-- > 0;) {
        json& record = list[i];
        const std::string type = typeOf(record);
        // A request is dropped if the box already holds an "FR" or "RF" record with the same
        // sender.
        if (type == "FR" && std::any_of(stored.begin(), stored.end(), [&](const json& r) {
                const std::string t = typeOf(r);
                return (t == "FR" || t == "RF") && senderOf(r) == senderOf(record);
            })) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (isPlaceholder(type)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (type == "LF" && !record["senderUID"].get<std::string>().empty()) {
            // Here senderUID carries recommended names separated by commas. Each accepted name
            // joins names at once, so it cannot come twice: "a,b,a" for a player whose friend is b
            // makes one "RF" record, for a. The field is then emptied so that the cleaning read
            // does not expand it again.
            for (const std::string& piece : UTIL::split(record["senderUID"].get<std::string>(), ',')) {
                if (!recommendable(piece) || contains(names, piece)) continue;
                names.push_back(piece);
                made.push_back(recommended(piece, senderOf(record)));
            }
            record["senderUID"] = "";
        }
    }
    stored.insert(stored.end(), list.begin(), list.end());
    stored.insert(stored.end(), made.begin(), made.end());
    storeBox(stored);
    flush();
}

std::vector<GiftData> UserLocalDataManager::getGiftData() {
    forgetMergedWhenEmptied();
    const std::vector<std::string> names = friendNames();
    std::vector<std::string> recommendedNow;
    Box result;
    for (json record : box().value_or(Box{})) {
        const std::string type = typeOf(record);
        if (type.empty() || type == "0") continue;
        const std::string uids = record["senderUID"].get<std::string>();
        if (type == "LF" && !uids.empty()) {
            std::vector<std::string> pieces = UTIL::split(uids, ',');
            // The limit cuts before the filter, so names already known use up places: of eight
            // names the first five are looked at and the other three are lost, because senderUID
            // is emptied below.
            if (pieces.size() > CLEAN_READ_NAMES) pieces.resize(CLEAN_READ_NAMES);
            for (const std::string& piece : pieces) {
                if (!recommendable(piece) || contains(names, piece) || contains(recommendedNow, piece))
                    continue;
                recommendedNow.push_back(piece);
                result.push_back(recommended(piece, senderOf(record)));
            }
            record["senderUID"] = "";
        }
        result.push_back(std::move(record));
    }
    for (std::size_t i = result.size(); i-- > 0;) {
        const std::string type = typeOf(result[i]);
        if ((type == "FR" || type == "RF") && contains(names, senderOf(result[i]))) {
            result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Stored before returning, so that a position in the returned list names the same record in
    // useGiftData and getGiftData(position).
    storeBox(result);
    flush();
    std::vector<GiftData> gifts;
    for (const json& record : result)
        gifts.push_back(toGift(record));
    return gifts;
}

std::optional<GiftData> UserLocalDataManager::getGiftData(int position) const {
    if (position < 0) return std::nullopt;
    auto records = box();
    if (!records || static_cast<std::size_t>(position) >= records->size()) return std::nullopt;
    return toGift((*records)[static_cast<std::size_t>(position)]);
}

void UserLocalDataManager::useGiftData(int position) {
    if (position < 0) return;
    auto records = box();
    if (!records || static_cast<std::size_t>(position) >= records->size()) return;
    // Later records move up by one: after position 1 is used, the former 2 is the new 1, so
    // positions a caller still holds must be adjusted.
    records->erase(records->begin() + position);
    storeBox(*records);
    // A gift taken must stay taken, also when the app ends before the next write.
    flush();
}

void UserLocalDataManager::useGiftLifeAll() {
    if (auto records = box()) {
        std::erase_if(*records, [](const json& r) { return typeOf(r) == "LF"; });
        storeBox(*records);
    }
    flush();
}

int UserLocalDataManager::getGiftLifeNum() const {
    auto records = box();
    if (!records) return 0;
    return static_cast<int>(
        std::count_if(records->begin(), records->end(), [](const json& r) { return typeOf(r) == "LF"; }));
}

void UserLocalDataManager::addRequestFriend(const std::string& recommender,
                                            const std::vector<std::string>& names) {
    // Friends and senders of "FR" records count as known; each name added joins them, so a name
    // given twice makes one record.
    std::vector<std::string> known = friendNames();
    Box records = box().value_or(Box{});
    for (const json& r : records)
        if (typeOf(r) == "FR") known.push_back(senderOf(r));
    for (const std::string& name : names) {
        if (contains(known, name)) continue;
        known.push_back(name);
        records.push_back(recommended(name, recommender));
    }
    storeBox(records);
    if (BottomMenu* menu = Config::_ins().subUI) menu->updateView();
}
