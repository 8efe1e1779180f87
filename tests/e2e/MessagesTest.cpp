#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pages/message/MessageList.h"
#include "pages/message/MessageWindow.h"
#include "tests/e2e/SocialRun.h"

namespace {

using gameserver::Failure;
using gameserver::FailureKind;

// The players of the journeys: alice on this device with bob and carol as friends, dave a friend of
// carol, erin, frank who named alice as his recommender, gina and hank friends of dave.
class Messages : public e2e::SocialRun {
protected:
    void SetUp() override {
        for (const char* name : {"bob", "carol", "dave", "erin", "frank", "gina", "hank"})
            uid[name] = addPlayer(name);
        ASSERT_TRUE(server->setField("bob", "highscore", "15000"));
        ASSERT_TRUE(server->setField("carol", "highscore", "8000"));
        ASSERT_TRUE(server->setField("dave", "highscore", "12000"));
        ASSERT_TRUE(server->setField("dave", "friendlist",
                                     "0-" + uid["carol"] + "-" + uid["gina"] + "-" + uid["hank"]));
    }
    // The start of the lives' regeneration period: under way, so the lobby credits no life of its own.
    const std::string lifePeriod = std::to_string(server->nowMs());
    void logInAlice(const std::map<std::string, std::string>& more = {}) {
        std::map<std::string, std::string> fields = {{"highscore", "25000"},
                                                     {"coin", "5000"},
                                                     {"cash", "30"},
                                                     {"life", "3:0:" + lifePeriod},
                                                     {"friendlist", "0-" + uid["bob"] + "-" + uid["carol"]},
                                                     {"rq_friends", ""},
                                                     {"gift", "0"}};
        for (const auto& [k, v] : more)
            fields[k] = v;
        logIn("alice", fields);
        uid["alice"] = server.stored("alice", "uid");
    }

    MessageWindow& window() { return *game().messageWindow; }
    MessageList& list() { return window().list(); }
    // The box as the rows show it, "type sender senderUID" for each record.
    std::vector<std::string> box() {
        std::vector<std::string> out;
        for (const GiftData& g : Config::_ins().localDB->getGiftData())
            out.push_back(g.type + " " + g.sender.value_or("") + " " + g.senderUID);
        return out;
    }
    // The row that shows the record of this type and sender.
    MessageCell& row(const std::string& type, const std::string& sender) {
        for (const auto& cell : list().cells())
            if (!cell->isOffed && cell->typeCell == type && cell->nameCell == sender) return *cell;
        ADD_FAILURE() << "no row " << type << " " << sender;
        return *list().cells()[0];
    }
    void accept(const std::string& type, const std::string& sender) {
        h->tap(*row(type, sender).messageBtAccess);
    }
    void reject(const std::string& type, const std::string& sender) {
        h->tap(*row(type, sender).messageBtReject);
    }
    std::string journeyGift() {
        return "0-LF:bob:alice,bob-LF:carol:alice,dave-FR:erin:" + uid["erin"] + "-NF:frank:" + uid["frank"];
    }

