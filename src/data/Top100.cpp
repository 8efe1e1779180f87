/*
 * Finds the player's rank by looking for the local user name in the cached top-100 list.
 */
#include "data/Top100.h"

#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"

void Top100::setDatas() {
    names_.clear();
    myRanking = OUTSIDE;
    const ServerValue::List* list = UserDB::getInstance().getDataByField(FieldData::TOP_100).list();
    if (!list) return;
    for (const ServerValue& pair : *list) {
        const ServerValue::List* entry = pair.list();
        // An unusable entry still takes a place as an empty name, so index i stays rank i + 1: a
        // match at index 4 gives 5.
        names_.push_back(entry && !entry->empty() ? entry->front().asText() : std::string());
    }
    const UserLocalDataManager* local = Config::_ins().localDB;
    if (!local || local->getUserID().empty()) return;
    for (std::size_t i = 0; i < names_.size() && i < 100; ++i) {
        if (names_[i] == local->getUserID()) {
            myRanking = static_cast<int>(i) + 1;
            return;
        }
    }
}
