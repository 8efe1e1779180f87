#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/views/gameUI/ClearView.h"
#include "board/views/gameUI/CoinViews.h"
#include "board/views/gameUI/ComboView.h"
#include "board/views/gameUI/GameScore.h"
#include "board/views/gameUI/MagicSlot.h"
#include "board/views/gameUI/NowScore.h"
#include "board/views/gameUI/NowScoreView.h"
#include "board/views/gameUI/ShieldItemWin.h"
#include "board/views/gameUI/items/BloomEffect.h"
#include "data/GamePlayData.h"
#include "tests/pages/GameScreenFixture.h"
#include "utils/Random.h"

namespace {

using pagetest::GameScreenFixture;

class Hud : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        Config::_ins().createUserData();
        play().startInit();
        Config::_ins().isComboMode = false;
        timer().startTimer();  // a game's clock runs
    }
    GamePlayData& play() { return *Config::_ins().gamePlayData; }
    ComboView& combo() { return *screen->hud().comboView; }
    MagicSlot& gauges() { return *screen->hud().magicSlot; }
    ClearView& boss() { return *screen->hud().clearWin; }
    bool onLoop(const GameLoopUnit* unit) { return GameLoopManager::_ins().hasUnit(unit); }
};

// Fire mode lasts 240 counted frames; each combo after more than 20 gives 20 back; the count stands
// while the clock does not run. The bar sinks 200 units over the whole of it.
TEST_F(Hud, FireModeLasts240CountedFramesAndCombosBuyTimeBack) {
    Config::_ins().startComboMode(1);
    EXPECT_EQ(combo().fireImg->textureName(), "fire2");
    EXPECT_TRUE(combo().fireSprite->visible());
    EXPECT_DOUBLE_EQ(combo().fireSprite->y(), combo().fireShownY());
    EXPECT_TRUE(onLoop(&combo().fire));
    EXPECT_EQ(screen->layers().bgImageNight->textureName(), "monsterbgNight20000");
    h().step(120);
    EXPECT_DOUBLE_EQ(combo().bg->y(), combo().barUpY() + 100);
    timer().stopTimer();  // the clock stands, as while the time-over window is open
    h().step(100);
    EXPECT_EQ(combo().fire.frame(), 120);
    timer().startTimer();
    h().step(119);
    EXPECT_TRUE(Config::_ins().isComboMode);
    h().step(1);
    EXPECT_FALSE(Config::_ins().isComboMode);
    EXPECT_FALSE(combo().fireSprite->visible());
    EXPECT_DOUBLE_EQ(combo().fireSprite->y(), combo().fireParkedY());
    EXPECT_FALSE(onLoop(&combo().fire));
    EXPECT_EQ(screen->layers().bgImageNight->textureName(), "monsterbgNight");
    h().advance(250);
    EXPECT_DOUBLE_EQ(combo().bg->y(), combo().barParkedY());

    // A combo gives 20 frames back only once more than 20 have passed.
    for (auto [counted, after] : std::vector<std::pair<int, int>>{{20, 20}, {21, 1}, {100, 80}}) {
        Config::_ins().startComboMode(2);
        h().step(counted);
        combo().updateScore(2, 0.5, 40);
        EXPECT_EQ(combo().fire.frame(), after) << counted;
    }
    Config::_ins().startComboMode(9);  // a threshold in fire mode starts it again at the top picture
    EXPECT_EQ(combo().fire.frame(), 0);
    EXPECT_EQ(combo().fireImg->textureName(), "fire7");
    Config::_ins().startComboMode(6);
    EXPECT_EQ(combo().fireImg->textureName(), "fire7");
}