    std::map<std::string, std::string> uid;
};

// Every kind of message taken in turn, from the fetch to the close, with the server's fields before and
// after and the calls in order.
TEST_F(Messages, TheJourneyOfEveryKindOfMessage) {
    logInAlice();
    ASSERT_TRUE(server->setField("alice", "gift", journeyGift()));  // arrives after the login
    openMessages();
    EXPECT_EQ(*calls, (std::vector<std::string>{"selectQuery getGift", "updateQuery updateGift 0"}));
    EXPECT_EQ(box(), (std::vector<std::string>{"LF bob ", "RF dave carol", "LF carol ",
                                               "FR erin " + uid["erin"], "NF frank " + uid["frank"]}));
    EXPECT_EQ(server.stored("alice", "gift"), "0");
    EXPECT_EQ(list().rowCount(), 5);
    // The two life gifts came with this merge: they can be taken at once.
    EXPECT_TRUE(window().receiveAllBt->visible());
    h->screenshot(shotPath("messages-journey.png"));

    const std::string t = lifePeriod;
    calls->clear();
    accept("LF", "bob");
    EXPECT_TRUE(waitingBox());
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_LIFE, true, true));
    EXPECT_EQ(server.stored("alice", "life"), "4:0:" + t);
    EXPECT_TRUE(window().receiveAllBt->visible());
    pressOk();

    h->tap(*window().receiveAllBt);
    EXPECT_FALSE(window().receiveAllBt->visible());
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_LIFE, true, true));
    EXPECT_EQ(server.stored("alice", "life"), "5:0:0");
    EXPECT_FALSE(window().receiveAllBt->visible());
    pressOk();

    const std::string friends = "0-" + uid["bob"] + "-" + uid["carol"];
    accept("FR", "erin");
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_FRIEND, true, true));
    EXPECT_EQ(server.stored("alice", "friendlist"), friends + "-" + uid["erin"]);
    pressOk();

    accept("NF", "frank");
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_RQFRIEND, true, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("alice", "rq_friends"), uid["frank"]);
    EXPECT_EQ(server.stored("alice", "friendlist"), friends + "-" + uid["erin"] + "-" + uid["frank"]);
    EXPECT_EQ(server.stored("alice", "coin"), "15000");
    EXPECT_EQ(topBar.shown.back(), "30/15000");
    pressOk();

    accept("RF", "dave");
    ASSERT_TRUE(answeredWith(AlertPop::SENDED_FRIEND, false, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("dave", "gift"), "0-FR:alice:" + uid["alice"]);
    EXPECT_EQ(server.stored("alice", "friendlist"),
              friends + "-" + uid["erin"] + "-" + uid["frank"] + "-" + uid["dave"]);
    pressOk();

    EXPECT_EQ(*calls, (std::vector<std::string>{
                          "updateQuery updateLife 4:0:" + t,
                          "updateQuery updateLife 5:0:0",
                          "updateQuery updateFriendList " + friends + "-" + uid["erin"],
                          "updateQuery updateRqFriendNum " + uid["frank"],
                          "updateQuery updateFriendList " + friends + "-" + uid["erin"] + "-" + uid["frank"],
                          "updateQuery updateCoin 15000",
                          "sendGiftFriend dave FR:alice:" + uid["alice"],
                          "updateQuery updateFriendList " + friends + "-" + uid["erin"] + "-" + uid["frank"] +
                              "-" + uid["dave"],
                      }));
    EXPECT_TRUE(box().empty());
    EXPECT_EQ(list().rowCount(), 0);

    closeMessages();
    EXPECT_EQ(lobby->reloads, 1);  // the friends accepted here appear in the ranking
    EXPECT_FALSE(game().subUI->messageBadge->visible());
    EXPECT_TRUE(game().subUI->added);
    EXPECT_FALSE(window().parent());
    EXPECT_EQ(server.stored("alice", "gift"), "0");
}

// The rows of every kind of message, the life and friend pictures, and which buttons each offers.
TEST_F(Messages, EachKindOfRow) {
    logInAlice({{"gift", "0-LF:bob:-FR:erin:" + uid["erin"] + "-NF:frank:" + uid["frank"] + "-D10:운영자:"}});
    Config::_ins().localDB->addRequestFriend("carol", {"dave"});
    openMessages();
    struct Row {
        std::string type, sender, text, icon, accept;
        bool reject;
    };
    const std::vector<Row> rows = {
        {"LF", "bob", "bob님께서\r새싹을 보냈어요!", "main_energyadd2", "messageBtLife", false},
        {"FR", "erin", "[친구 요청]\rerin", "iFriend.png", "messageBtFriend", true},
        {"NF", "frank", "[초대 친구 : 10,000코인]\rfrank", "iFriend.png", "messageBtFriend", false},
        {"D10", "운영자", "운영자[쿠밍 타일몹]\r10 다이아 선물!", "iFriend.png", "", true},
        {"RF", "dave", "[carol님 추천!]\rdave", "iFriend.png", "messageBtFriend", true},
    };
    ASSERT_EQ(list().rowCount(), 5);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        MessageCell& cell = row(r.type, r.sender);
        EXPECT_EQ(cell.infoText->text(), r.text);
        EXPECT_EQ(cell.icon->textureName(), r.icon);
        EXPECT_EQ(cell.messageBtAccess->visible(), !r.accept.empty());
        if (!r.accept.empty()) {
            EXPECT_EQ(cell.messageBtAccess->textureName(), r.accept);
        }
        EXPECT_EQ(cell.messageBtReject->visible(), r.reject);
    }
    EXPECT_FALSE(list().cells()[5]->visible());
    h->screenshot(shotPath("messages-every-kind.png"));

    // Putting a request or a notice away takes it from the box at once, with no call.
    calls->clear();
    reject("D10", "운영자");
    reject("FR", "erin");
    EXPECT_TRUE(calls->empty());
    EXPECT_EQ(list().rowCount(), 3);
    EXPECT_EQ(server.stored("alice", "friendlist"), "0-" + uid["bob"] + "-" + uid["carol"]);
    // The last life gift taken singly: the button for all of them goes.
    ASSERT_TRUE(window().receiveAllBt->visible());
    accept("LF", "bob");
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_LIFE, true, true));
    EXPECT_FALSE(window().receiveAllBt->visible());
    pressOk();
    closeMessages();
    EXPECT_EQ(game().subUI->messageBadgeNum->text(), "2");
}

