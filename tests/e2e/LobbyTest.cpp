#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "board/views/gameUI/NumUnitRanking.h"
#include "data/Top100.h"
#include "tests/e2e/LobbyRun.h"

namespace {

using F = FieldData;

class Lobby : public e2e::LobbyRun {
protected:
    // Friends with these best scores, made on the server; their uids joined as the player's friend list.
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
    // Eight friends and the player, ten rows with the gauge: more than a page.
    std::string eightFriends() {
        return friends({{"bob", 15000},
                        {"carol", 8000},
                        {"dave", 12000},
                        {"erin", 0},
                        {"frank", 3000},
                        {"gina", 41000},
                        {"hank", 500},
                        {"ivy", 9000}});
    }
    std::string serverTime(double offsetMs) {
        return std::to_string(static_cast<long long>(static_cast<double>(server->nowMs()) + offsetMs));
    }
    FriendList& ranking() { return *lobby().rankingView; }
    // The recycled row showing a friend, or null.
    FriendCell* rowOf(const std::string& name) {
        for (auto& cell : ranking().cells)
            if (cell->getName() == name && !cell->isOffed) return cell.get();
        return nullptr;
    }
    // A drag on the board beside the rows' buttons, one move per frame.
    void dragBoard(double fromY, double toY) {
        const double x = lobby().page->x() + 250;
        const double top = lobby().page->y();
        h->drag({x, top + fromY}, {x, top + toY}, 8);
    }
    bool receivers() { return clock().rankTimeReciever && clock().energyTimeReciever; }
    // The life countdown reads "   m:ss", the time to the next life as its last half-second tick saw it.
    void expectCountdownToNextLife() {
        const std::string label = lobby().remainEnergyTime->text();
        const std::size_t colon = label.find(':');
        ASSERT_EQ(label.rfind("   ", 0), 0u) << label;
        ASSERT_NE(colon, std::string::npos) << label;
        EXPECT_EQ(label.size() - colon - 1, 2u) << label;
        const double shown = std::stod(label.substr(3, colon - 3)) * 60 + std::stod(label.substr(colon + 1));
        EXPECT_NEAR(shown, (clock().nextEnergyTime - now()) / 1000, 1.5) << label;
    }
    std::map<std::string, std::string> uids;
};

// A returning player: the rank in the top 100 and the week's countdown, the lives credited for the time
// away, and the ranking with its gauge row, medals, ranks and send buttons; a drag and a fling move the
// six recycled rows over the ten rows, each placed as the scroll model says.
TEST_F(Lobby, AReturningPlayerSeesTheirLivesRankAndFriends) {
    const std::string list = eightFriends();
    const std::string away = serverTime(-20 * MIN);
    playerInLobby("alice", {{"highscore", "25000"}, {"friendlist", list}, {"life", "3:0:" + away}});

    EXPECT_EQ(lobby().top100->text(), "전체순위:2위");  // gina is above in the top 100
    // The countdown redraws once a second, so it may show the time left at its last tick.
    const std::string rankTime = lobby().remainRankTime->text();
    auto leftAt = [&](double msAgo) {
        return MainPage::rankTimeText(clock().getRemainTime(clock().nextEndDay + msAgo));
    };
    EXPECT_TRUE(rankTime == leftAt(0) || rankTime == leftAt(1000)) << rankTime;
    // One life for the 20 minutes away, the regeneration period moved on by 15 of them.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lobby().lifeIcons[i]->visible(), i < 4) << i;
    EXPECT_TRUE(lobby().lifeManager->counting());
    expectCountdownToNextLife();
    EXPECT_NEAR(clock().nextEnergyTime, std::stod(away) + 30 * MIN, 1);
    ASSERT_TRUE(until([&] { return stored("life") != "3:0:" + away; }));
    EXPECT_EQ(stored("life"), "4:0:" + std::to_string(std::stoll(away) + 15 * 60 * 1000));

    // The own row, then the gauge and the ranking: gina, alice, bob, dave, ivy ...
    FriendCell& own = *ranking().cellMy;
    EXPECT_EQ(own.textID->text(), "alice");
    EXPECT_EQ(own.ranking->textureName(), "main_NL2");
    ASSERT_EQ(ranking().scroll().rowCount(), 10);  // eight friends, the player and the gauge
    auto& cells = ranking().cells;
    EXPECT_TRUE(cells[0]->friendAddIcon1->visible());
    EXPECT_EQ(cells[0]->friendAddIcon1->textureName(), "friendNumGamge0");
    EXPECT_FALSE(cells[0]->friendAddIcon1->touchable());
    EXPECT_EQ(cells[1]->getName(), "gina");
    EXPECT_EQ(cells[1]->ranking->textureName(), "main_NL1");
    EXPECT_TRUE(cells[1]->enrgyBt->visible());
    EXPECT_EQ(cells[2]->getName(), "alice");
    EXPECT_FALSE(cells[2]->enrgyBt->visible());  // the player's own entry
    EXPECT_EQ(cells[3]->ranking->textureName(), "main_NL3");
    EXPECT_EQ(cells[4]->getName(), "dave");
    EXPECT_FALSE(cells[4]->ranking->visible());
    EXPECT_TRUE(cells[4]->ranking2->visible());
    EXPECT_DOUBLE_EQ(cells[4]->ranking2->x(), 24);
    h->screenshot(shotPath("lobby.png"));

    dragBoard(480, 200);
    h->advance(3000);  // the fling runs out and the shown rate catches up
    ListScroll& scroll = ranking().scroll();
    EXPECT_FALSE(scroll.running());
    EXPECT_GT(scroll.shownRate(), 0);
    std::vector<int> shown;
    for (int k = 0; k < FriendList::CELLS; ++k) {
        const ListScroll::Placement at = scroll.place(k);
        EXPECT_DOUBLE_EQ(cells[k]->y(), at.y) << k;
        if (at.row < scroll.rowCount()) {
            EXPECT_EQ(cells[k]->cellIndex, at.row) << k;
            shown.push_back(at.row);
        } else {
            EXPECT_TRUE(cells[k]->isOffed) << k;
        }
    }
    // The rows on show follow each other, whichever recycled row holds them.
    std::sort(shown.begin(), shown.end());
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], shown[i - 1] + 1);
    EXPECT_EQ(shown.back(), 9);  // the fling reached the last row: erin, who never scored
    FriendCell* erin = rowOf("erin");
    ASSERT_TRUE(erin);
    EXPECT_FALSE(erin->enrgyBt->visible());
    EXPECT_FALSE(erin->numPink->visible());
    EXPECT_DOUBLE_EQ(rowOf("hank")->ranking2->x(), 24);
    h->screenshot(shotPath("lobby-ranking-scrolled.png"));

    // Opening the lobby again takes the list back to the top.
    toItemScreen();
    press(*items().btClose);
    h->advance(SETTLE_MS);
    EXPECT_EQ(ranking().scroll().shownRate(), 0);
    EXPECT_EQ(cells[1]->getName(), "gina");
}

