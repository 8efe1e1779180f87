/*
 * Drives single slots of an 8 by 10 board and checks what they show: life gauges, pops, pushes,
 * rises and the lookup from a cell to its slot. A test edits the rows of a quiet board, and
 * start() lays them out for a pet. It then acts on a BlockImage directly or through a tap, and
 * reads the result from the slot, from world->drawn, which is indexed by slot, or from the event
 * log. Rows are written rows[y][x], but slotAt(x, y) and the searches take the column first, so
 * mixing the two up tests another cell.
 */
#include <cmath>

#include "BoardFixture.h"
#include "DataDB/DBManager.h"

namespace {

class SlotTest : public BoardFixture {};

TEST_F(SlotTest, MonsterLivesAndGauges) {
    Rows rows = quietBoard();
    rows[1][5] = "m7";
    rows[1][4] = "m7";
    start(0, rows);
    int s = world->view().blockViewData.searchBlock(5, 1);
    BlockImage& m = slotAt(5, 1);
    EXPECT_EQ(m.life, 80);
    EXPECT_EQ(world->drawn[static_cast<size_t>(s)].gauge, 1);
    EXPECT_TRUE(world->drawn[static_cast<size_t>(s)].visible);
    // Life and gauge are separate: the test lowers life itself and hands it to setEnergy, which
    // draws it as a share of the starting life. 80 - 43 leaves 37, so the gauge reads 37/80.
    m.life -= 43;
    m.setEnergy(m.life);
    EXPECT_DOUBLE_EQ(world->drawn[static_cast<size_t>(s)].gauge, 37.0 / 80);
    int b = world->view().blockViewData.searchBlock(4, 1);
    // (4,1) belongs to the boss, so the same "m7" that shows a full gauge at (5,1) stays hidden
    // here with its gauge at 0.
    EXPECT_FALSE(world->drawn[static_cast<size_t>(b)].visible);
    EXPECT_EQ(world->drawn[static_cast<size_t>(b)].gauge, 0);
    EXPECT_TRUE(slotAt(4, 1).isBossPos());

    // With clearBoss set, life grows by 100 for each full 19 cleared waves. From a base of 5,
    // count 19 gives 105 and 38 gives 205, while 37 still gives 105 because a part step is
    // dropped.
    for (auto [count, life] : {std::pair{19.0, 105.0}, {38.0, 205.0}, {37.0, 105.0}}) {
        world->play().clearBoss = true;
        world->play().clearCount = count;
        slotAt(0, 0).setView("em_1_1");
        EXPECT_EQ(slotAt(0, 0).life, life);
        EXPECT_EQ(slotAt(0, 0).originLife, life);
    }
}

TEST_F(SlotTest, ClearingShowsThePopOnlyForBlocks) {
    Rows rows = quietBoard();
    rows[5][5] = "iB";
    start(0, rows);
    BlockImage& item = slotAt(5, 5);
    // The type is already "Z" when clear() runs, so an item must be told from a block by something
    // other than its current type. The item ends at y 800, below the board's lower edge at 10 * 59
    // = 590.
    item.setType("Z");
    item.clear();
    EXPECT_FALSE(logged("pop " + std::to_string(item.index()) + " 295,295"));
    EXPECT_EQ(item.getPosition().second, 800);
    BlockImage& block = slotAt(5, 6);
    int i = block.index();
    block.setType("Z");
    block.clear();
    // The pop is logged at the cell's pixel corner: 5 * 59 = 295 across and 6 * 59 = 354 down.
    EXPECT_TRUE(logged("pop " + std::to_string(i) + " 295,354"));
    EXPECT_FALSE(block.isMoving);
    BlockImage& monster = slotAt(0, 0);
    size_t events = world->events().size();
    monster.setType("Z");
    monster.clear();
    EXPECT_EQ(world->events().size(), events);
}

TEST_F(SlotTest, BoomPushesAwayFromItsCentreAndCrossCountsOnce) {
    Rows rows = quietBoard();
    rows[6][0] = "iA";
    start(1, rows);
    BlockImage& item = slotAt(0, 6);
    BlockImage& right = slotAt(1, 6);
    BlockImage& up = slotAt(0, 5);
    BlockImage& diag = slotAt(2, 5);
    world->tap(0, 6);
    for (int f = 0; f < 3; ++f)
        world->runFrame();
    // The push works on each axis by itself and has reached 6.6 pixels after three frames. (1,6)
    // moves right, (0,5) up and (2,5) both ways, while the item at the centre stays at 6 * 59 =
    // 354.
    EXPECT_EQ(item.getPosition(), (std::pair<double, double>{0, 354}));
    EXPECT_DOUBLE_EQ(right.getPosition().first, 59 + 6.6);
    EXPECT_DOUBLE_EQ(right.getPosition().second, 354);
    EXPECT_DOUBLE_EQ(up.getPosition().first, 0);
    EXPECT_DOUBLE_EQ(up.getPosition().second, 295 - 6.6);
    EXPECT_DOUBLE_EQ(diag.getPosition().first, 118 + 6.6);
    EXPECT_DOUBLE_EQ(diag.getPosition().second, 295 - 6.6);
    resolve();

    Rows cross = quietBoard();
    cross[5][2] = "iB";
    start(1, cross);  // cross level 3: (2,6) and (2,7) stand twice in the area
    world->tap(2, 5);
    ASSERT_TRUE(world->view().isRemoving());
    // The column's 6 blocks, rows 5 (7 blocks), 6 and 7, then the item.
    EXPECT_EQ(world->view().removeData.front().num, 6 + 23 + 1);
    resolve();
    // The list holds 29 block entries, but the gauges must gain 27: the two cells that lie in both
    // the column and the rows charge once.
    EXPECT_DOUBLE_EQ(world->play().gainMagic().at("B") + world->play().gainMagic().at("C"), 6 + 23 - 2);
}

// The shortest and the longest move of play, 1 and 11 rows, both end on their 10th frame.
TEST_F(SlotTest, RiseEndsOnItsTenthFrame) {
    for (int rows : {1, 11}) {
        start(0, quietBoard());
        BlockImage& slot = slotAt(6, 0);
        slot.base->setPosition(59 * 6, 59.0 * rows);
        slot.movePos(6, 0, 0.25);
        for (int f = 1; f <= 9; ++f) {
            world->runFrame();
            ASSERT_TRUE(GameLoopManager::_ins().hasUnit(&slot)) << rows << " rows, frame " << f;
            // More than 2 pixels must still be left on frame 9, which pins the landing to frame 10
            // for the short rise as well as the long one.
            EXPECT_GT(std::abs(slot.getPosition().second), 2) << rows << " rows, frame " << f;
        }
        world->runFrame();
        EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&slot)) << rows << " rows";
        EXPECT_EQ(slot.getPosition(), (std::pair<double, double>{59 * 6, 0})) << rows << " rows";
        EXPECT_EQ(slot.moveFrames(), 10);
        // Despite its name, isMoving is true for this slot at rest: it marks a slot that may be
        // tapped.
        EXPECT_TRUE(slot.isMoving);
    }
}