// Seven records stand still; ten scroll over a range of three rows, and at every place of the drag the
// rows cover the list's area with the records in order.
TEST_F(Messages, TheListScrollsOverItsRecordsWithNoGap) {
    logInAlice({{"gift", "0-LF:a1:-LF:a2:-LF:a3:-LF:a4:-LF:a5:-LF:a6:-LF:a7:"}});
    openMessages();
    EXPECT_EQ(list().rowCount(), 7);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(list().cells()[static_cast<std::size_t>(k)]->y(), 79 + 58 * k);
    EXPECT_FALSE(list().cells()[7]->visible());
    h->drag({240, 400}, {240, 200}, 10);
    h->advance(1000);
    EXPECT_EQ(list().cells()[0]->y(), 79);
    closeMessages();

    ASSERT_TRUE(server->setField("alice", "gift", "0-LF:b1:-LF:b2:-LF:b3"));
    openMessages();
    ASSERT_EQ(list().rowCount(), 10);
    EXPECT_DOUBLE_EQ(list().scroll().range(), 174);
    const double top = window().win->y();
    auto coveredInOrder = [&] {
        std::vector<std::pair<double, int>> shown;
        for (const auto& cell : list().cells())
            if (!cell->isOffed) shown.emplace_back(cell->y(), cell->indexCell);
        std::sort(shown.begin(), shown.end());
        for (std::size_t i = 1; i < shown.size(); ++i)
            if (shown[i].second != shown[i - 1].second + 1 || shown[i].first - shown[i - 1].first != 58)
                return false;
        // The first row reaches the top of the area; the last, its foot (or the last record shows).
        return !shown.empty() && shown.front().first <= 79 && shown.front().first > 21 &&
               (shown.back().first + 58 >= 481 || shown.back().second == 9);
    };
    for (int step = 0; step < 24; ++step) {
        h->drag({240, top + 400}, {240, top + 392}, 1);
        EXPECT_TRUE(coveredInOrder()) << "offset " << list().scroll().offset();
    }
    EXPECT_DOUBLE_EQ(list().scroll().offset(), 174);
    EXPECT_EQ(list().cells()[7]->indexCell >= 0, true);
    h->screenshot(shotPath("messages-scrolled.png"));
}

