// The lobby at the edges of its rules: the event pet at exactly ten invitees, a life sent whose coins
// are not stored, and the 24-hour unlimited lives.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/LobbyRun.h"
#include "tests/e2e/ResultRun.h"

namespace {

using F = FieldData;

class LobbyEdge : public e2e::LobbyRun {
protected:
    FriendList& ranking() { return *lobby().rankingView; }
};

// Ten invitees, no more: the gauge is full and its touch takes the event pet.
TEST_F(LobbyEdge, TenInviteesExactlyClaimTheEventPet) {
    std::string invited;
    for (int i = 0; i < FriendCell::EVENT_FRIENDS; ++i) {
        const std::string name = "guest" + std::to_string(i);
        const std::string uid =
            server.createPlayerFrom("10.0.2." + std::to_string(i + 1), name, "device-" + name);
        ASSERT_NE(uid, "") << name;
        invited += (invited.empty() ? "" : ",") + uid;
        ASSERT_TRUE(server->setField(name, "rq_name", "alice"));
    }
    playerInLobby("alice", {{"rq_friends", invited}, {"rq_event", "0"}});
    engine::Image& gauge = *ranking().cells[0]->friendAddIcon1;
    ASSERT_EQ(gauge.textureName(), "friendNumGamge10");
    press(gauge);
    ASSERT_TRUE(alertOf("recievedFriendevent"));
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("rq_event"), "2");
    EXPECT_EQ(stored("pet"), "1000100");
}

// The friend's cooldown is stored but the 100 coins are not: the waiting box gives way to the server
// error, not to the thanks that speak of the coins, and the top bar shows the coins still held.
TEST_F(LobbyEdge, ALifeSentWhoseCoinsAreNotStoredEndsInTheServerError) {
    const std::string bob = makePlayer("bob");
    ASSERT_TRUE(server->setField("bob", "highscore", "15000"));
    playerInLobby("alice", {{"highscore", "25000"}, {"friendlist", "0-" + bob}, {"coin", "5000"}});
    FriendCell* row = nullptr;
    for (auto& cell : ranking().cells)
        if (cell->getName() == "bob") row = cell.get();
    ASSERT_TRUE(row);

    // The gift and the friend list go through; the coin write is refused.
    ASSERT_TRUE(serverIdle());
    server->injectFailure("updateQuery", {gameserver::FailureKind::Delay, 0});
    server->injectFailure("updateQuery", {gameserver::FailureKind::Fault});
    press(*row->enrgyBt);
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    EXPECT_FALSE(alertShows(AlertPop::SENDED_LIFE));
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(server.stored("bob", "gift"), "0-LF:alice:alice,bob");
    EXPECT_NE(stored("friendlist").find(bob + ":"), std::string::npos);
    EXPECT_EQ(stored("coin"), "5000");
    EXPECT_EQ(cached(F::FIELD_coin), "5000");
    EXPECT_TRUE(row->offSendEnergy->visible());
    EXPECT_EQ(e2e::digits(*game().topUI->coinNum), "5,000");
}

// A 24-hour unlimited-lives item that still runs: its label, no countdown and nothing regenerated.
TEST_F(LobbyEdge, TheTwentyFourHourItemHasItsOwnLabel) {
    playerInLobby("alice", {{"life", "2:free24:" + std::to_string(server->nowMs() + 60 * 60 * 1000)}});
    EXPECT_EQ(lobby().remainEnergyTime->text(), "무제한24");
    EXPECT_FALSE(lobby().lifeManager->counting());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lobby().lifeIcons[static_cast<std::size_t>(i)]->visible(), i < 2) << i;
}

}  // namespace
