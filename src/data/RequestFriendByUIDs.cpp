/*
 * Prepares friend recommendations in two steps: a stored friend list is cut down to a short uid
 * list, then the names the server returns for those uids are filtered and handed to the local
 * message store.
 */
#include "data/RequestFriendByUIDs.h"

#include <algorithm>

#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"
#include "utils/UTIL.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::string RequestFriendByUIDs::uidsOf(const std::string& friendlist) {
    std::vector<std::string> uids;
    int taken = 0;
    for (const std::string& item : UTIL::split(friendlist, '-')) {
        if (item.empty() || item == "0") continue;
        // Counts entries before the uid and duplicate checks, so rejected or repeated ones use up
        // places and fewer than seven uids may come out. Empty items and "0" cost nothing.
        if (++taken > MAX_UIDS) break;
        const std::string uid = UTIL::split(item, ':').front();
        if (UTIL::isUid(uid) && !contains(uids, uid)) uids.push_back(uid);
    }
    std::string joined;
    for (const std::string& uid : uids)
        joined += (joined.empty() ? "" : ",") + uid;
    return joined;
}

std::vector<std::string> RequestFriendByUIDs::namesOf(const ServerValue& reply) {
    std::vector<std::string> names;
    const ServerValue::Record* values = reply.record();
    if (!values) return names;
    // Fetched when the reply is handled, so friends gained since the request are left out too.
    const std::vector<std::string> ranked = UserDB::getInstance().getFriendData().getFriendNames();
    for (const auto& [key, value] : *values) {
        if (key == "time") continue;
        const std::string name = value.asText();
        // A name sent back by another player's data is drawn in the message list and sent to the
        // server again: only a name the login form could have made is kept.
        if (!UserLocalDataManager::validUserID(name) || contains(ranked, name) || contains(names, name))
            continue;
        names.push_back(name);
    }
    return names;
}

void RequestFriendByUIDs::startLoad(const std::string& name, const std::string& uids) {
    recommender = name;
    if (uids.empty()) return;
    // The callback captures the name by value and not this, so it does not depend on the object
    // outliving the request or on a later startLoad() changing recommender.
    UserDB::getInstance().requestFriendNames(uids, [name](const ServerValue& reply) {
        const std::vector<std::string> names = namesOf(reply);
        UserLocalDataManager* local = Config::_ins().localDB;
        // With no usable name, or no local store by the time the reply comes, nothing is recorded.
        if (!names.empty() && local) local->addRequestFriend(name, names);
    });
}