// Everything that can fail on the way: the fetch, the emptying of the field, a life, all lives, a
// friend request, a recommendation, and each step of an invitation bonus. Each ends in the error alert
// in place of the waiting box, with the record kept for another try and the cache as the server has it.
TEST_F(Messages, EveryFailureLeavesTheMessageForAnotherTry) {
    logInAlice();
    // While the gifts are on their way the buttons do nothing.
    server->injectFailure("selectQuery", e2e::heldAnswer());
    h->tap(*game().subUI->btRef[GameSubUI::MESSAGE]);
    h->advance(400);
    h->tap(*window().closeBt);
    h->tap(*window().okBt);
    EXPECT_TRUE(window().parent());
    server->releaseDelays();
    ASSERT_TRUE(until([&] { return window().armed(); }));
    closeMessages();
    EXPECT_FALSE(window().parent());

    // The fetch fails: the stored box shows all the same, with the error, and the window can be left.
    server->injectFailure("selectQuery", Failure{FailureKind::Http500});
    h->tap(*game().subUI->btRef[GameSubUI::MESSAGE]);
    ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
    EXPECT_TRUE(window().armed());
    pressOk();
    closeMessages();
    EXPECT_TRUE(game().subUI->added);

    // The field cannot be emptied: the list shows, and the next opening does not merge it twice.
    ASSERT_TRUE(server->setField("alice", "gift", journeyGift()));
    server->injectFailure("updateQuery", Failure{FailureKind::Fault});
    openMessages();
    EXPECT_EQ(list().rowCount(), 5);
    EXPECT_EQ(cached("gift"), journeyGift());
    closeMessages();
    openMessages();
    EXPECT_EQ(list().rowCount(), 5);
    EXPECT_EQ(server.stored("alice", "gift"), "0");

    struct Case {
        std::string name;
        std::function<void()> act;
        std::vector<std::string> failing;  // methods whose next call fails, in order
        std::vector<std::string> unchanged;
    };
    const std::vector<Case> cases = {
        {"a life", [&] { accept("LF", "bob"); }, {"updateQuery"}, {"life"}},
        {"all lives", [&] { h->tap(*window().receiveAllBt); }, {"updateQuery"}, {"life"}},
        {"a friend request", [&] { accept("FR", "erin"); }, {"updateQuery"}, {"friendlist"}},
        {"a recommendation", [&] { accept("RF", "dave"); }, {"sendGiftFriend"}, {"friendlist"}},
        {"the bonus's recommender list",
         [&] { accept("NF", "frank"); },
         {"updateQuery"},
         {"rq_friends", "friendlist", "coin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> before;
        for (const auto& key : c.unchanged)
            before[key] = server.stored("alice", key);
        const std::vector<std::string> kept = box();
        for (const auto& method : c.failing)
            server->injectFailure(method, Failure{FailureKind::Fault});
        c.act();
        ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
        ASSERT_TRUE(settled());
        for (const auto& key : c.unchanged) {
            EXPECT_EQ(server.stored("alice", key), before[key]) << key;
            EXPECT_EQ(cached(key), before[key]) << key;
        }
        EXPECT_EQ(box(), kept);
        pressOk();
    }
    EXPECT_TRUE(window().receiveAllBt->visible());

    // An invitation bonus whose later steps fail counts its player once when it is taken again.
    server->injectFailure("updateQuery", Failure{FailureKind::Delay, 0});
    server->injectFailure("updateQuery", Failure{FailureKind::Fault});
    accept("NF", "frank");
    ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
    pressOk();
    EXPECT_EQ(server.stored("alice", "rq_friends"), uid["frank"]);
    server->injectFailure("updateQuery", Failure{FailureKind::Delay, 0});
    server->injectFailure("updateQuery", Failure{FailureKind::Fault});  // the coins
    accept("NF", "frank");
    ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
    pressOk();
    EXPECT_EQ(server.stored("alice", "coin"), "5000");
    EXPECT_EQ(cached("coin"), "5000");
    accept("NF", "frank");
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_RQFRIEND, true, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("alice", "rq_friends"), uid["frank"]);
    EXPECT_EQ(server.stored("alice", "coin"), "15000");
    pressOk();

    // The request to a recommended player went out, but the friend list was not stored: said so.
    const std::string friends = server.stored("alice", "friendlist");
    server->injectFailure("updateQuery", Failure{FailureKind::Fault});
    accept("RF", "dave");
    ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("dave", "gift"), "0-FR:alice:" + uid["alice"]);
    EXPECT_EQ(server.stored("alice", "friendlist"), friends);
    EXPECT_EQ(cached("friendlist"), friends);
    pressOk();
}

