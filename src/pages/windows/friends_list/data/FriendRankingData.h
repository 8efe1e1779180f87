#pragma once

#include <optional>
#include <string>

// One entry of the friend ranking. The blank entry (an index outside the ranking) has an empty uid
// and name and no score.
struct FriendRankingData {
    std::string uid;
    std::string name;
    std::optional<double> score;
    int petType = 0;
    double life =
        0;  // server-clock ms until which no life may be sent; 0 = may send, always 0 for the player

    bool operator==(const FriendRankingData&) const = default;
};