// A life sent from a list scrolled to its end: the gift carries the best players' names, the friend's
// cooldown is stored with the friend list, 100 coins are paid, and the row that shows the friend turns
// into the grey icon with the time left.
TEST_F(Lobby, ALifeGoesToAFriendOfAScrolledList) {
    const std::string list = eightFriends();
    playerInLobby("alice", {{"highscore", "25000"}, {"friendlist", list}, {"coin", "5000"}});
    dragBoard(480, 160);
    h->advance(3000);
    FriendCell* carol = rowOf("carol");
    ASSERT_TRUE(carol);
    ASSERT_TRUE(carol->enrgyBt->visible());
    const int touched = static_cast<int>(std::find_if(ranking().cells.begin(), ranking().cells.end(),
                                                      [&](const auto& c) { return c.get() == carol; }) -
                                         ranking().cells.begin());

    press(*carol->enrgyBt);
    EXPECT_TRUE(alert().waiting() || alertShows(AlertPop::WAITING));
    EXPECT_EQ(ranking().nowRecievedUID, uids["carol"]);
    EXPECT_EQ(ranking().nowRecievedIndexCell, touched);
    ASSERT_TRUE(alertOf(AlertPop::SENDED_LIFE));
    EXPECT_EQ(alert().viewText->text(), "carol" + AlertText::getInstance().getText(AlertPop::SENDED_LIFE));
    EXPECT_FALSE(alert().btClose->visible());
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(server.stored("carol", "gift"), "0-LF:alice:gina,alice");
    EXPECT_EQ(stored("coin"), "5100");
    const std::string friendsField = stored("friendlist");
    const std::size_t at = friendsField.find(uids["carol"] + ":");
    ASSERT_NE(at, std::string::npos) << friendsField;
    const double cooldownEnd = std::stod(friendsField.substr(at + uids["carol"].size() + 1));
    EXPECT_NEAR(cooldownEnd, now() + 60 * MIN, 5000);
    for (const auto& [name, uid] : uids)
        EXPECT_NE(friendsField.find(uid + ":"), std::string::npos) << name;

    EXPECT_FALSE(carol->enrgyBt->visible());
    EXPECT_TRUE(carol->offSendEnergy->visible());
    EXPECT_TRUE(carol->offRemainTimeText->text() == "59분" || carol->offRemainTimeText->text() == "00분");
    pressOk();
    h->screenshot(shotPath("lobby-life-sent.png"));

    // The cooldown runs down with the week's countdown and ends with the hour.
    h->advance(static_cast<std::int64_t>(cooldownEnd - now()) - 30500);
    const std::string left = carol->offRemainTimeText->text();  // redrawn by the once-a-second tick
    EXPECT_TRUE(left == "29초" || left == "30초" || left == "31초") << left;
    h->advance(32000);  // past the end, and a tick since
    EXPECT_TRUE(carol->enrgyBt->visible());
    EXPECT_FALSE(carol->offSendEnergy->visible());
}

