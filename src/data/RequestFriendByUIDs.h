#pragma once

#include <string>
#include <vector>

class ServerValue;

// Turns a new friend's friend list into recommended friends ("RF" records) in the message box: looks
// up the players' names and adds those who are not friends yet.
class RequestFriendByUIDs {
public:
    static constexpr int MAX_UIDS = 7;

    // The uids of the first seven entries of a stored friend list ("uid" or "uid:time", joined by "-"),
    // each once, joined by ","; the "0" that marks an empty list, empty items and anything that is not
    // a uid are skipped. Empty when none is left.
    static std::string uidsOf(const std::string& friendlist);
    // The player names of a name look-up's reply (every value but "time"), each once, without ranked
    // friends and without anything that is not a valid player name.
    static std::vector<std::string> namesOf(const ServerValue& reply);

    // Looks up the uids' names; `recommender` is the name the player typed. A failed look-up adds nothing.
    void startLoad(const std::string& recommender, const std::string& uids);

    std::string recommender;
};