// The pulse is paused on its own when fire mode ends: the pause overlay's resume does not revive it.
TEST_F(Hud, TheFirePulseStaysPausedThroughAGlobalResume) {
    Config::_ins().startComboMode(1);
    h().advance(100);
    ASSERT_TRUE(combo().motionFire.active());
    EXPECT_FALSE(combo().motionFire.paused());
    Config::_ins().endComboMode();
    EXPECT_TRUE(combo().motionFire.paused());
    h().tweens().pauseAll();
    h().tweens().resumeAll();
    EXPECT_TRUE(combo().motionFire.paused());
    const double scale = combo().fireSprite->scaleX();
    h().advance(200);
    EXPECT_DOUBLE_EQ(combo().fireSprite->scaleX(), scale);
    Config::_ins().startComboMode(1);
    EXPECT_FALSE(combo().motionFire.paused());
    combo().endEvent();  // the end of a game
    EXPECT_TRUE(combo().motionFire.paused());
    EXPECT_DOUBLE_EQ(combo().bg->y(), combo().barParkedY());
    EXPECT_FALSE(onLoop(&combo().fire));
}

TEST_F(Hud, TheComboGaugeAndTheComboCount) {
    for (auto [share, frame] : std::vector<std::pair<double, int>>{
             {0, 0}, {1.0 / 35, 0}, {0.05, 1}, {29.0 / 30, 19}, {34.0 / 35, 19}, {1, 19}}) {
        combo().updateScore(1, share, 10);
        EXPECT_EQ(combo().perImage->currentFrame(), frame) << share;
    }
    NowScoreView& count = *screen->hud().nowScoreView;
    const double w = 36 * 34.0 / 56;
    EXPECT_NEAR(count.digitWidth(), w, 1e-9);
    count.viewNowScore(0);
    EXPECT_FALSE(count.baseSprite->visible());
    count.viewNowScore(1);
    EXPECT_TRUE(count.baseSprite->visible());
    EXPECT_DOUBLE_EQ(count.baseSprite->x(), 169);
    count.viewNowScore(12);
    EXPECT_NEAR(count.baseSprite->x(), 169 - w / 2, 1e-9);
    EXPECT_EQ(count.number->numViews()[1]->textureName(), "comboNumber0003");  // the digit 2
    EXPECT_DOUBLE_EQ(count.baseSprite->y(), 42 + (B() - 125) / 2 - 20);
    play().comboCount = 35;
    Config::_ins().startComboMode(1);
    EXPECT_FALSE(count.baseSprite->visible());
    count.viewNowScore(36);
    EXPECT_FALSE(count.baseSprite->visible());
    Config::_ins().endComboMode();
    EXPECT_TRUE(count.baseSprite->visible());
    EXPECT_NEAR(count.baseSprite->x(), 169 - w / 2, 1e-9);
}

// Gauges rise one frame per loop frame and are on the loop only meanwhile; a full gauge flashes at 20
// and then empties; a letter the pet lacks never moves.
TEST_F(Hud, ItemGaugesRiseFrameByFrameAndFlashWhenFull) {
    MagicSlot& g = gauges();
    g.updateView({{"A", 3.0 / 20}, {"E", -1}});
    h().step(3);
    ASSERT_EQ(g.frame(0), 3);
    EXPECT_FALSE(onLoop(&g));
    g.updateView({{"A", 17.0 / 20}, {"E", -1}});
    h().step(13);
    EXPECT_EQ(g.frame(0), 16);
    EXPECT_TRUE(onLoop(&g));
    h().step(1);
    EXPECT_EQ(g.frame(0), 17);
    EXPECT_FALSE(onLoop(&g));
    EXPECT_EQ(g.frame(4), 0);

    // The play data's order for a full gauge: empty target, the flash, empty target again.
    g.updateView({{"B", 0.5}});
    h().step(10);
    g.updateView({{"B", 0}});
    g.updateOnView("B");
    g.updateView({{"B", 0}});
    EXPECT_EQ(g.frame(1), MagicSlot::FULL);
    EXPECT_TRUE(g.effImages[1]->visible());
    EXPECT_TRUE(clips().contains(g.effImages[1].get()));
    h().step(3);
    EXPECT_EQ(g.frame(1), MagicSlot::FULL);
    h().advance(500);
    EXPECT_EQ(g.frame(1), 0);
    EXPECT_FALSE(g.effImages[1]->visible());
    EXPECT_FALSE(clips().contains(g.effImages[1].get()));
    g.updateOnView("F");  // no such gauge
    g.updateOnView("");

    // A game that ends mid-rise and mid-flash: the next one starts empty and still.
    g.updateView({{"C", 1}});
    g.updateOnView("D");
    h().step(4);
    clips().purge();  // the end of a game
    g.initView();
    for (int i = 0; i < MagicSlot::SLOTS; ++i) {
        EXPECT_EQ(g.frame(i), 0) << i;
        EXPECT_FALSE(g.effImages[static_cast<size_t>(i)]->visible()) << i;
    }
    EXPECT_FALSE(onLoop(&g));
}

