#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pages/windows/friends_list/data/FriendRankingData.h"

class ServerValue;

// The friend ranking built from the `friendlist` field: the friends' best scores and pets from the
// server, the player's own entry from the cache, best first, and each friend's send-life cooldown.
class FriendAllData {
public:
    using Loaded = std::function<void()>;

    static constexpr int DEFAULT_NAME_LIMIT = 30;
    static constexpr double REQUEST_SCORE = 10000;  // a friend recommended with a life scores above this

    // Loads the ranking; `callback` runs once it is built. A failed read keeps the previous entries
    // and still runs the callback.
    void getSocialData(Loaded callback);

    int getMyRankingData();
    FriendRankingData getFriendRankingData(int index) const;
    bool checkFriendID(const std::string& name) const;
    std::string updateLifeData(const std::string& uid);
    std::vector<std::string> getFriendNames(int limit = DEFAULT_NAME_LIMIT) const;
    std::vector<std::string> getMyFriendNamesForRequest(int limit = DEFAULT_NAME_LIMIT) const;
    std::string getUpdateFriendDataStr() const;

    std::vector<FriendRankingData> rankingData;
    std::vector<std::pair<std::string, double>> friendLifeData;  // uid -> cooldown, in the field's order
    int count = 0;
    std::string listDatas;
    Loaded callback;

    // Builds the ranking from a friends' data reply (rows [uid, name, score, pet] keyed by anything but
    // "error_code", "time" and "total1").
    void buildRanking(const ServerValue& reply);

private:
    void setCooldown(const std::string& uid, double time);
    void sortRanking();
};
