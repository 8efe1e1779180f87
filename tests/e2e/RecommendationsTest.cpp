// The invitations and recommendations at the edges of their rules: a first invitation bonus taken into
// a list marked empty, the badge of a single message, and the recommendations of a friend request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/message/MessageList.h"
#include "pages/message/MessageWindow.h"
#include "tests/e2e/SocialRun.h"

namespace {

class Recommendations : public e2e::SocialRun {
protected:
    MessageWindow& messages() { return *game().messageWindow; }
    void openMessages() {
        h->tap(*game().subUI->btRef[GameSubUI::MESSAGE]);
        ASSERT_TRUE(until([&] { return messages().armed(); }));
        h->advance(100);
    }
    void closeMessages() {
        h->tap(*messages().closeBt);
        h->advance(400);
    }
    std::vector<std::string> box() {
        std::vector<std::string> out;
        for (const GiftData& g : Config::_ins().localDB->getGiftData())
            out.push_back(g.type + " " + g.sender.value_or("") + " " + g.senderUID);
        return out;
    }
};

// A single message shows its badge with 1. The first invitation bonus taken joins the player to a list
// that reads "0" (marked empty): "0," and the uid.
TEST_F(Recommendations, TheFirstInvitationBonusJoinsAListMarkedEmpty) {
    const std::string frank = addPlayer("frank", {{"rq_name", "alice"}});
    logIn("alice", {{"rq_friends", "0"}, {"coin", "0"}, {"gift", "0-NF:frank:" + frank}});
    openMessages();
    ASSERT_EQ(box(), std::vector<std::string>{"NF frank " + frank});
    closeMessages();
    EXPECT_TRUE(game().subUI->messageBadge->visible());
    EXPECT_TRUE(game().subUI->messageBadgeNum->visible());
    EXPECT_EQ(game().subUI->messageBadgeNum->text(), "1");

    openMessages();
    const auto& cells = messages().list().cells();
    const auto row = std::find_if(cells.begin(), cells.end(),
                                  [](const auto& cell) { return !cell->isOffed && cell->typeCell == "NF"; });
    ASSERT_NE(row, cells.end());
    h->tap(*(*row)->messageBtAccess);
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_RQFRIEND, true, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("alice", "rq_friends"), "0," + frank);
    EXPECT_EQ(server.stored("alice", "coin"), "10000");
    pressOk();
    closeMessages();
    EXPECT_FALSE(game().subUI->messageBadge->visible());
}

// A friend request also recommends the new friend's friends: the first seven uids of their list (the
// "0" that marks it once empty is no uid and is left out) are looked up, and those not ranked already
// join the message box.
TEST_F(Recommendations, AFriendRequestRecommendsTheFirstSevenOfTheNewFriendsList) {
    const std::string bob = addPlayer("bob");
    std::string ivyFriends = "0";
    std::vector<std::string> uids;
    for (const char* name : {"pal1", "bob", "pal3", "pal4", "pal5", "pal6", "pal7", "pal8"}) {
        const std::string uid = std::string(name) == "bob" ? bob : addPlayer(name);
        uids.push_back(uid);
        ivyFriends += "-" + uid;
    }
    addPlayer("ivy", {{"friendlist", ivyFriends}});
    logIn("alice", {{"rq_name", "bob"}, {"friendlist", "0-" + bob}, {"gift", "0"}});
    h->tap(*game().subUI->btRef[GameSubUI::ADD_FRIEND]);
    const engine::NativeClip& form = *entry->friendAddWindow()->clip();
    ASSERT_TRUE(form.label("infoText").visible());  // the friend-request mode
    typeInto(form, "idFld", "ivy");
    tapNative(form, "bt");
    ASSERT_TRUE(answeredWith(AlertPop::SENDED_FRIEND, false, true));
    ASSERT_TRUE(settled());
    std::string lookedUp = "searchFriendNameList ";
    for (std::size_t i = 0; i < 7; ++i)
        lookedUp += (i ? "," : "") + uids[i];
    EXPECT_NE(std::find(calls->begin(), calls->end(), lookedUp), calls->end())
        << ::testing::PrintToString(*calls);
    EXPECT_EQ(box(), (std::vector<std::string>{"RF pal1 ivy", "RF pal3 ivy", "RF pal4 ivy", "RF pal5 ivy",
                                               "RF pal6 ivy", "RF pal7 ivy"}));
    pressOk();
}

}  // namespace