// A send the server refuses changes nothing; a friend list that cannot be written keeps the cooldown
// (the server keeps its own from the gift on) but pays no coins. Either way the waiting box gives way
// to the server error.
TEST_F(Lobby, AFailedSendLeadsOnToTheServerError) {
    const std::string list = friends({{"bob", 15000}, {"carol", 8000}});
    playerInLobby("alice", {{"highscore", "25000"}, {"friendlist", list}, {"coin", "5000"}});
    using gameserver::FailureKind;

    server->injectFailure("sendGift", {FailureKind::Fault});
    press(*rowOf("bob")->enrgyBt);
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    EXPECT_TRUE(alert().btOk->visible());
    EXPECT_FALSE(alert().waiting());
    EXPECT_EQ(server.stored("bob", "gift"), "0");
    EXPECT_TRUE(rowOf("bob")->enrgyBt->visible());
    pressOk();

    server->injectFailure("updateQuery", {FailureKind::Fault});
    press(*rowOf("carol")->enrgyBt);
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(server.stored("carol", "gift"), "0-LF:alice:alice,bob");
    EXPECT_EQ(stored("friendlist"), list);
    EXPECT_EQ(stored("coin"), "5000");
    EXPECT_EQ(cached(F::FIELD_coin), "5000");
    EXPECT_TRUE(rowOf("carol")->offSendEnergy->visible());
}