TEST_F(Hud, TheShieldRowShowsTheShieldsLeft) {
    struct Case {
        int defence, boom, type;
        int shown;
        std::string picture;
    };
    const Case cases[] = {{10, 10, 3, 10, "iconShieldBoom3"},
                          {3, 3, 3, 3, "iconShieldBoom3"},
                          {0, 0, 3, 0, ""},
                          {2, 0, 3, 2, "iconShield"},
                          {12, 12, 0, 10, "iconShieldBoom1"},
                          {3, 2, 5, 2, "iconShieldBoom1"}};
    ShieldItemWin& row = *screen->hud().shieldWin;
    EXPECT_EQ(Config::_ins().shieldWin, &row);
    ASSERT_EQ(row.icons.size(), 10u);
    for (const Case& c : cases) {
        Config& config = Config::_ins();
        config.defenceNum = c.defence;
        config.defenceBoomNum = c.boom;
        config.defenceType = c.type;
        row.updateItem();
        for (int i = 0; i < 10; ++i) {
            const auto& icon = row.icons[static_cast<size_t>(i)];
            EXPECT_EQ(icon->visible(), i < c.shown) << c.defence << " " << i;
            if (i < c.shown) {
                EXPECT_EQ(icon->textureName(), c.picture);
            }
        }
    }
    EXPECT_DOUBLE_EQ(row.icons[9]->x(), 8 + 30 * 9);
    EXPECT_DOUBLE_EQ(row.icons[9]->y(), Config::mStageHeight - 55);
}

// The score rolls half of the way every third frame and stays centred on the target's width.
TEST_F(Hud, TheScoreRollsToItsTargetInHalves) {
    GameScore& score = *screen->hud().gameScoreView;
    score.update(1000);
    const double x = score.number->x();
    EXPECT_NEAR(x, 240 - score.number->getWidth(5) / 2, 1e-9);
    std::vector<long long> shown;
    for (int f = 1; f <= 30; ++f) {
        h().step(1);
        if (f % 3 == 0) shown.push_back(score.nowScore);
        EXPECT_DOUBLE_EQ(score.number->x(), x);
    }
    EXPECT_EQ(shown, (std::vector<long long>{500, 750, 875, 938, 969, 985, 993, 997, 999, 1000}));
    EXPECT_FALSE(onLoop(&score));
    score.update(12500);
    EXPECT_NEAR(score.number->x(), 240 - score.number->getWidth(6) / 2, 1e-9);
}

// The points float from the touch, held inside the screen's edges, and rise 16 units.
TEST_F(Hud, ThePointsFloatUpFromTheTouch) {
    NowScore& points = *screen->hud().nowScore;
    Config& config = Config::_ins();
    struct Case {
        double x, points;
        double groupX;
        long long digit;
    };
    for (const Case& c : {Case{20, 7, 55, 7}, Case{470, 7, 425, 7}, Case{200, -5, 200, 0}}) {
        config.userPointX = c.x;
        config.userPointY = 500;
        points.viewNowScore(c.points);
        EXPECT_DOUBLE_EQ(points.baseSprite->x(), c.groupX) << c.x;
        EXPECT_DOUBLE_EQ(points.baseSprite->y(), 466);
        EXPECT_EQ(points.number->numViews()[0]->textureName(),
                  "comboNumber000" + std::to_string(c.digit + 1));
        EXPECT_DOUBLE_EQ(points.number->x(), std::floor(-points.digitWidth() / 2 + 0.5));
    }
    h().advance(200);
    config.userPointX = 300;
    points.viewNowScore(1234);  // a new clear replaces the last one at once
    EXPECT_DOUBLE_EQ(points.baseSprite->y(), 466);
    EXPECT_DOUBLE_EQ(points.number->x(), std::floor(-4 * points.digitWidth() / 2 + 0.5));
    h().advance(620);
    EXPECT_FALSE(points.baseSprite->visible());
    EXPECT_DOUBLE_EQ(points.baseSprite->y(), 450);
}

