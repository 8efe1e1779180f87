/*
 * Checks which cells the board searches return for a tap and for each item, on boards set up by
 * hand. Every case starts a game with a chosen pet, since the pet decides the item levels, then
 * calls the search directly and compares the result. The order of allBlock counts as well: the
 * tapped cell comes last in the lists checked here. Monsters fill the three top rows of the quiet
 * board, so searches over basic cells begin at row 3.
 */
#include "BoardFixture.h"

namespace {

class SearchTest : public BoardFixture {};

TEST_F(SearchTest, TapGroups) {
    // Rows are indexed [y][x] while the searches take (x, y), so rows[5][2] is the cell (2, 5).
    Rows rows = quietBoard();
    rows[5][2] = "A";
    rows[5][3] = "A";
    rows[6][3] = "A";
    rows[8][0] = "A";
    rows[8][6] = "A";
    rows[8][7] = "A";
    rows[9][1] = "A";  // diagonal to (0,8): not joined
    start(0, rows);
    SearchResult lone = world->board().checkSame(0, 8);
    EXPECT_FALSE(lone.enableClear);
    // A refused tap still reports its group: one cell here, with enableClear false.
    EXPECT_EQ(lone.allBlock, cells({{0, 8}}));
    EXPECT_EQ(lone.num, 1);
    // (6, 8) and (7, 8) make a pair, which is not enough; the group of three below is.
    EXPECT_FALSE(world->board().checkSame(6, 8).enableClear);
    SearchResult l = world->board().checkSame(3, 5);
    EXPECT_TRUE(l.enableClear);
    EXPECT_EQ(l.allBlock, cells({{2, 5}, {3, 6}, {3, 5}}));
    EXPECT_EQ(l.type, "A");

    world->config().isComboMode = true;
    SearchResult grown = world->board().checkSame(3, 5);
    // The group comes first, then the neighbours of each member in turn, without repeats: 3 for
    // (2, 5), 2 for (3, 6) and 2 for (3, 5), which makes 3 + 7 = 10.
    EXPECT_EQ(grown.allBlock,
              cells({{2, 5}, {3, 6}, {3, 5}, {1, 5}, {2, 4}, {2, 6}, {4, 6}, {3, 7}, {4, 5}, {3, 4}}));
    EXPECT_EQ(grown.num, 10);
}

TEST_F(SearchTest, FireGrowthTakesNoMonsterItemOrEmptyCell) {
    Rows rows = quietBoard();
    rows[3][2] = "A";
    rows[3][3] = "A";
    rows[3][4] = "A";
    rows[4][2] = "iB";
    // Below the group now lie an item, a basic cell and an empty cell, and just the basic one may
    // join.
    rows[4][4] = "Z";
    start(0, rows);
    world->config().isComboMode = true;
    SearchResult r = world->board().checkSame(3, 3);
    for (const BlockPos& c : r.allBlock) {
        std::string code = world->code(c.x, c.y);
        EXPECT_TRUE(code.size() == 1 && code != "Z") << c.x << "," << c.y << " " << code;
    }
    // (1,3), (5,3), (3,4): the three basic neighbours of the group.
    EXPECT_EQ(r.num, 6);
}

TEST_F(SearchTest, FireLightLines) {
    struct Case {
        int pet;
        int tapRow;
        // Rows are taken downwards from the tapped one and end at row 9: pet 1 takes three, but
        // just two from row 8 and one from row 9.
        int rowsTaken;
    } cases[] = {{1, 7, 3}, {1, 8, 2}, {1, 9, 1}, {0, 7, 1}, {2, 7, 2}};
    for (const Case& c : cases) {
        Rows rows = quietBoard();
        rows[c.tapRow][0] = "A";
        rows[c.tapRow][1] = "A";
        rows[c.tapRow][2] = "A";
        rows[3][5] = "iA";
        start(c.pet, rows);
        world->config().isComboMode = true;
        world->config().fireLightItem = 1;
        SearchResult r = world->board().checkSame(1, c.tapRow);
        // Every basic cell of column 1 (rows 3 to 9) and of the taken rows, each once.
        std::set<std::pair<int, int>> got;
        for (const BlockPos& p : r.allBlock)
            EXPECT_TRUE(got.insert({p.x, p.y}).second);
        for (int y = 3; y < 10; ++y)
            EXPECT_TRUE(got.count({1, y})) << c.pet << " row " << y;
        for (int dy = 0; dy < 3; ++dy) {
            bool taken = dy < c.rowsTaken;
            // Column 6 lies outside the group in columns 0 to 2, its neighbours and the cleared
            // column 1, so a cell there proves that the whole row was taken.
            EXPECT_EQ(got.count({6, c.tapRow + dy}) == 1, taken) << c.pet << " " << c.tapRow << " +" << dy;
        }
        EXPECT_FALSE(got.count({5, 3}));
        // Row 2 holds monsters, which the cleared column must not reach.
        for (int x = 0; x < 8; ++x)
            EXPECT_FALSE(got.count({x, 2}));
    }
}

TEST_F(SearchTest, BoomInTheCorner) {
    start(0, quietBoard());
    // Offsets that leave the board or hit the monsters in row 2 are dropped and the rest keep the
    // table's order: of 20 offsets 7 remain, and the centre goes last.
    SearchResult r = world->board().checkBoom(0, 3);
    EXPECT_EQ(r.allBlock, cells({{1, 3}, {0, 4}, {1, 4}, {2, 3}, {0, 5}, {2, 4}, {1, 5}, {0, 3}}));
    Rows all = quietBoard();
    // With basic cells in rows 0 to 2 nothing but the board's edge cuts the area, so the corner
    // (0, 0) gives the same shape.
    for (int y = 0; y < 3; ++y)
        all[y] = {"B", "C", "B", "C", "B", "C", "B", "C"};
    start(0, all);
    r = world->board().checkBoom(0, 0);
    EXPECT_EQ(r.allBlock, cells({{1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {2, 1}, {1, 2}, {0, 0}}));
    EXPECT_EQ(r.type, "BOOM");

    // Every pet's boom is level 3; levels 1 and 2 are the table's first 8 and 12 offsets.
    const auto& boom = world->board().checkBoomData;
    const std::vector<BlockPos> level3 = {{-1, 0}, {1, 0},  {0, -1},  {0, 1},  {-1, -1}, {-1, 1},  {1, -1},
                                          {1, 1},  {-2, 0}, {2, 0},   {0, -2}, {0, 2},   {-2, -1}, {2, -1},
                                          {-2, 1}, {2, 1},  {-1, -2}, {1, -2}, {-1, 2},  {1, 2}};
    EXPECT_TRUE(boom[0].empty());
    EXPECT_EQ(boom[1], std::vector<BlockPos>(level3.begin(), level3.begin() + 8));
    EXPECT_EQ(boom[2], std::vector<BlockPos>(level3.begin(), level3.begin() + 12));
    EXPECT_EQ(boom[3], level3);
}

TEST_F(SearchTest, CrossByLevel) {
    struct Case {
        int pet;  // cross level 1 (pet 0), 2 (pet 2), 3 (pet 1)
        int row;
        int num;
    } cases[] = {
        {0, 5, 7 + 8 + 1}, {2, 5, 7 + 16 + 1}, {1, 5, 7 + 24 + 1}, {1, 8, 7 + 16 + 1}, {1, 9, 7 + 8 + 1}};
    for (const Case& c : cases) {
        start(c.pet, quietBoard());
        SearchResult r = world->board().checkCross(4, c.row);
        EXPECT_EQ(r.num, c.num) << c.pet << " row " << c.row;
        EXPECT_EQ(r.allBlock.back(), (BlockPos{4, c.row}));
    }
}

TEST_F(SearchTest, SameColour) {
    Rows rows = quietBoard();
    // First 16 basic cells: rows 3 and 4. Ten A and six B there.
    rows[3] = {"A", "A", "A", "A", "A", "A", "A", "A"};
    rows[4] = {"A", "A", "B", "B", "B", "B", "B", "B"};
    start(0, rows);
    // A leads with 10 of 16, so the cells taken are those that are not A: 16 of them plus the
    // tapped one, beginning with the first B at (2, 4).
    SearchResult r = world->board().checkSameColor(0, 9);
    EXPECT_EQ(r.num, 17);
    for (size_t i = 0; i + 1 < r.allBlock.size(); ++i) {
        EXPECT_NE(world->code(r.allBlock[i].x, r.allBlock[i].y), "A");
    }
    EXPECT_EQ(r.allBlock.front(), (BlockPos{2, 4}));

    // A tie of eight each goes to B, the colour met first.
    rows[3] = {"B", "B", "B", "B", "B", "B", "B", "B"};
    rows[4] = {"C", "C", "C", "C", "C", "C", "C", "C"};
    start(0, rows);
    r = world->board().checkSameColor(0, 9);
    EXPECT_EQ(r.allBlock.front(), (BlockPos{0, 4}));  // B dominant: the C cells are taken

    Rows one = quietBoard();
    // With one colour on the board there is nothing else to take, so just the item itself is
    // returned, even for the pet with the highest colour level.
    for (int y = 3; y < 10; ++y)
        one[y] = {"D", "D", "D", "D", "D", "D", "D", "D"};
    one[9][0] = "iC";
    start(4, one);
    r = world->board().checkSameColor(0, 9);
    EXPECT_EQ(r.allBlock, cells({{0, 9}}));
}

// The colour item takes as many cells as its weapon level allows: 16, 24 or 36.
TEST_F(SearchTest, SameColourCountByLevel) {
    Rows rows = quietBoard();
    rows[3] = {"A", "A", "A", "A", "A", "A", "A", "A"};
    rows[4] = rows[3];  // A leads every tally; 39 other basic cells follow from row 5
    rows[9][7] = "iC";
    struct Case {
        int pet;  // colour level 1 (pet 0), 2 (pet 1), 3 (pet 4)
        int count;
        // Taking starts at (0, 5) and goes row by row: 16 cells end at (7, 6), 24 at (7, 7), and
        // 36 are rows 5 to 8 plus four cells of row 9.
        BlockPos last;
    } cases[] = {{0, 16, {7, 6}}, {1, 24, {7, 7}}, {4, 36, {3, 9}}};
    for (const Case& c : cases) {
        start(c.pet, rows);
        SearchResult r = world->board().checkSameColor(7, 9);
        ASSERT_EQ(r.num, c.count + 1) << "pet " << c.pet;
        EXPECT_EQ(r.allBlock.front(), (BlockPos{0, 5})) << "pet " << c.pet;
        EXPECT_EQ(r.allBlock[static_cast<size_t>(c.count) - 1], c.last) << "pet " << c.pet;
        EXPECT_EQ(r.allBlock.back(), (BlockPos{7, 9}));
    }
}

TEST_F(SearchTest, SortAndRowClearAndBossClear) {
    Rows rows = quietBoard();
    // Apart from the item, each column already holds a single colour, and the sort item reports
    // nothing to clear.
    for (int y = 3; y < 10; ++y)
        rows[y] = {"A", "B", "C", "D", "E", "A", "B", "C"};
    rows[6][0] = "iD";
    start(4, rows);
    EXPECT_FALSE(world->board().checkSortItem(0, 6).enableClear);

    start(0, quietBoard());
    for (int x = 0; x < 8; ++x)
        slotAt(x, 2).life = 0;  // row 2 already dead
    // The item goes for row 1 because row 2 is dead. Its monsters come back in targetClear with
    // their life already at 0, while the boss cells keep theirs.
    SearchResult r = world->board().useClearItem(3, 6);
    EXPECT_TRUE(logged("itemEffect 5 0,1"));
    ASSERT_EQ(r.targetClear.size(), 6u);  // row 1 without its two boss cells
    for (BlockImage* t : r.targetClear) {
        EXPECT_EQ(t->PY, 1);
        EXPECT_EQ(t->life, 0);
    }
    EXPECT_GT(slotAt(3, 1).life, 0);
    // With the boss cells alone alive in row 1, the effect moves on to row 0.
    for (int x = 0; x < 8; ++x) {
        if (x != 3 && x != 4) slotAt(x, 1).life = 0;
    }
    r = world->board().useClearItem(3, 6);
    EXPECT_TRUE(logged("itemEffect 5 0,0"));
    EXPECT_EQ(r.allBlock, cells({{3, 6}}));

    start(0, quietBoard());
    // The four boss cells, columns 3 and 4 of rows 0 and 1, are spared, which leaves 20 of the 24
    // monster cells; their lives stay at 5 and 10.
    r = world->board().clearBoss(0, 9);
    EXPECT_EQ(r.targetClear.size(), 24u - 4u);
    EXPECT_EQ(slotAt(3, 0).life, 5);
    EXPECT_EQ(slotAt(4, 1).life, 10);
}

}  // namespace
