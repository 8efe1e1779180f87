#include <algorithm>

#include "BoardFixture.h"
#include "board/controller/GameLoopManager.h"

namespace {

class TapTest : public BoardFixture {
protected:
    // A lone "A" at (0,8) on the quiet board: every tap on it is a miss.
    void startLone(int pet = 0) {
        Rows rows = quietBoard();
        rows[8][0] = "A";
        start(pet, rows);
    }
};

TEST_F(TapTest, NonCellsAreNoMisses) {
    startLone();
    world->config().defenceNum = 3;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 5}, {8, 5}, {3, -1}, {3, 10}, {0, 0}, {3, 0}}) {
        world->tap(x, y);
    }
    EXPECT_FALSE(Config::WAITING);
    EXPECT_EQ(world->config().defenceNum, 3);
    world->clock->stopTimer();
    world->tap(0, 8);
    EXPECT_EQ(world->config().defenceNum, 3);
}

TEST_F(TapTest, ItemShieldsClearTheSameColourArea) {
    startLone();
    Config& cfg = world->config();
    cfg.defenceNum = 3;
    cfg.defenceBoomNum = 3;
    cfg.defenceType = 3;
    world->play().comboCount = 4;
    world->tap(0, 8);
    // The miss takes one from both counters. As an item shield was there to spend, it turns into a
    // removal of the tapped colour, and the combo of 4 survives.
    EXPECT_EQ(cfg.defenceNum, 2);
    EXPECT_EQ(cfg.defenceBoomNum, 2);
    EXPECT_TRUE(logged("sound snM3"));
    EXPECT_TRUE(logged("shields 2/2"));
    EXPECT_EQ(world->view().removeType, "color");
    ASSERT_TRUE(world->view().isRemoving());
    const SearchResult& r = world->view().removeData.front();
    // The tapped cell closes the list, after the other blocks of its area.
    EXPECT_EQ(r.allBlock.back(), (BlockPos{0, 8}));
    EXPECT_EQ(world->play().comboCount, 4);
    EXPECT_EQ(resolve(), 6);
    EXPECT_FALSE(cfg.easeViewMode);
}

TEST_F(TapTest, PlainShieldDoesNothingElse) {
    startLone();
    Config& cfg = world->config();
    cfg.defenceNum = 1;
    // With no item shield the miss is simply absorbed: one shield goes and the effect shows at the
    // tapped cell, 8 * 59 = 472 down, but no removal starts.
    cfg.defenceBoomNum = 0;
    world->play().comboCount = 4;
    world->tap(0, 8);
    EXPECT_EQ(cfg.defenceNum, 0);
    EXPECT_FALSE(world->view().isRemoving());
    EXPECT_TRUE(logged("itemEffect 7 0,472"));
    EXPECT_EQ(world->play().comboCount, 4);
}

TEST_F(TapTest, MissBreaksTheComboAndDarkensTheUnconnected) {
    startLone();
    world->play().comboCount = 4;
    world->tap(0, 8);
    EXPECT_TRUE(logged("sound snBad"));
    EXPECT_TRUE(logged("boss.missed"));
    EXPECT_EQ(world->play().comboCount, 0);
    EXPECT_TRUE(world->config().easeViewMode);
    // The search fills unBreakBlocks, the list to compare with the slots drawn dark. Both sides
    // become cell numbers, y * 8 + x, and are sorted, since slot order and search order need not
    // agree.
    world->board().searchUnBreakable();
    std::vector<int> dark;
    for (int i = 0; i < 80; ++i) {
        if (world->drawn[static_cast<size_t>(i)].look == "dark") {
            const BlockImage& s = world->view().blockViewData.getBlock(i);
            dark.push_back(s.PY * 8 + s.PX);
        }
    }
    std::vector<int> expected;
    for (const BlockPos& c : world->board().unBreakBlocks)
        expected.push_back(c.y * 8 + c.x);
    std::sort(dark.begin(), dark.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dark, expected);
    // Rows 3 to 9 give 7 * 8 = 56; the 24 monster cells above them are not in the list.
    EXPECT_EQ(expected.size(), 56u);  // the checkerboard: every block is alone
}

TEST_F(TapTest, MissInFireModeEndsFireAndKeepsTheCount) {
    startLone();
    world->play().comboCount = 31;
    // Fire is started by hand at level 1 with a count of 31. The miss then costs the mode and not
    // the count, and the sound of a plain miss is left out.
    world->config().startComboMode(1);
    ASSERT_TRUE(world->fire->running());
    world->tap(0, 8);
    EXPECT_FALSE(world->config().isComboMode);
    EXPECT_FALSE(world->fire->running());
    EXPECT_EQ(world->play().comboCount, 31);
    EXPECT_FALSE(logged("sound snBad"));
    EXPECT_FALSE(world->config().easeViewMode);  // on and off again at once: the count is not 0
    for (int i = 0; i < 80; ++i)
        EXPECT_NE(world->drawn[static_cast<size_t>(i)].look, "dark");
}

