#include "pages/windows/friends_list/data/FriendAllData.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "DataDB/PlayerReads.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"
#include "utils/UTIL.h"

namespace {

using F = FieldData;

double cachedNumber(const std::string& key) {
    return UserDB::getInstance().getDataByField(key).numberOr0();
}

// Keeps the index within 0 to 6: 2.7 becomes 2, while 6.5 and -1 become 0.
int petIndex(double value) {
    return value >= 0 && value <= 6 ? static_cast<int>(value) : 0;
}

}  // namespace

// Overwrites a known uid in place and appends a new one, so a uid stands once and keeps its
// position.
void FriendAllData::setCooldown(const std::string& uid, double time) {
    for (auto& [id, cooldown] : friendLifeData) {
        if (id == uid) {
            cooldown = time;
            return;
        }
    }
    friendLifeData.emplace_back(uid, time);
}

void FriendAllData::getSocialData(Loaded loaded) {
    callback = loaded;
    const ServerValue& field = UserDB::getInstance().getDataByField(F::FIELD_FRIEND_LIST);
    listDatas = field.isAbsent() ? std::string("0") : field.asText();
    friendLifeData.clear();
    count = 0;

    // Each load answers its own caller, also when a later load overlaps it.
    auto finish = [this, loaded] {
        if (loaded) loaded();
    };
    if (listDatas == "0" || listDatas == "0-") {
        buildRanking(ServerValue::record({}));
        finish();
        return;
    }
    const GameTimeManger* clock = Config::_ins().gameTimeManger;
    std::vector<std::string> request;
    std::vector<std::string> items = UTIL::split(listDatas, '-');
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->empty() || *item == "0") continue;
        std::vector<std::string> parts = UTIL::split(*item, ':');
        const std::string& uid = parts[0];
        double cooldown = parts.size() > 1 ? ServerValue(parts[1]).numberOr0() : 0;
        if (cooldown != 0 && clock && clock->getRemainTime(cooldown).gap.value_or(0) <= 0) cooldown = 0;
        // Visited from the last item, so a uid that stands twice keeps its first item's cooldown.
        setCooldown(uid, cooldown);
        if (std::find(request.begin(), request.end(), uid) == request.end()) request.push_back(uid);
    }
    std::string uids;
    for (std::size_t i = 0; i < request.size(); ++i)
        uids += (i ? "," : "") + request[i];
    UserDB::getInstance().addCallFriendAllList(
        uids,
        [this, finish](const ServerValue& reply) {
            buildRanking(reply);
            finish();
        },
        [this, finish](const ServerValue&, const ServerValue&) {
            // The previous entries stay; the load still ends.
            count = static_cast<int>(std::count_if(rankingData.begin(), rankingData.end(), [](const auto& e) {
                return e.uid != player::cached(F::FIELD_uid);
            }));
            finish();
        });
}

void FriendAllData::buildRanking(const ServerValue& reply) {
    rankingData.clear();
    count = 0;
    const std::string ownUid = player::cached(F::FIELD_uid);
    if (const ServerValue::Record* rows = reply.record()) {
        for (const auto& [key, row] : *rows) {
            if (key == "error_code" || key == "time" || key == "total1") continue;
            const ServerValue::List* cells = row.list();
            if (!cells || cells->size() < 4) continue;
            const std::string uid = (*cells)[0].asText();
            if (uid.empty() || uid == ownUid) continue;
            double life = 0;
            for (const auto& [id, cooldown] : friendLifeData)
                if (id == uid) life = cooldown;
            rankingData.push_back({uid, (*cells)[1].asText(), (*cells)[2].numberOr0(),
                                   petIndex((*cells)[3].numberOr0()), life});
            ++count;
        }
    }
    rankingData.push_back({ownUid, player::cached(F::FIELD_uuid), cachedNumber(F::FIELD_highscore),
                           petIndex(cachedNumber(F::FIELD_petType)), 0});
    sortRanking();
}

// Highest first, with a missing score taken as 0.
void FriendAllData::sortRanking() {
    std::stable_sort(rankingData.begin(), rankingData.end(),
                     [](const auto& a, const auto& b) { return a.score.value_or(0) > b.score.value_or(0); });
}

int FriendAllData::getMyRankingData() {
    const std::string ownUid = player::cached(F::FIELD_uid);
    auto own =
        std::find_if(rankingData.begin(), rankingData.end(), [&](const auto& e) { return e.uid == ownUid; });
    if (own == rankingData.end()) return -1;
    own->score = cachedNumber(F::FIELD_highscore);
    own->petType = petIndex(cachedNumber(F::FIELD_petType));
    sortRanking();
    for (std::size_t i = 0; i < rankingData.size(); ++i)
        if (rankingData[i].uid == ownUid) return static_cast<int>(i);
    return -1;
}

FriendRankingData FriendAllData::getFriendRankingData(int index) const {
    // An index outside the ranking gives a default entry.
    if (index < 0 || static_cast<std::size_t>(index) >= rankingData.size()) return {};
    return rankingData[static_cast<std::size_t>(index)];
}

// Compares names, not uids, and the player's own entry counts too.
bool FriendAllData::checkFriendID(const std::string& name) const {
    return std::any_of(rankingData.begin(), rankingData.end(), [&](const auto& e) { return e.name == name; });
}

// Gives the friend the clock's next life time as cooldown, or 0 without a clock, and returns the
// new list text. It does not write that text to the player cache.
std::string FriendAllData::updateLifeData(const std::string& uid) {
    const GameTimeManger* clock = Config::_ins().gameTimeManger;
    const double cooldown = clock ? clock->getNextLifeTime() : 0;
    for (auto& entry : rankingData) {
        if (entry.uid == uid) {
            entry.life = cooldown;
            break;
        }
    }
    setCooldown(uid, cooldown);
    return getUpdateFriendDataStr();
}

// Writes the form that getSocialData reads, with fractions of the cooldown dropped.
std::string FriendAllData::getUpdateFriendDataStr() const {
    std::string text;
    for (const auto& [uid, cooldown] : friendLifeData) {
        if (!text.empty()) text += "-";
        text += uid + ":" + ServerValue(std::floor(cooldown)).asText();
    }
    return text;
}

std::vector<std::string> FriendAllData::getFriendNames(int limit) const {
    std::vector<std::string> names;
    for (const auto& entry : rankingData) {
        names.push_back(entry.name);
        if (static_cast<int>(names.size()) > limit) break;
    }
    return names;
}

// A name keeps the index of its ranking entry, and its score must be above REQUEST_SCORE, not
// equal to it. As the ranking runs from the highest score down, the chosen names fill the front
// without gaps. The player's own entry is not left out.
std::vector<std::string> FriendAllData::getMyFriendNamesForRequest(int limit) const {
    std::vector<std::string> names;
    int taken = 0;
    for (std::size_t i = 0; i < rankingData.size() && taken < limit; ++i) {
        if (rankingData[i].score.value_or(0) <= REQUEST_SCORE) continue;
        names.resize(i + 1);
        names[i] = rankingData[i].name;
        ++taken;
    }
    return names;
}