TEST_F(SlotTest, PetWithoutALetterShowsNoGauge) {
    start(1, quietBoard());
    EXPECT_EQ(world->play().gainMagic().at("E"), 0);
    // -1 stands for a letter the pet has no weapon for, as against 0 for an empty gauge.
    // startInit() has to follow the change of pet, as it sets the gauges up again.
    world->config().monsterIndex = 0;
    world->play().startInit();
    EXPECT_EQ(world->play().gainMagic().at("E"), -1);
    EXPECT_EQ(world->play().gainMagicRate().at("E"), -1);
}

// The slot search goes through a grid the slots keep up to date; it must find what a look at every
// slot finds: the lowest slot on the cell of a kind that fits, even where slots share a cell.
TEST_F(SlotTest, TheSearchFindsTheLowestFittingSlotOnACell) {
    start(0, quietBoard());
    BlockViewData& d = world->view().blockViewData;
    // The reference answer: a walk in index order, so the first match is the lowest slot. It reads
    // PX, PY and type directly and stays off the grid under test.
    auto scan = [&](int x, int y, auto fits) {
        for (int i = 0; i < BlockViewData::blockNum; ++i) {
            const BlockImage& s = d.getBlock(i);
            if (s.PX == x && s.PY == y && fits(s.type)) return i;
        }
        return -1;
    };
    auto live = [](const std::string& t) { return t != "Z"; };
    auto gem = [](const std::string& t) {
        return t != "Z" && t.find("em_") == std::string::npos && t.find("item") == std::string::npos;
    };
    auto item = [](const std::string& t) { return t.find("item") != std::string::npos; };
    auto agree = [&](const char* when) {
        for (int y = -1; y <= 10; ++y) {
            for (int x = -1; x <= 8; ++x) {
                ASSERT_EQ(d.searchBlock(x, y), scan(x, y, live)) << when << " " << x << "," << y;
                ASSERT_EQ(d.searchGemBlock(x, y), scan(x, y, gem)) << when << " " << x << "," << y;
                ASSERT_EQ(d.searchItemBlock(x, y), scan(x, y, item)) << when << " " << x << "," << y;
            }
        }
    };
    agree("laid out");
    // Three slots on one cell: a monster below a block, and an item; then the lowest goes free.
    BlockImage& first = d.getBlock(3);
    BlockImage& second = d.getBlock(40);
    BlockImage& third = d.getBlock(70);
    // Slot 3 starts on (3,0), slots 40 and 70 on (0,5) and (6,8). One comes by setPos and one by
    // movePos, and the last changes type after its move, so the grid has to follow each kind of
    // change.
    first.setView("em_2_1");
    second.setPos(3, 0);
    third.movePos(3, 0, 0.25);
    third.setView("itemC");
    agree("sharing a cell");
    EXPECT_EQ(d.searchBlock(3, 0), 3);
    EXPECT_EQ(d.searchGemBlock(3, 0), 40);
    EXPECT_EQ(d.searchItemBlock(3, 0), 70);
    first.setType("Z");
    agree("the lowest freed");
    EXPECT_EQ(d.searchBlock(3, 0), 40);
    // A slot moved off the board is found there, and only there.
    second.setPos(9, 12);
    agree("moved off the board");
    // (9,12) lies outside the range agree() walks, hence the separate check.
    EXPECT_EQ(d.searchBlock(9, 12), 40);
    // The refill takes the lowest free slots first, as it always has.
    d.getBlock(10).setType("Z");
    d.getBlock(5).setType("Z");
    // The refill goes by the board data, so marking (5,0) "Z" gives it a blank to fill. Slots 3, 5
    // and 10 are free by now, and 3 must be taken although slot 5 stood on that very cell.
    world->board().setBlockData(5, 0, "Z");
    d.addNewBlock();
    agree("refilled");
    EXPECT_EQ(d.searchBlock(5, 0), 3);
}

TEST_F(SlotTest, BoardManagerIsMadeOnce) {
    start(0, quietBoard());
    // Plain pointers are kept to compare identity: a second init() and a new game must reuse both
    // objects, or a pointer held across games would dangle.
    BoardData* data = BoardManager::_ins().boardData.get();
    BoardView* view = BoardManager::_ins().boardView.get();
    BoardManager::_ins().init();
    world->newGame(0);
    EXPECT_EQ(BoardManager::_ins().boardData.get(), data);
    EXPECT_EQ(BoardManager::_ins().boardView.get(), view);
}

}  // namespace