// Ten invitees fill the gauge, whose touch takes the event pet once; a refused write leaves the gauge
// to be touched again. The own row's buttons post the invitations.
TEST_F(Lobby, TheOwnRowAndTheGaugeInviteAndReward) {
    // Ten players, of ten networks, who named alice as their first recommender; the list holds one of
    // them twice.
    std::string invited = "0";
    for (int i = 0; i < 10; ++i) {
        const std::string name = "invitee" + std::to_string(i);
        invited +=
            "," + server.createPlayerFrom("10.0.1." + std::to_string(i + 1), name, "friend-device-" + name);
        ASSERT_TRUE(server->setField(name, "rq_name", "alice"));
    }
    invited += invited.substr(invited.rfind(','));
    playerInLobby("alice", {{"rq_friends", invited}, {"rq_event", "0"}});
    engine::Image& gauge = *ranking().cells[0]->friendAddIcon1;
    EXPECT_EQ(gauge.textureName(), "friendNumGamge10");
    EXPECT_TRUE(gauge.touchable());

    server->injectFailure("updateQuery", {gameserver::FailureKind::Fault});
    press(gauge);
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    EXPECT_EQ(cached(F::FIELD_RQ_EVENT), "0");
    EXPECT_EQ(stored("rq_event"), "0");
    pressOk();

    press(gauge);
    ASSERT_TRUE(alertOf("recievedFriendevent"));
    EXPECT_TRUE(alert().btClose->visible());
    EXPECT_EQ(stored("rq_event"), "2");
    EXPECT_EQ(stored("pet"), "1000100");
    EXPECT_EQ(gauge.textureName(), "friendNumGamge11");
    EXPECT_FALSE(gauge.touchable());
    pressOk();

    const auto& tracker = *h->fakes().tracker;
    press(*ranking().cellMy->requestKAKAO);
    press(*ranking().cellMy->requestLINE);
    std::vector<std::string> events;
    for (const auto& call : tracker.calls)
        if (call.kind == "event") events.push_back(call.args[0] + "/" + call.args[1]);
    EXPECT_EQ(events, (std::vector<std::string>{"EVENT_3FRIEND/alice", "KAKAO/alice", "LINE/alice"}));
    const auto& opened = h->fakes().urls->opened;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], Config::_ins().kakaoLinkAddress());
    EXPECT_EQ(opened[1], Config::_ins().lineAddress());
}

}  // namespace