// 48 sprites: a 49th coin is credited at once without a flight; the others on arrival; the boss's
// coins follow the table; what still flies at the end of a game is credited to it.
TEST_F(Hud, CoinsFlyToTheCounterAndAreCreditedOnArrival) {
    CoinViews& coins = *screen->hud().coinView;
    for (int i = 0; i < 49; ++i)
        coins.viewCoin(200, 400);
    EXPECT_EQ(coins.flights.inFlight(), 48);
    EXPECT_EQ(play().coin, 1);
    EXPECT_TRUE(coins.coins[47]->visible());
    EXPECT_DOUBLE_EQ(coins.coins[0]->scaleX(), 2.0 / 3);
    h().advance(900);
    EXPECT_EQ(play().coin, 49);
    EXPECT_FALSE(coins.coins[0]->visible());
    EXPECT_DOUBLE_EQ(coins.coins[0]->x(), CoinViews::TARGET_X);
    EXPECT_DOUBLE_EQ(coins.coins[0]->y(), CoinViews::TARGET_Y);
    EXPECT_EQ(coins.counter->numViews()[0]->textureName(), "num0004");

    struct Boss {
        int clearCount, line;
        std::vector<std::pair<double, double>> plan;  // value, delay
    };
    const Boss table[] = {{18, 18, {{10, 0.2}, {10, 0.25}}},
                          {36, 17, {{20, 0.2}, {20, 0.25}}},
                          {54, 16, {{30, 0.25}, {30, 0.2}, {30, 0.25}}},
                          {19, 0, {{5, 0}, {5, 0.15}}},
                          {5, 5, {{5, 0}, {5, 0.1}, {5, 0.2}}},
                          {17, 17, {{5, 0}, {5, 0.06}, {5, 0.12}, {5, 0.18}, {5, 0.24}}}};
    for (const Boss& b : table) {
        std::vector<std::pair<double, double>> plan;
        for (const auto& c : CoinFlights::bossPlan(b.clearCount, b.line))
            plan.push_back({c.value, c.delaySeconds});
        ASSERT_EQ(plan.size(), b.plan.size()) << b.clearCount;
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].first, b.plan[i].first) << b.clearCount;
            EXPECT_NEAR(plan[i].second, b.plan[i].second, 1e-9) << b.clearCount;
        }
    }
    play().clearCount = 18;
    play().clearLineNum = 18;
    coins.viewBossCoin(240, 300);
    EXPECT_DOUBLE_EQ(coins.coins[0]->scaleX(), 1.5);
    coins.viewCoin(100, 100);
    coins.flushAll();
    EXPECT_EQ(play().coin, 49 + 20 + 1);
    EXPECT_EQ(coins.flights.inFlight(), 0);
    EXPECT_FALSE(coins.coins[0]->visible());
    h().advance(2000);
    EXPECT_EQ(play().coin, 70);
}

// The coin icon turns while it is on the animation clock, and again after the clock was emptied.
TEST_F(Hud, TheCoinIconTurnsOnceAndAgainAfterTheClockWasEmptied) {
    CoinViews& coins = *screen->hud().coinView;
    coins.updateCoin(1);
    ASSERT_TRUE(coins.iconPlaying());
    h().advance(100);
    const int frame = coins.coinIcon->currentFrame();
    EXPECT_GT(frame, 0);
    coins.updateCoin(2);  // a coin landing meanwhile does not rewind it
    EXPECT_EQ(coins.coinIcon->currentFrame(), frame);
    h().advance(500);
    EXPECT_FALSE(coins.iconPlaying());
    EXPECT_EQ(coins.coinIcon->currentFrame(), 0);
    coins.updateCoin(3);
    h().advance(50);
    clips().purge();
    coins.updateCoin(4);
    EXPECT_TRUE(coins.iconPlaying());
    EXPECT_EQ(coins.coinIcon->currentFrame(), 0);
}