// A recommended player who no longer exists: the record goes and "notfindFriend" says so. Messages whose
// uid or name is not one are put away the same way, and never reach a list on the server.
TEST_F(Messages, RecommendationsAndRequestsThatLeadNowhere) {
    logInAlice({{"gift", "0-FR:eve:12;drop-NF:mallory:0,1,2"}});
    Config::_ins().localDB->addRequestFriend("carol", {"nobody"});
    openMessages();
    ASSERT_EQ(list().rowCount(), 3);
    const std::string friends = server.stored("alice", "friendlist");
    calls->clear();
    for (auto [type, sender] : std::vector<std::pair<std::string, std::string>>{
             {"RF", "nobody"}, {"FR", "eve"}, {"NF", "mallory"}}) {
        SCOPED_TRACE(type);
        accept(type, sender);
        ASSERT_TRUE(answeredWith(AlertPop::NOTFIND_FRIEND, false, true));
        pressOk();
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(*calls, std::vector<std::string>{"sendGiftFriend nobody FR:alice:" + uid["alice"]});
    EXPECT_TRUE(box().empty());
    EXPECT_EQ(server.stored("alice", "friendlist"), friends);
    EXPECT_EQ(server.stored("alice", "rq_friends"), "");
}

// A single message shows its badge with 1. The first invitation bonus taken joins the player to a list
// that reads "0" (marked empty): "0," and the uid.
TEST_F(Messages, TheFirstInvitationBonusJoinsAListMarkedEmpty) {
    logInAlice({{"rq_friends", "0"}, {"gift", "0-NF:frank:" + uid["frank"]}});
    openMessages();
    ASSERT_EQ(box(), std::vector<std::string>{"NF frank " + uid["frank"]});
    closeMessages();
    EXPECT_TRUE(game().subUI->messageBadge->visible());
    EXPECT_TRUE(game().subUI->messageBadgeNum->visible());
    EXPECT_EQ(game().subUI->messageBadgeNum->text(), "1");

    openMessages();
    accept("NF", "frank");
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_RQFRIEND, true, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("alice", "rq_friends"), "0," + uid["frank"]);
    EXPECT_EQ(server.stored("alice", "coin"), "15000");
    pressOk();
    closeMessages();
    EXPECT_FALSE(game().subUI->messageBadge->visible());
}

// A friend request also recommends the new friend's friends: the first seven uids of their list (the
// "0" that marks it once empty is no uid and is left out) are looked up, and those not ranked already
// join the message box.
TEST_F(Messages, AFriendRequestRecommendsTheFirstSevenOfTheNewFriendsList) {
    std::string ivyFriends = "0";
    std::vector<std::string> looked;
    for (const char* name : {"pal1", "bob", "pal3", "pal4", "pal5", "pal6", "pal7", "pal8"}) {
        const std::string id = std::string(name) == "bob" ? uid["bob"] : addPlayer(name);
        looked.push_back(id);
        ivyFriends += "-" + id;
    }
    looked.pop_back();
    addPlayer("ivy", {{"friendlist", ivyFriends}});
    logInAlice({{"rq_name", "bob"}});
    h->tap(*game().subUI->btRef[GameSubUI::ADD_FRIEND]);
    const engine::NativeClip& form = *entry->friendAddWindow()->clip();
    ASSERT_TRUE(form.label("infoText").visible());  // the friend-request mode
    typeInto(form, "idFld", "ivy");
    tapNative(form, "bt");
    ASSERT_TRUE(answeredWith(AlertPop::SENDED_FRIEND, false, true));
    ASSERT_TRUE(settled());
    std::string lookup = "searchFriendNameList ";
    for (std::size_t i = 0; i < looked.size(); ++i)
        lookup += (i ? "," : "") + looked[i];
    EXPECT_NE(std::find(calls->begin(), calls->end(), lookup), calls->end())
        << ::testing::PrintToString(*calls);
    EXPECT_EQ(box(), (std::vector<std::string>{"RF pal1 ivy", "RF pal3 ivy", "RF pal4 ivy", "RF pal5 ivy",
                                               "RF pal6 ivy", "RF pal7 ivy"}));
    pressOk();
}

// While a friend action waits for the server, a second one is not started, even once its waiting box
// has been put away; the answer removes its own record.
TEST_F(Messages, OneFriendActionAtATime) {
    addPlayer("ivy");
    logInAlice({{"gift", "0-FR:erin:" + uid["erin"] + "-FR:ivy:" + server.stored("ivy", "uid")}});
    openMessages();
    // Erin's answer is held until the second action has been tried, however slowly the test runs.
    server->injectFailure("updateQuery", e2e::heldAnswer());
    accept("FR", "erin");
    ASSERT_TRUE(alertShows(AlertPop::WAITING, false, true));
    pressOk();  // the waiting box of a friend action can be put away
    EXPECT_TRUE(list().actionPending());
    accept("FR", "ivy");
    EXPECT_FALSE(alert().isOpen());
    server->releaseDelays();
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_FRIEND, true, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(box(), std::vector<std::string>{"FR ivy " + server.stored("ivy", "uid")});
    EXPECT_EQ(server.stored("alice", "friendlist"),
              "0-" + uid["bob"] + "-" + uid["carol"] + "-" + uid["erin"]);
}

}  // namespace
