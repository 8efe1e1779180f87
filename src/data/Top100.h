#pragma once

#include <string>
#include <vector>

// The player's place in the server's top 100.
class Top100 {
public:
    static constexpr int OUTSIDE = 101;

    // Takes the top-100 list now in the player-data cache; a missing or malformed list reads as empty.
    void setDatas();

    int myRanking = OUTSIDE;  // from 1; OUTSIDE when the player is not listed
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};