TEST_F(Hud, ThePortraitTheWitchAndTheBadgeFollowTheClearCount) {
    using F = ClearView::Face;
    EXPECT_EQ(ClearView::portrait(F::Normal, 0, 0), "mon01");
    EXPECT_EQ(ClearView::portrait(F::Hurt, 17, 17), "mon18x");
    EXPECT_EQ(ClearView::portrait(F::Normal, 18, 18), "mon19");
    EXPECT_EQ(ClearView::portrait(F::Normal, 18, 37), "mon20");
    EXPECT_EQ(ClearView::portrait(F::Gloat, 18, 56), "mon21o");
    EXPECT_EQ(ClearView::witchPortrait(F::Normal, 18), "mon19");
    EXPECT_EQ(ClearView::witchPortrait(F::Normal, 19), "mon20");
    EXPECT_EQ(ClearView::witchPortrait(F::Gloat, 38), "mon21o");
    EXPECT_EQ(ClearView::badgePicture(3, 5), "popNext");
    EXPECT_EQ(ClearView::badgePicture(4, 5), "popNew");
    EXPECT_EQ(ClearView::badgePicture(0, 0), "popNew");
    EXPECT_EQ(ClearView::badgePicture(22, 10), "popNew");  // line 3 of the second cycle
    for (auto [field, best] :
         std::vector<std::pair<std::string, int>>{{"", 0}, {"5", 5}, {"12-3", 12}, {"x", 0}, {"-4", 0}}) {
        fields["collection"] = field;
        EXPECT_EQ(ClearView::bestClearCount(), best) << field;
    }

    // The witch as the boss of line 18: no preview, no badge, no witch waiting.
    fields["collection"] = "5";
    play().clearLineNum = 18;
    play().clearCount = 18;
    boss().reFace();
    EXPECT_EQ(boss().monIamge->textureName(), "mon19");
    EXPECT_FALSE(boss().readyMonIamge->visible());
    EXPECT_FALSE(boss().nextIcon->visible());
    EXPECT_FALSE(boss().readyWitchIamge->visible());
    play().clearLineNum = 0;
    play().clearCount = 19;
    boss().reFace();
    EXPECT_EQ(boss().readyWitchIamge->textureName(), "mon20");
    EXPECT_TRUE(boss().readyWitchIamge->visible());
    EXPECT_EQ(boss().readyMonIamge->textureName(), "mon02");
    EXPECT_EQ(boss().nextIcon->textureName(), "popNew");
    play().clearLineNum = 3;
    play().clearCount = 3;
    boss().reFace();
    EXPECT_EQ(boss().nextIcon->textureName(), "popNext");
}

// The wave change: the clock holds from its start, the screen shakes within its amplitude and comes to
// rest, the board takes the new wave at 0.15 s, the next boss flies in at 0.35 s and at 0.65 s the
// gauge is full and the clock runs on.
TEST_F(Hud, AWaveChangeHoldsTheClockShakesAndBringsTheNextBoss) {
    Random::cosmetic().reseed(5);
    timer().startTimer();
    for (int line : {9, 10, 15}) {
        SCOPED_TRACE(line);
        play().clearLineNum = line;
        play().clearCount = line;
        sound.played.clear();
        const double a = ClearView::shakeAmplitude(line) / 2;
        boss().showIn();
        EXPECT_TRUE(boss().isMoving);
        EXPECT_TRUE(timer().clock.waiting());
        EXPECT_FALSE(boss().gauge->visible());
        for (int f = 0; f < 8; ++f) {
            h().step(1);
            EXPECT_LE(std::abs(screen->x()), a);
            EXPECT_LE(std::abs(screen->y()), a);
        }
        h().advance(160 - 8 * 1000 / 60);
        EXPECT_DOUBLE_EQ(screen->x(), 0);
        EXPECT_DOUBLE_EQ(screen->y(), 0);
        EXPECT_EQ(sound.count("effect4"), 0);
        h().advance(200);
        EXPECT_EQ(sound.count("effect4"), 1);
        EXPECT_EQ(boss().monIamge->textureName(), ClearView::portrait(ClearView::Face::Gloat, line, line));
        EXPECT_TRUE(timer().clock.waiting());
        h().advance(300);
        EXPECT_FALSE(boss().isMoving);
        EXPECT_TRUE(boss().gauge->visible());
        EXPECT_EQ(boss().gauge->textureName(), "gaugeBar0000");
        EXPECT_FALSE(timer().clock.waiting());
        EXPECT_FALSE(Config::WAITING);
        EXPECT_DOUBLE_EQ(boss().monIamge->x(), boss().anchorX());
    }
    // Each change holds it for its 650 ms, to the frame that ends it.
    EXPECT_NEAR(static_cast<double>(timer().clock.waitedMs()), 3 * 650, 3 * 17);
}