namespace {

// No lives: Start asks to fill up; the plus button and that question's OK open the shop on its lives
// tab with the lobby left beneath it, its countdowns running; lives bought there show at once, and the
// shop's close slides the lobby in anew.
TEST_F(Lobby, WithoutLivesTheShopsLivesTabOpensOverTheLobby) {
    playerInLobby("alice", {{"life", "0:0:" + serverTime(0)}, {"cash", "30"}});
    EXPECT_EQ(lobby().lifeManager->getLifeNum(), 0);
    for (const auto& icon : lobby().lifeIcons)
        EXPECT_FALSE(icon->visible());

    press(*lobby().btStart);
    ASSERT_TRUE(alertShows(AlertPop::LACKINGLIFE));
    EXPECT_TRUE(alert().btOk->visible());
    EXPECT_TRUE(alert().btClose->visible());
    pressClose();
    EXPECT_TRUE(lobby().armed());
    EXPECT_FALSE(items().shown());

    press(*lobby().btStart);
    pressOk();
    ASSERT_TRUE(shop().shown());
    EXPECT_EQ(shop().shownTab(), 2);
    EXPECT_TRUE(lobby().shown());
    EXPECT_FALSE(lobby().armed());
    EXPECT_TRUE(receivers());
    closeShop(false);
    EXPECT_TRUE(lobby().shown());
    h->advance(SETTLE_MS);
    EXPECT_DOUBLE_EQ(lobby().x(), 0);
    EXPECT_TRUE(lobby().armed());

    Config::_ins().shopIndex = 0;
    press(*lobby().btGoShop);
    ASSERT_TRUE(shop().shown());
    EXPECT_EQ(shop().shownTab(), 2);
    h->advance(SETTLE_MS);
    EXPECT_FALSE(game().subUI->added);  // the shop took the menu away, the lobby stays
    EXPECT_TRUE(lobby().shown());
    EXPECT_TRUE(receivers());
    // Ten lives for ten diamonds: the lobby beneath shows them at once.
    ASSERT_TRUE(buyInShop(2, 0, AlertPop::BUYED_ITEM));
    for (const auto& icon : lobby().lifeIcons)
        EXPECT_TRUE(icon->visible());
    EXPECT_EQ(lobby().remainEnergyTime->text(), "   +5");
    h->advance(600);  // the countdown's next tick finds the lives full
    EXPECT_FALSE(lobby().lifeManager->counting());
    EXPECT_EQ(lobby().remainEnergyTime->text(), "   +5");
    EXPECT_EQ(stored("life"), "10:0:0");
    EXPECT_EQ(stored("cash"), "20");

    closeShop(false);
    EXPECT_DOUBLE_EQ(lobby().x(), 480);  // back to the right edge, sliding in again
    EXPECT_FALSE(lobby().armed());
    h->advance(SETTLE_MS);
    EXPECT_DOUBLE_EQ(lobby().x(), 0);
    EXPECT_TRUE(lobby().armed());
    EXPECT_TRUE(game().subUI->added);
    toItemScreen();
}

// An unlimited-lives item lets a game start without lives while it runs; once its time has passed it
// counts as none: the lives regenerate again from then on and Start asks for lives.
TEST_F(Lobby, AnUnlimitedItemCountsUntilItsTimeIsUp) {
    playerInLobby("alice", {{"life", "0:free12:" + serverTime(60 * MIN)}});
    EXPECT_EQ(lobby().remainEnergyTime->text(), "무제한12");
    EXPECT_FALSE(lobby().lifeManager->counting());
    toItemScreen();
    press(*items().btStart);
    EXPECT_FALSE(alert().isOpen());
    EXPECT_FALSE(items().shown());  // on to the game, by the tutorial of a first game
    EXPECT_TRUE(game().helpWindow->shown());

    ASSERT_TRUE(server->setField("alice", "life", "2:free24:" + serverTime(-MIN)));
    launch("device-alice");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    const double opened = now();
    toLobby();
    ASSERT_TRUE(serverIdle());
    const LifeData life = LM_UserDB::getInstance().getLifeData();
    EXPECT_EQ(life.lifeItem, "0");
    EXPECT_EQ(life.lifeNum, 2);
    EXPECT_NEAR(life.lifeLastTime, opened, 3000);
    EXPECT_EQ(stored("life"), life.toField());
    EXPECT_TRUE(lobby().lifeManager->counting());
    expectCountdownToNextLife();
    EXPECT_NEAR(clock().nextEnergyTime, life.lifeLastTime + 15 * MIN, 1);
}

}  // namespace

namespace {

// 25 minutes in the lobby: the life due for the time away at once, the next when its countdown runs
// out, then full lives and no countdown.
TEST_F(Lobby, LivesRegenerateWhileTheLobbyShows) {
    const std::string away = serverTime(-20 * MIN);
    playerInLobby("alice", {{"life", "3:0:" + away}});
    const long long start = std::stoll(away);
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("life"), "4:0:" + std::to_string(start + 15 * 60 * 1000));

    h->advance(5 * MIN);
    EXPECT_EQ(lobby().lifeManager->getLifeNum(), 4);
    expectCountdownToNextLife();
    h->advance(static_cast<std::int64_t>(clock().nextEnergyTime - now()) + 1000);
    ASSERT_TRUE(until([&] { return lobby().lifeManager->getLifeNum() == 5; }));
    EXPECT_EQ(stored("life"), "5:0:0");
    EXPECT_EQ(lobby().remainEnergyTime->text(), "");
    EXPECT_FALSE(lobby().lifeManager->counting());
    EXPECT_FALSE(clock().energyTimeReciever);
    h->advance(15 * MIN);
    EXPECT_EQ(stored("life"), "5:0:0");
    for (const auto& icon : lobby().lifeIcons)
        EXPECT_TRUE(icon->visible());
}

