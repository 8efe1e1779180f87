/*
 * Follows whole turns from the tap to the settled board, and on into the next wave. A tap starts a
 * removal that animates for a few frames; then the turn is worked out, with hits, kills, points,
 * coins and boss damage, followed by gravity and refill. lastTurn keeps the figures of the latest
 * turn, so it is read after resolve(). Row 0 is the top and blocks rise towards it, so a cleared
 * run strikes the monster above it. A beaten boss sets nextGo and WAITING, and 150 ms later the
 * board shifts down three rows to make room for new monsters.
 */
#include <algorithm>

#include "BoardFixture.h"
#include "board/controller/GameLoopManager.h"

namespace {

class TurnTest : public BoardFixture {};

TEST_F(TurnTest, FirstClearScores311) {
    Rows rows = quietBoard();
    rows[2][2] = "m2";
    rows[3][2] = "A";
    rows[4][2] = "A";
    rows[5][2] = "A";
    start(0, rows);
    // Held by address, because the slot is freed and reused during the turn and looking up (2,2)
    // afterwards need not lead back to it.
    BlockImage* monster = &slotAt(2, 2);
    world->tap(2, 3);
    EXPECT_TRUE(Config::WAITING);
    EXPECT_EQ(resolve(), 4);  // "block": frames 1 to 3, the turn on frame 4
    const auto& turn = world->view().blockViewData.lastTurn;
    ASSERT_EQ(turn.hits.size(), 1u);
    // The hit counts the 3 blocks of the run, whose top end at (2,3) touches the monster.
    EXPECT_EQ(turn.hits[0].n, 3);
    EXPECT_EQ(turn.hits[0].damage, 16);
    EXPECT_EQ(turn.kills, 1);
    EXPECT_DOUBLE_EQ(turn.points, 281.25);
    EXPECT_EQ(world->play().score, 311);
    EXPECT_EQ(world->play().comboCount, 1);
    EXPECT_EQ(monster->type.find("em_"), std::string::npos);  // its slot went on to refill
    EXPECT_FALSE(Config::WAITING);
    EXPECT_EQ(world->coins->launched(), 1);
    EXPECT_FALSE(logged("sound boomEf"));
}

TEST_F(TurnTest, RemovalAnimationFrames) {
    Rows rows = quietBoard();
    rows[8][0] = "A";
    rows[8][1] = "A";
    rows[8][2] = "A";
    start(0, rows);
    // Looked up before the tap, while the block surely stands on (1,8); the index then leads to
    // its picture.
    int s = world->view().blockViewData.searchBlock(1, 8);
    world->tap(1, 8);
    std::vector<double> sizes;
    for (int f = 0; f < 3; ++f) {
        world->runFrame();
        sizes.push_back(world->images[static_cast<size_t>(s)].w);
        EXPECT_EQ(world->drawn[static_cast<size_t>(s)].look, "light");
    }
    // The picture loses one pixel of width a frame. The removal is still open after the third
    // frame, as the turn itself falls on the fourth.
    EXPECT_EQ(sizes, (std::vector<double>{55, 54, 53}));
    EXPECT_TRUE(world->view().isRemoving());
    world->tap(0, 9);  // refused while the removal animates
    world->runFrame();
    EXPECT_FALSE(world->view().isRemoving());
    EXPECT_EQ(world->view().ix, 1);
    EXPECT_TRUE(logged("boss.missed"));  // the runs reach no monster: no damage pass
    EXPECT_FALSE(logged("sound boomEf"));
}

TEST_F(TurnTest, GravityAndRefillRiseTogether) {
    Rows rows = quietBoard();
    // Blanks at rows 3 and 5 below three monsters: A has to rise one row and B to E two, which
    // leaves rows 8 and 9 empty.
    std::vector<std::string> column = {"m1", "m1", "m1", "Z", "A", "Z", "B", "C", "D", "E"};
    for (int y = 0; y < 10; ++y)
        rows[y][0] = column[static_cast<size_t>(y)];
    start(0, rows);
    BlockViewData& d = world->view().blockViewData;
    BlockImage* a = &slotAt(0, 4);
    BlockImage* b = &slotAt(0, 6);
    // Gravity has to run before the refill. It packs the column upwards, and only then are the
    // blanks at the bottom, where addNewBlock() fills them.
    d.searchBlank();
    EXPECT_EQ(world->code(0, 3), "A");
    EXPECT_EQ(a->PY, 3);
    for (int y = 4; y < 8; ++y)
        EXPECT_EQ(world->code(0, y), std::string(1, char('B' + y - 4)));
    EXPECT_EQ(b->PY, 4);
    // The board data and PY change at once while the picture lags behind; until it arrives, a
    // lifted slot refuses taps.
    EXPECT_FALSE(a->isMoving);
    d.addNewBlock();
    BlockImage* r8 = &slotAt(0, 8);
    BlockImage* r9 = &slotAt(0, 9);
    // New blocks start three rows below their cells, row 8 from 11 and row 9 from 12, so they keep
    // their spacing on the way up.
    EXPECT_EQ(r8->getPosition().second, 59 * 11);
    EXPECT_EQ(r9->getPosition().second, 59 * 12);
    EXPECT_TRUE(r8->isMoving);  // a refill block may be tapped during its rise
    for (int f = 1; f <= 9; ++f) {
        world->runFrame();
        EXPECT_TRUE(GameLoopManager::_ins().hasUnit(a)) << f;
        EXPECT_FALSE(a->isMoving);
    }
    world->runFrame();
    // Distances of one, two and three rows take the same 10 frames, so the column lands together.
    for (BlockImage* s : {a, b, r8, r9}) {
        EXPECT_FALSE(GameLoopManager::_ins().hasUnit(s));
        EXPECT_EQ(s->getPosition().second, 59.0 * s->PY);
        EXPECT_EQ(s->moveFrames(), 10);
        EXPECT_TRUE(s->isMoving);
    }
}

TEST_F(TurnTest, TwoBossClearItemsBeatTheBoss) {
    Rows rows = quietBoard();
    rows[9][0] = "iF";
    rows[9][7] = "iF";
    start(0, rows);
    world->tap(0, 9);
    EXPECT_TRUE(logged("sound effect3"));
    EXPECT_TRUE(logged("bloom.startView 236,59"));
    EXPECT_EQ(resolve(), 6);
    const auto& t1 = world->view().blockViewData.lastTurn;
    // The three monster rows have 24 cells and the boss covers four of them, which leaves 20 to
    // kill.
    EXPECT_EQ(t1.kills, 20);
    EXPECT_EQ(t1.bossT, 30);
    // The boss is beaten at -T and not at 0. With T = 30, an S of 0 is halfway from 30 to -30,
    // hence the gauge of 0.5, and the second item brings it to -30.
    EXPECT_EQ(t1.bossS, 0);
    EXPECT_TRUE(logged("boss.gauge 0.5"));
    EXPECT_EQ(world->play().comboCount, 0);  // no run reached a monster
    EXPECT_FALSE(world->view().blockViewData.nextGo);
    EXPECT_EQ(world->coins->launched(), 20);
    // Slots lifted by gravity refuse taps until their 10th frame, so the rise has to finish before
    // the second item can be used.
    for (int f = 0; f < 10; ++f)
        world->runFrame();
    // Gravity may have carried the second item away from (7,9), so its cell is searched for in the
    // board data.
    int x = -1, y = -1;
    for (int cy = 0; cy < 10; ++cy) {
        for (int cx = 0; cx < 8; ++cx) {
            if (world->code(cx, cy) == "itemF") x = cx, y = cy;
        }
    }
    ASSERT_GE(x, 0);
    world->tap(x, y);
    resolve();
    const auto& t2 = world->view().blockViewData.lastTurn;
    EXPECT_TRUE(t2.bossBeaten);
    EXPECT_EQ(t2.bossS, -30);
    EXPECT_TRUE(world->view().blockViewData.nextGo);
    EXPECT_TRUE(Config::WAITING);
    EXPECT_EQ(world->play().clearLineNum, 1);
    EXPECT_EQ(world->play().clearCount, 1);
    EXPECT_DOUBLE_EQ(t2.points, 60);               // 2T; no other monster was left
    EXPECT_EQ(world->coins->launched(), 20 + 10);  // two boss coins of 5
    for (int f = 0; f < 8; ++f)
        world->runFrame();
    EXPECT_TRUE(Config::WAITING);
    world->runFrame();  // 150 ms: the shift
    EXPECT_FALSE(Config::WAITING);
    for (int x2 = 0; x2 < 8; ++x2) {
        for (int y2 = 0; y2 < 3; ++y2) {
            std::string c = world->code(x2, y2);
            // One wave is cleared by now. With none cleared, ShiftMovesItemsDown expects em_1_1
            // and em_2_1 instead.
            EXPECT_TRUE(c == "em_2_1" || c == "em_3_1") << c;
        }
    }
}

TEST_F(TurnTest, BossRuleAtMinusT) {
    Rows rows = quietBoard();
    rows[8][0] = "A";
    rows[8][1] = "A";
    rows[8][2] = "A";
    // The sum of the four lives decides, not each part. With T at 30, -5 - 5 - 10 - 10 = -30 is
    // beaten and -29 is not, while -40 + 5 + 5 + 0 = -30 is, although two parts are above 0.
    struct Case {
        double lives[4];
        bool beaten;
    } cases[] = {{{-5, -5, -10, -10}, true}, {{-5, -5, -10, -9}, false}, {{-40, 5, 5, 0}, true}};
    for (const Case& c : cases) {
        start(0, rows);
        BlockImage* boss[] = {&slotAt(3, 0), &slotAt(4, 0), &slotAt(3, 1), &slotAt(4, 1)};
        for (int i = 0; i < 4; ++i)
            boss[i]->life = c.lives[i];
        slotAt(0, 2).life = 0;  // one entry in the hit list, so the boss is looked at
        world->tap(1, 8);
        resolve();
        EXPECT_EQ(world->view().blockViewData.lastTurn.bossBeaten, c.beaten) << c.lives[3];
    }
}

TEST_F(TurnTest, NoMonstersNoWave) {
    Rows rows = quietBoard();
    for (int y = 0; y < 3; ++y)
        rows[y] = {"B", "C", "B", "C", "B", "C", "B", "C"};
    rows[8][0] = "A";
    rows[8][1] = "A";
    rows[8][2] = "A";
    start(0, rows);
    world->tap(1, 8);
    resolve();
    // The board had no monster to begin with, so finding none after the turn must not count as a
    // win.
    EXPECT_FALSE(world->view().blockViewData.nextGo);
    EXPECT_FALSE(Config::WAITING);
    EXPECT_FALSE(world->wave->running());
}

TEST_F(TurnTest, WaveWrapAddsLife) {
    start(0, quietBoard());
    // The 19th clear wraps the wave list: clearLineNum returns to 0 and clearBoss is set, while
    // clearCount runs on to 19. That is one full step of 100 life, so em_1_1 gets 105 and the
    // other kind 110.
    world->play().clearLineNum = 18;
    world->play().clearCount = 18;
    BlockViewData& d = world->view().blockViewData;
    d.nextGo = true;
    Config::WAITING = true;
    d.addNewIceBlock();
    EXPECT_EQ(world->play().clearLineNum, 0);
    EXPECT_TRUE(world->play().clearBoss);
    EXPECT_EQ(world->play().clearCount, 19);
    // addNewIceBlock() updates the counters at once, but the new monsters are looked at after the
    // shift, 150 ms later.
    world->time.advanceTo(world->time.nowMs() + 150);
    for (int i = 0; i < 24; ++i) {
        BlockImage& s = slotAt(i % 8, i / 8);
        double base = s.type == "em_1_1" ? 5 : 10;
        EXPECT_EQ(s.originLife, base + 100) << s.type;
        EXPECT_EQ(s.life, base + 100);
    }
}

TEST_F(TurnTest, ShiftMovesItemsDown) {
    Rows rows = quietBoard();
    for (int y = 0; y < 3; ++y)
        rows[y] = {"D", "E", "D", "E", "D", "E", "D", "E"};
    rows[4][2] = "iB";
    start(0, rows);
    world->view().moveDownBlocks();
    EXPECT_EQ(world->code(2, 7), "itemB");
    // Row y must hold the old row y - 3, so the item goes from row 4 to 7 and old rows 7 to 9 drop
    // off the bottom. The test rows write "iB" where the board stores "itemB", hence the
    // translation.
    for (int y = 3; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::string old = rows[y - 3][x];
            if (old == "iB") old = "itemB";
            EXPECT_EQ(world->code(x, y), old) << x << "," << y;
            // The board data and the slots each hold the type, and the shift must keep both in
            // step.
            EXPECT_EQ(slotAt(x, y).type, old);
        }
    }
    for (int i = 0; i < 24; ++i) {
        std::string c = world->code(i % 8, i / 8);
        EXPECT_TRUE(c == "em_1_1" || c == "em_2_1") << c;
    }
    EXPECT_FALSE(Config::WAITING);
}

}  // namespace