// A second boss beaten during the change starts it again: one resume at the end of the last one, the
// span between the two starts counted as played.
TEST_F(Hud, ABossBeatenDuringAWaveChangeStartsItAgain) {
    timer().startTimer();
    boss().showIn();
    h().advance(400);
    boss().showIn();
    EXPECT_DOUBLE_EQ(screen->x(), 0);  // the shake starts from rest
    h().advance(600);
    EXPECT_TRUE(timer().clock.waiting());
    EXPECT_TRUE(boss().isMoving);
    h().advance(100);
    EXPECT_FALSE(timer().clock.waiting());
    EXPECT_NEAR(static_cast<double>(timer().clock.waitedMs()), 650, 17);
}

// The killing clear: hurt, then the wave change in the same frame; the hurt bubble goes at once and
// neither its return to the normal face nor a miss during the flight change anything.
TEST_F(Hud, ReactionsWaitForTheWaveChange) {
    timer().startTimer();
    boss().attacked();
    EXPECT_TRUE(boss().popImage->visible());
    EXPECT_EQ(boss().popImage->textureName(), "popBad");
    boss().showIn();
    EXPECT_FALSE(boss().popImage->visible());
    h().advance(400);
    boss().missed();
    EXPECT_FALSE(boss().popImage->visible());
    h().advance(150);
    EXPECT_TRUE(boss().isMoving);
    h().advance(200);
    EXPECT_FALSE(boss().isMoving);
    EXPECT_FALSE(boss().missView);
    boss().missed();
    EXPECT_EQ(boss().popImage->textureName(), "popSmile");
    EXPECT_TRUE(boss().missView);
    h().advance(400);
    EXPECT_FALSE(boss().missView);
    EXPECT_FALSE(boss().popImage->visible());
    EXPECT_DOUBLE_EQ(boss().monIamge->scaleX(), 0.75);
}

// The end of a game in the middle of a wave change stops all of it, the screen back at rest.
TEST_F(Hud, TheEndOfAGameStopsTheWaveChange) {
    timer().startTimer();
    play().clearLineNum = 16;
    boss().showIn();
    h().step(3);
    screen->stopAll();
    EXPECT_DOUBLE_EQ(screen->x(), 0);
    EXPECT_DOUBLE_EQ(screen->y(), 0);
    EXPECT_FALSE(boss().isMoving);
    sound.played.clear();
    h().advance(1000);
    EXPECT_EQ(sound.count("effect4"), 0);
    EXPECT_EQ(timer().clock.state(), GameClock::State::Idle);
    EXPECT_FALSE(onLoop(&timer().clock));
    EXPECT_DOUBLE_EQ(boss().monBg->scaleX(), 0.65);
}