// A credited life that the server refuses: the player is told, the cache reads as the server has it,
// and the OK starts the countdown again, which credits the life with the next write.
TEST_F(Lobby, ACreditedLifeThatFailsIsTriedAgainAfterTheError) {
    const std::string period = serverTime(-14 * MIN);
    playerInLobby("alice", {{"life", "4:0:" + period}});
    EXPECT_TRUE(lobby().lifeManager->counting());
    server->injectFailure("updateQuery", {gameserver::FailureKind::Fault});
    h->advance(static_cast<std::int64_t>(clock().nextEnergyTime - now()) + 1000);
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    EXPECT_EQ(cached(F::FIELD_life), "4:0:" + period);
    EXPECT_EQ(stored("life"), "4:0:" + period);
    EXPECT_EQ(lobby().remainEnergyTime->text(), "");
    EXPECT_FALSE(lobby().lifeManager->counting());
    pressOk();
    ASSERT_TRUE(until([&] { return stored("life") == "5:0:0"; }));
    EXPECT_EQ(lobby().lifeManager->getLifeNum(), 5);
    EXPECT_FALSE(alert().isOpen());
}

// The pause overlay over the lobby stops its countdowns; after Resume the first tick credits the life
// that fell due, and the redraw after that write catches up the rest.
TEST_F(Lobby, ThePauseHoldsTheCountdownsAndResumeCatchesUp) {
    const std::string period = serverTime(-14 * MIN);
    playerInLobby("alice", {{"life", "2:0:" + period}});
    const std::string label = lobby().remainEnergyTime->text();
    h->deactivate();
    h->step();
    AlertBackAct& overlay = *game().popBack;
    ASSERT_TRUE(overlay.isOpen());
    h->advance(17 * MIN);
    EXPECT_EQ(lobby().remainEnergyTime->text(), label);
    EXPECT_EQ(stored("life"), "2:0:" + period);
    h->activate();
    h->step();
    h->tap(overlay.choice("pauseWinResume"));
    const long long start = std::stoll(period);
    ASSERT_TRUE(until([&] { return stored("life") == "4:0:" + std::to_string(start + 30 * 60 * 1000); }));
    EXPECT_EQ(lobby().lifeManager->getLifeNum(), 4);
    EXPECT_TRUE(lobby().lifeManager->counting());
    EXPECT_NEAR(clock().nextEnergyTime, static_cast<double>(start) + 45 * MIN, 1);
    expectCountdownToNextLife();
}

// The end of the ranking week while the lobby shows: the last minute reads 0분, then the countdown
// goes on with the next week, the clock's week and day moved on.
TEST_F(Lobby, TheWeekRollsOverWhileTheLobbyShows) {
    const double week = GameTimeManger::weekToSec * 1000.0;
    const double real = static_cast<double>(server->nowMs());
    const double end =
        GameTimeManger::epochMs() + week * (std::floor((real - GameTimeManger::epochMs()) / week) + 1);
    server->setClockOffsetMs(static_cast<std::int64_t>(end - real) - 120000);
    playerInLobby("alice");
    const int weekIndex = clock().weekIndex;
    const double left = clock().nextEndDay - now();
    ASSERT_GT(left, 2000);
    ASSERT_LT(left, 120000);
    h->advance(static_cast<std::int64_t>(left) - 1500);
    EXPECT_EQ(lobby().remainRankTime->text(), "0분");  // the last minute
    EXPECT_EQ(clock().weekIndex, weekIndex);
    // From less than a second before the end: at most two ticks read 0분, then the next week.
    h->advance(500);
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        h->advance(1000);
        texts.push_back(lobby().remainRankTime->text());
    }
    EXPECT_EQ(clock().weekIndex, weekIndex + 1);
    EXPECT_LE(std::count(texts.begin(), texts.end(), "0분"), 2);
    EXPECT_EQ(texts.back(), "6일 23시간 59분");
    EXPECT_EQ(clock().dayIndex,
              static_cast<int>(std::floor((now() - GameTimeManger::epochMs()) / (week / 7))) + 1);
}

}  // namespace