TEST_F(TapTest, GravityLiftedBlocksWaitRefillBlocksAct) {
    Rows rows = quietBoard();
    // Three A above three D: clearing rows 4 to 6 lifts the D into their place, and new blocks
    // fill rows 7 to 9.
    rows[4][0] = "A";
    rows[5][0] = "A";
    rows[6][0] = "A";
    rows[7][0] = "D";
    rows[8][0] = "D";
    rows[9][0] = "D";
    start(0, rows);
    world->tap(0, 4);
    resolve();
    // D D D rose three rows and may not be tapped yet; the refill blocks at rows 7 to 9 may.
    EXPECT_FALSE(slotAt(0, 4).isMoving);
    // The three D would make a valid group, so the refusal can come just from (0,4) still rising.
    world->tap(0, 4);
    EXPECT_FALSE(world->view().isRemoving());
    EXPECT_TRUE(slotAt(0, 8).isMoving);
}

TEST_F(TapTest, ComboThresholds) {
    start(0, quietBoard());
    GamePlayData& p = world->play();
    // The count before addCombo(), then what must hold after it; share is the progress towards the
    // next level. Level 1 starts at 30 and each further step is 5 longer, so level 2 starts at 30
    // + 35 = 65 and level 26 at 2405. Level 26 is the top, as the share is still 0 at 2406. The
    // rate equals the level but is 1 at level 0.
    struct Case {
        double before;
        double level, rate;
        bool threshold;
        double share;
    } cases[] = {
        {28, 0, 1, false, 29.0 / 30}, {29, 1, 1, true, 0},     {30, 1, 1, false, 1.0 / 35},
        {64, 2, 2, true, 0},          {2404, 26, 26, true, 0}, {2405, 26, 26, false, 0},
    };
    for (const Case& c : cases) {
        // The cases share one world, so mode, fire and timer are reset by hand. Items from earlier
        // cases may stay on the board, which is why itemF is counted before and after.
        world->config().isComboMode = false;
        world->fire->end();
        world->clock->startTimer();
        p.comboCount = c.before;
        int itemsBefore = 0, itemsAfter = 0;
        for (int i = 0; i < 80; ++i)
            itemsBefore += world->code(i % 8, i / 8) == "itemF";
        double left = world->clock->remainingMs();
        p.addCombo();
        for (int i = 0; i < 80; ++i)
            itemsAfter += world->code(i % 8, i / 8) == "itemF";
        EXPECT_EQ(p.comboScore, c.level) << c.before;
        EXPECT_EQ(p.comboRate, c.rate) << c.before;
        EXPECT_DOUBLE_EQ(p.comboRateNext, c.share) << c.before;
        EXPECT_EQ(itemsAfter - itemsBefore, c.threshold ? 1 : 0) << c.before;
        EXPECT_EQ(world->config().isComboMode, c.threshold) << c.before;
        EXPECT_EQ(world->fire->running(), c.threshold);
        if (c.threshold) {
            EXPECT_EQ(world->fire->level(), c.level);
        }
        // Reaching a level also puts 1100 ms on the clock; a combo between two levels adds
        // nothing.
        EXPECT_EQ(world->clock->remainingMs() - left, c.threshold ? 1100 : 0) << c.before;
    }
    // Recomputing the level has no effect of its own.
    p.comboCount = 30;
    // A count of 30 sits exactly on a threshold, so a recomputation that also gave the rewards
    // would switch combo mode on here.
    world->config().isComboMode = false;
    p.calcComboRate();
    EXPECT_FALSE(world->config().isComboMode);
    EXPECT_EQ(p.comboScore, 1);
}

TEST_F(TapTest, GaugesChargeAndPlaceItems) {
    start(0, quietBoard());
    GamePlayData& p = world->play();
    // B and D stay at 0, so their gauges cannot fill and place items of their own.
    auto counts = [](int a, int c, int e) {
        return std::map<std::string, int>{{"A", a}, {"B", 0}, {"C", c}, {"D", 0}, {"E", e}};
    };
    p.addGainMagic(counts(20, 0, 30), 50);
    // The A gauge of this pet needs 44 blocks, so 20 of them fill 20/44.
    EXPECT_DOUBLE_EQ(p.gainMagicRate().at("A"), 20.0 / 44);
    EXPECT_EQ(p.gainMagic().at("E"), -1);  // the first pet has no E weapon
    p.addGainMagic(counts(20, 0, 0), 20);
    world->events();
    // A stands at 40 and gets 10 more: 50 passes 44, and the gauge restarts at 0 without carrying
    // over the extra 6. C fills in one go with exactly its 54.
    p.addGainMagic(counts(10, 54, 0), 64);
    EXPECT_EQ(p.gainMagic().at("A"), 0);
    EXPECT_EQ(p.gainMagic().at("C"), 0);
    std::vector<std::string> placed;
    for (const auto& e : world->events()) {
        if (e.rfind("gaugeFull", 0) == 0) placed.push_back(e);
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"gaugeFull A", "gaugeFull C"}));
    int a = 0, c = 0;
    for (int i = 0; i < 80; ++i) {
        a += world->code(i % 8, i / 8) == "itemA";
        c += world->code(i % 8, i / 8) == "itemC";
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
}