// The end of a game reaches every piece that is under way: none stays on the game loop or moves on
// afterwards, what flew is credited or hidden, and the time-over window is gone.
TEST_F(Hud, TheEndOfAGameStopsEveryPieceUnderWay) {
    GameHud& hud = screen->hud();
    Config::_ins().userPointX = 100;
    Config::_ins().userPointY = B() + 300;
    Config::_ins().startComboMode(1);
    gauges().updateView({{"A", 0.5}});
    hud.gameScoreView->update(1000);
    hud.nowScore->viewNowScore(7);
    hud.blooms->attackTarget({{3, 0}}, 5);
    hud.coinView->viewCoin(200, 400);
    boss().showIn();
    screen->viewOnEnd();
    h().step(2);
    const std::vector<const GameLoopUnit*> units = {&timer().clock, &combo().fire, &gauges(),
                                                    hud.gameScoreView.get(), hud.gameOver.get()};
    ASSERT_TRUE(onLoop(&gauges()) && onLoop(hud.gameScoreView.get()) && onLoop(&combo().fire));

    screen->stopAll();
    for (const GameLoopUnit* unit : units)
        EXPECT_FALSE(onLoop(unit));
    EXPECT_FALSE(Config::GAMMING);
    EXPECT_FALSE(boss().isMoving);
    EXPECT_EQ(hud.coinView->flights.inFlight(), 0);
    EXPECT_EQ(play().coin, 1);
    EXPECT_FALSE(hud.gameOver->open());
    EXPECT_FALSE(hud.nowScore->baseSprite->visible());
    for (const auto& flower : hud.blooms->flowers)
        EXPECT_FALSE(flower->visible());
    const int gauge = gauges().frame(0);
    const long long score = hud.gameScoreView->nowScore;
    h().advance(2000);
    EXPECT_EQ(gauges().frame(0), gauge);
    EXPECT_EQ(hud.gameScoreView->nowScore, score);
    EXPECT_DOUBLE_EQ(combo().bg->y(), combo().barParkedY());
}

TEST_F(Hud, FlowersBurstToTheBossAndCloseInAsARing) {
    BloomEffect& blooms = *screen->hud().blooms;
    Config::_ins().userPointX = 100;
    Config::_ins().userPointY = B() + 300;
    EXPECT_EQ(BloomEffect::burstCount(25), 10);
    EXPECT_DOUBLE_EQ(BloomEffect::burstScale(10), 0.7);
    EXPECT_NEAR(BloomEffect::burstDelaySeconds(9, 10), 0.2, 1e-12);
    EXPECT_NEAR(BloomEffect::burstDelaySeconds(1, 10), 0.2 / 9, 1e-12);
    EXPECT_DOUBLE_EQ(BloomEffect::burstScale(1), 0.43);
    EXPECT_DOUBLE_EQ(BloomEffect::burstDelaySeconds(0, 1), 0);

    blooms.attackTarget({}, 5);
    EXPECT_FALSE(blooms.flowers[0]->visible());
    blooms.attackTarget({{3, 0}}, 25);
    for (const auto& f : blooms.flowers) {
        EXPECT_TRUE(f->visible());
        EXPECT_DOUBLE_EQ(f->x(), 96);
        EXPECT_DOUBLE_EQ(f->y(), 300);
    }
    h().advance(500);
    EXPECT_FALSE(blooms.flowers[9]->visible());
    EXPECT_DOUBLE_EQ(blooms.flowers[9]->x(), -100);

    blooms.attackTarget({{3, 0}}, 1);
    EXPECT_TRUE(blooms.flowers[0]->visible());
    EXPECT_FALSE(blooms.flowers[1]->visible());
    h().advance(100);
    blooms.startView(236, 59);  // the ring takes over the flying flower
    for (int i = 0; i < 10; ++i) {
        auto [x, y] = BloomEffect::ringStart(i, 236, 59);
        EXPECT_NEAR(blooms.flowers[static_cast<size_t>(i)]->x(), x, 1e-9);
        EXPECT_NEAR(blooms.flowers[static_cast<size_t>(i)]->y(), y, 1e-9);
        EXPECT_DOUBLE_EQ(blooms.flowers[static_cast<size_t>(i)]->scaleX(), 1.2);
    }
    EXPECT_NEAR(BloomEffect::ringStart(0, 236, 59).first, 236 + 350, 1e-9);
    EXPECT_NEAR(BloomEffect::ringStart(5, 236, 59).first, 236 - 350, 1e-9);
    h().advance(320);
    for (const auto& f : blooms.flowers) {
        EXPECT_FALSE(f->visible());
        EXPECT_DOUBLE_EQ(f->x(), -100);
    }
}

}  // namespace