namespace {

// While the server's version is newer, every arrival in the lobby asks to update once the slide-in has
// ended, and its OK opens the store page. A window opened from the menu during the slide-in leaves no
// late arming or question behind; Start does nothing before the slide-in has ended.
TEST_F(Lobby, ArrivalsAskToUpdateAndAWindowOpenedDuringTheSlideLeavesNothingBehind) {
    createAccount("device-alice", "alice");
    player = "alice";
    server->setSetting("version", "1700");
    launch("device-alice");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    ASSERT_TRUE(Config::UPDATE);
    touchTitle();
    tapButton("story", game().storyView->image("stopStory"));
    h->advance(400);
    ASSERT_TRUE(lobby().shown());
    ASSERT_GT(lobby().x(), 0);
    ASSERT_LT(lobby().x(), 100);
    press(*lobby().btStart);  // on screen, but still sliding
    EXPECT_FALSE(alert().isOpen());
    h->advance(SETTLE_MS);
    EXPECT_FALSE(items().shown());
    ASSERT_TRUE(alertShows(AlertPop::UPDATE_GAME));
    EXPECT_TRUE(alert().btClose->visible());
    pressOk();
    ASSERT_EQ(h->fakes().urls->opened.size(), 1u);
    EXPECT_EQ(h->fakes().urls->opened[0], Config::_ins().marketAddress());
    EXPECT_TRUE(lobby().armed());

    // The collection opened and closed: the lobby slides in again, and the menu opens the collection
    // once more before the slide-in has ended.
    GameSubUI& menu = *game().subUI;
    press(*menu.btRef[GameSubUI::COLLECTION]);
    ASSERT_TRUE(game().collectionView->shown());
    h->advance(SETTLE_MS);
    tapButton("collection", game().collectionView->btClose);
    h->advance(200);
    ASSERT_TRUE(lobby().shown());
    press(*menu.btRef[GameSubUI::COLLECTION]);
    h->advance(1000);
    EXPECT_TRUE(game().collectionView->shown());
    EXPECT_FALSE(lobby().shown());
    EXPECT_FALSE(lobby().armed());
    EXPECT_FALSE(alert().isOpen());
    EXPECT_FALSE(receivers());
    tapButton("collection", game().collectionView->btClose);
    h->advance(SETTLE_MS);
    EXPECT_TRUE(lobby().armed());
    EXPECT_TRUE(alertShows(AlertPop::UPDATE_GAME));
    pressClose();
    EXPECT_EQ(h->fakes().urls->opened.size(), 1u);
}

// The friend reload of the message window and the add-friend form: a failed read after start-up only
// keeps the ranking (never the login form); a reload while another screen is current changes the
// ranking, which the lobby draws when it opens again.
TEST_F(Lobby, AFriendReloadAfterStartUpHasItsOwnFailure) {
    const std::string list = friends({{"bob", 15000}});
    const std::string carol = makePlayer("carol");
    ASSERT_TRUE(server->setField("carol", "highscore", "30000"));
    playerInLobby("alice", {{"friendlist", list}});
    server->injectFailure("selectQuery", {gameserver::FailureKind::Fault});
    lobby().reloadData();
    ASSERT_TRUE(serverIdle());
    h->advance(500);
    EXPECT_FALSE(entry->login());
    EXPECT_TRUE(lobby().armed());
    EXPECT_EQ(UserDB::getInstance().getFriendRankNum(), 1);

    toItemScreen();
    ASSERT_TRUE(server->setField("alice", "friendlist", list + "-" + carol));
    lobby().reloadData();
    ASSERT_TRUE(until([] { return UserDB::getInstance().getFriendRankNum() == 2; }));
    EXPECT_EQ(ranking().cells[1]->getName(), "bob");  // not drawn while the item screen is current
    press(*items().btClose);
    h->advance(SETTLE_MS);
    EXPECT_EQ(ranking().cells[1]->getName(), "carol");
}

}  // namespace
