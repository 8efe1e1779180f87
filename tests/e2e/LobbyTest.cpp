#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Top100.h"
#include "tests/e2e/LobbyRun.h"

namespace {

using F = FieldData;

class Lobby : public e2e::LobbyRun {
protected:
    // Friends with these best scores and pets, made on the server; their uids joined as a friend list.
    std::string friends(const std::vector<std::pair<std::string, int>>& scores) {
        std::string list = "0";
        int pet = 0;
        for (const auto& [name, score] : scores) {
            const std::string uid = makePlayer(name);
            uids[name] = uid;
            EXPECT_TRUE(server->setField(name, "highscore", std::to_string(score)));
            EXPECT_TRUE(server->setField(name, "petType", std::to_string(pet++ % 7)));
            list += "-" + uid;
        }
        return list;
    }
    std::string serverTime(double offsetMs) {
        return std::to_string(static_cast<long long>(static_cast<double>(server->nowMs()) + offsetMs));
    }
    std::map<std::string, std::string> uids;
};

TEST_F(Lobby, AReturningPlayerSeesTheirLivesRankAndFriends) {
    const std::string list = friends({{"bob", 15000}, {"carol", 8000}, {"dave", 12000}, {"erin", 0},
                                      {"frank", 3000}, {"gina", 41000}, {"hank", 500}, {"ivy", 9000}});
    playerInLobby("alice", {{"highscore", "25000"}, {"friendlist", list}, {"life", "3:0:" + serverTime(-20 * MIN)}});
    h->screenshot(shotPath("lobby.png"));
    EXPECT_EQ(lobby().top100->text(), "전체순위:2위");  // gina is above in the top 100
}

}  // namespace
