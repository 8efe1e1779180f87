#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/GamePlayData.h"
#include "data/LevelXP.h"
#include "pages/help/HelpWindow.h"
#include "pages/message/MessageList.h"
#include "pages/message/MessageWindow.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/selectMap/SelectMapView.h"
#include "pages/setup/SetupWindow.h"
#include "pages/shop/ShopCell.h"
#include "pages/shop/ShopLM.h"
#include "pages/story/StoryView.h"
#include "pages/main/MainPage.h"
#include "pages/uiGame/GameSubUI.h"
#include "board/views/gameUI/GameOver.h"
#include "pages/GameLayerView.h"
#include "tests/e2e/GameScreenRun.h"
#include "tests/e2e/SocialRun.h"

namespace {

class Journey : public e2e::SocialRun {
protected:
    static constexpr int SETTLE_MS = 1000;
    void settle() { h->advance(SETTLE_MS); }
    void press(const std::shared_ptr<engine::DisplayObject>& node, const std::string& what) {
        ASSERT_TRUE(node) << what;
        h->tap(*node);
    }
    void shot(const std::string& name) { h->screenshot(shotPath("journey-" + name + ".png")); }

    GameLayerView& screen() { return *game().gameLayer; }
    GameOver& timeOver() { return *screen().gameOver; }
    ResultWindow& result() { return *game().resultWindow; }
    // Until the pet has dropped, the start items and the life are paid and the clock counts.
    bool untilPlaying() {
        return until([] { return Config::GAMMING; });
    }
    // Taps groups until the clock runs out, at most `taps` of them; then the time-over window arrives
    // and takes touches.
    ::testing::AssertionResult playToTimeOver(int taps = 1 << 30) {
        int made = 0;
        while (Config::GAMMING && made < taps)
            made += e2e::playFor(*h, 1);
        while (Config::GAMMING)
            h->step();
        if (!h->runUntil([&] { return timeOver().open() && timeOver().closeArmed(); }, 120))
            return ::testing::AssertionFailure() << "no time-over window";
        return ::testing::AssertionSuccess() << made << " taps";
    }
    // The result screen once it has settled the game.
    bool untilResult() {
        return until([&] { return result().state() == ResultWindow::State::Result; });
    }
};

TEST_F(Journey, ANewPlayerPlaysThroughTheWholeGame) {
    newDevice();
    launch("journey-device");
    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    const engine::NativeClip& form = *entry->login()->clip();
    typeInto(form, "idFld", {{"ㅇ", "여", "옇", "여"}, {"해", "행", "햊", "행"}, {"자", "자"}});
    tapNative(form, "bt");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    const std::string me = "여행자";
    std::printf("id stored: %s\n", store->get("id") ? store->get("id")->dump().c_str() : "-");
    ASSERT_TRUE(server.hasPlayer(me));
    std::printf("stored coin %s cash %s life %s\n", server.stored(me, "coin").c_str(),
                server.stored(me, "cash").c_str(), server.stored(me, "life").c_str());

    h->advance(1000);
    h->tap(*game().bgLayer->bgMirel);
    h->advance(400);
    ASSERT_TRUE(game().storyView->shown());
    for (int page = 0; page < StoryView::PAGE_NUM; ++page)
        press(game().storyView->image("nextStory"), "story");
    settle();
    ASSERT_TRUE(game().mainPage->shown());
    ASSERT_TRUE(game().mainPage->armed());
    shot("lobby");

    // The first game: the item screen, one start item, the tutorial before it.
    press(game().mainPage->btStart, "lobby");
    settle();
    settle();
    ASSERT_TRUE(game().selectMap->shown());
    h->tap(*game().selectMap->items[0]);
    press(game().selectMap->btStart, "item screen");
    ASSERT_TRUE(game().helpWindow->shown());
    settle();
    press(game().helpWindow->btClose, "tutorial");
    ASSERT_TRUE(untilPlaying());
    ASSERT_TRUE(playToTimeOver(1));
    shot("time-over-1");
    h->tap(timeOver().control("close2"));
    ASSERT_TRUE(until([&] { return result().shown(); }));
    ASSERT_TRUE(untilResult());
    std::printf("G1 result score %lld coin %lld xp %lld levelup %d clear %lld\n", result().resultScore, result().resultCoin, result().resultXP, result().isLevelup, result().settled.clearCount);
    shot("result-1");
    h->tap(*result().closeBt);
    settle();
    ASSERT_TRUE(game().mainPage->shown());
    auto dump = [&](const char* when) {
        std::printf("%s: coin %s cash %s life %s xp %s hs %s daycount %s collection %s buy %s add %s\n", when,
                    server.stored(me, "coin").c_str(), server.stored(me, "cash").c_str(),
                    server.stored(me, "life").c_str(), server.stored(me, "xp").c_str(),
                    server.stored(me, "highscore").c_str(), server.stored(me, "daycount").c_str(),
                    server.stored(me, "collection").c_str(), server.stored(me, "buy_items").c_str(),
                    server.stored(me, "add_cash").c_str());
    };
    ASSERT_TRUE(settled());
    dump("after game 1");

    // The second game: the tutorial again, played greedily to the end of the countdown; a level-up.
    press(game().mainPage->btStart, "lobby");
    settle();
    settle();
    ASSERT_TRUE(game().selectMap->shown());
    press(game().selectMap->btStart, "item screen");
    ASSERT_TRUE(game().helpWindow->shown());
    settle();
    press(game().helpWindow->btClose, "tutorial");
    ASSERT_TRUE(untilPlaying());
    ASSERT_TRUE(playToTimeOver());
    h->step(GameOver::OFFER_FRAMES);
    ASSERT_TRUE(until([&] { return result().shown(); }));
    ASSERT_TRUE(untilResult());
    std::printf("G2 result score %lld coin %lld xp %lld levelup %d clear %lld\n", result().resultScore, result().resultCoin, result().resultXP, result().isLevelup, result().settled.clearCount);
    shot("result-2");
    h->tap(*result().closeBt);
    ASSERT_TRUE(until([&] { return result().state() == ResultWindow::State::RewardDone; }));
    shot("reward-2");
    h->tap(*result().closeBt);
    settle();
    ASSERT_TRUE(game().mainPage->shown());
    ASSERT_TRUE(settled());
    dump("after game 2");

    // The third game: no start item; at time over the diamonds are too few, the shop sells some, and
    // 15 more seconds are bought.
    press(game().mainPage->btStart, "lobby");
    settle();
    settle();
    ASSERT_TRUE(game().selectMap->shown());
    h->tap(*game().selectMap->items[0]);
    press(game().selectMap->btStart, "item screen");
    ASSERT_FALSE(game().helpWindow->shown());
    ASSERT_TRUE(untilPlaying());
    ASSERT_TRUE(playToTimeOver());
    h->tap(timeOver().control("add15"));
    ASSERT_TRUE(alertShows(AlertPop::LACKINGCASH, true, true));
    pressOk();
    ShopLM& shop = *game().shopWindow;
    ASSERT_TRUE(shop.shown());
    h->advance(400);
    EXPECT_EQ(shop.shownTab(), 0);
    h->tap(*shop.tabs()[0]->packButtons()[0]);
    ASSERT_TRUE(alertShows(AlertPop::BUYITEM, true, true));
    pressOk();
    ASSERT_TRUE(answeredWith(AlertPop::BUYITEM_SUCCESS, true, true));
    pressOk();
    h->tap(*shop.closeBt);
    h->advance(400);
    ASSERT_FALSE(shop.shown());
    ASSERT_TRUE(timeOver().open());
    ASSERT_TRUE(timeOver().buyArmed());
    h->tap(timeOver().control("add15"));
    ASSERT_TRUE(until([&] { return Config::GAMMING; }));
    ASSERT_TRUE(playToTimeOver());
    h->step(GameOver::FAREWELL_FRAMES);
    ASSERT_TRUE(until([&] { return result().shown(); }));
    ASSERT_TRUE(untilResult());
    std::printf("G3 result score %lld coin %lld xp %lld levelup %d clear %lld\n", result().resultScore, result().resultCoin, result().resultXP, result().isLevelup, result().settled.clearCount);
    shot("result-3");
    h->tap(*result().closeBt);
    settle();
    ASSERT_TRUE(game().mainPage->shown());
    ASSERT_TRUE(settled());
    dump("after game 3");
}

}  // namespace
