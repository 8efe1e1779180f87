#include "DataDB/PlayerReads.h"

#include "DataDB/amf/UserDB.h"
#include "DataDB/debugs/server/FieldData.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"

namespace player {

std::string cached(const std::string& key) {
    return UserDB::getInstance().getDataByField(key).asText();
}

std::string name() {
    return cached(FieldData::FIELD_uuid);
}

std::string userID() {
    const UserLocalDataManager* local = Config::_ins().localDB;
    return local ? local->getUserID() : std::string();
}

}  // namespace player