TEST_F(TapTest, ClearScoreAndPrices) {
    start(0, quietBoard());
    GamePlayData& p = world->play();
    p.comboRate = 3;
    p.comboCount = 120;
    p.addClearScore(1000);
    EXPECT_EQ(p.score, 1900);
    p.addClearScore(0);
    // A gain of 0 is still passed on to the display.
    EXPECT_EQ(world->pointsShown.back(), 0);
    // Coins are read from a text field. The prices add up: 200 + 100 uses all 300 and is still
    // allowed, with 0 left. Setting item3 again replaces its 100, so the sum becomes 301 and the
    // remainder -1.
    world->fields["coin"] = "300";
    p.setItemUsePrice("item1", 200);
    p.setItemUsePrice("item3", 100);
    EXPECT_TRUE(p.getItemUseEnable().isEnable);
    EXPECT_EQ(p.getItemUseEnable().remainCoin, 0);
    p.setItemUsePrice("item3", 101);
    EXPECT_FALSE(p.getItemUseEnable().isEnable);
    EXPECT_EQ(p.getItemUseEnable().remainCoin, -1);
}

TEST_F(TapTest, WaveChangeEndLeavesAPendingRemovalClosed) {
    Rows rows = quietBoard();
    for (int y = 0; y < 3; ++y)
        rows[y] = {"D", "E", "D", "E", "D", "E", "D", "E"};
    rows[5][0] = "A";  // row 8 after the shift
    rows[5][1] = "A";
    rows[5][2] = "A";
    start(0, rows);
    // WAITING is set by hand, as a beaten boss leaves it. From showIn() the shift comes at 150 ms
    // and the end at 650 ms; the tap at 640 ms slips a removal in between.
    Config::WAITING = true;
    world->wave->showIn();
    world->time.advanceTo(world->time.nowMs() + 150);  // the shift opens the board
    ASSERT_FALSE(Config::WAITING);
    world->time.advanceTo(world->time.nowMs() + 490);
    world->tap(1, 8);  // 10 ms before the end of the wave change
    ASSERT_TRUE(world->view().isRemoving());
    world->time.advanceTo(world->time.nowMs() + 10);
    EXPECT_FALSE(world->wave->running());
    EXPECT_TRUE(Config::WAITING);  // the removal still holds the board
    // Had the end of the wave change cleared WAITING, this tap could start a second removal beside
    // the first.
    world->tap(0, 9);
    EXPECT_EQ(world->view().removeData.size(), 1u);
    resolve();
    EXPECT_FALSE(Config::WAITING);
}

TEST_F(TapTest, NewGameAfterQuittingMidRemoval) {
    Rows rows = quietBoard();
    rows[8][0] = "A";
    rows[8][1] = "A";
    rows[8][2] = "A";
    start(0, rows);
    world->tap(1, 8);
    // A removal like this needs three frames of animation and a fourth for its turn, so quitting
    // after one leaves it half done for newGame() to clear away.
    world->runFrame();
    world->endGame();
    world->newGame(0);
    EXPECT_FALSE(Config::WAITING);
    EXPECT_FALSE(world->view().isRemoving());
    // The clock is the one unit allowed here; another would go on running against the slots of the
    // new game.
    for (GameLoopUnit* u : GameLoopManager::_ins().units()) {
        EXPECT_TRUE(u == world->clock.get()) << "a unit was carried into the new game";
    }
    for (int i = 0; i < 80; ++i) {
        // Slot y * 8 + x must be back on cell (x,y) with no leftover offset: slot 11, for example,
        // on (3,1) at pixels 177,59.
        const BlockImage& s = world->view().blockViewData.getBlock(i);
        EXPECT_EQ(s.PX, i % 8);
        EXPECT_EQ(s.PY, i / 8);
        EXPECT_EQ(s.getPosition(), (std::pair<double, double>{59.0 * (i % 8), 59.0 * (i / 8)}));
        EXPECT_TRUE(s.isMoving);
    }
}

}  // namespace
