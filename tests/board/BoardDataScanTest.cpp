#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/data/BoardData.h"
#include "data/Config.h"
#include "utils/Random.h"

namespace {

using Cells = std::vector<BlockPos>;

// A board drawn as ten rows of eight characters: A-E blocks, a-f items, M a monster, Z empty.
void draw(BoardData& board, const std::vector<std::string>& rows) {
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            const char c = rows[y][x];
            std::string code(1, c);
            if (c == 'M') code = "em_3_1";
            if (c >= 'a' && c <= 'f') code = "item" + std::string(1, static_cast<char>(c - 'a' + 'A'));
            board.setBlockData(x, y, code);
        }
    }
}

std::string show(const Cells& cells) {
    std::string out;
    for (const BlockPos& c : cells)
        out += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return out;
}

const std::string M8 = "MMMMMMMM";
const std::string Z8 = "ZZZZZZZZ";

TEST(BoardScan, UnconnectedCellsAndLastFlood) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Cells unBreak, lastFlood;
    };
    const Case cases[] = {
        {"a lone cell is listed and floods nothing",
         {M8, M8, M8, Z8, "ZZZZAZZZ", Z8, Z8, Z8, Z8, Z8},
         {{4, 4}},
         {}},
        {"both cells of a pair are listed",
         {M8, M8, M8, Z8, Z8, "ZZAAZZZZ", Z8, Z8, Z8, Z8},
         {{2, 5}, {3, 5}},
         {{2, 5}, {3, 5}}},
        {"three in an L shape list none",
         {M8, M8, M8, Z8, Z8, "ZZAZZZZZ", "ZZAAZZZZ", Z8, Z8, Z8},
         {},
         {{2, 6}, {3, 6}, {2, 5}}},
        {"a flood takes left, right, up, down in turn",
         {M8, M8, M8, "ZAZZZZZZ", "AAAZZZZZ", Z8, Z8, Z8, Z8, Z8},
         {},
         {{1, 4}, {0, 4}, {2, 4}, {1, 3}}},
        {"a vertical pair is listed in row-major order among other cells",
         {M8, M8, M8, Z8, "ZAZZZBZZ", "ZAZZZZZZ", Z8, Z8, Z8, Z8},
         {{1, 4}, {5, 4}, {1, 5}},
         {{1, 4}, {1, 5}}},
        {"items, monsters and empty cells neither list nor join a group",
         {M8, M8, "MMMAMMMM", "AaAZZZZZ", "ZcZZZZZZ", Z8, Z8, Z8, Z8, Z8},
         {{3, 2}, {0, 3}, {2, 3}},
         {}},
        {"other letters break a group",
         {M8, M8, M8, "AABAAZZZ", "ZZBZZZZZ", "ZZBZZZZZ", Z8, Z8, Z8, Z8},
         {{0, 3}, {1, 3}, {3, 3}, {4, 3}},
         {{3, 3}, {4, 3}}},
        {"a group of three settles all its cells",
         {M8, M8, M8, "AABAAZZZ", "ZZBZZZZZ", "ZZBZZZZZ", "ZZZZZZZZ", "ZZZZZZZD", Z8, Z8},
         {{0, 3}, {1, 3}, {3, 3}, {4, 3}, {7, 7}},
         {}},
    };
    Config::_destroy();
    for (const Case& c : cases) {
        BoardData board;
        draw(board, c.rows);
        board.searchUnBreakable();
        EXPECT_EQ(show(board.unBreakBlocks), show(c.unBreak)) << c.name;
        EXPECT_EQ(show(board.breakBlocks), show(c.lastFlood)) << c.name;
    }
}

TEST(BoardScan, ScanStartsAfresh) {
    BoardData board;
    draw(board, {M8, M8, M8, Z8, "ZZZZAZZZ", Z8, Z8, Z8, Z8, Z8});
    board.searchUnBreakable();
    draw(board, {M8, M8, M8, Z8, "ZZZZBZZZ", "ZZZZBZZZ", "ZZZZBZZZ", Z8, Z8, Z8});
    board.searchUnBreakable();
    EXPECT_TRUE(board.unBreakBlocks.empty());
    EXPECT_EQ(show(board.breakBlocks), "(4,5)(4,4)(4,6)");
}

// Records what the board asks its controller to redraw.
struct RecordingView : BoardCellView {
    std::vector<std::string> calls;
    void changeBlockType(int x, int y, const std::string& code) override {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + " " + code);
    }
};

class ItemPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        Config::_destroy();
        Random::rules().reseed(99);
        board.boardView = &view;
    }
    void TearDown() override { Config::_destroy(); }

    // Places one item and returns where it went, checking that the controller was told the same.
    BlockPos place(int letterIndex, const Cells& candidates) {
        Random peek = Random::rules();
        const BlockPos expected = candidates[peek.pick(std::min<int>(8, candidates.size()))];
        view.calls.clear();
        board.addItemBlock(letterIndex);
        const std::string code = "item" + Config::BLOCK_TYPE[letterIndex];
        EXPECT_EQ(board.getBlockData(expected.x, expected.y), code);
        EXPECT_EQ(view.calls, (std::vector<std::string>{std::to_string(expected.x) + "," +
                                                        std::to_string(expected.y) + " " + code}));
        return expected;
    }

    RecordingView view;
    BoardData board;
};

TEST_F(ItemPlacement, LandsAmongTheFirstEightUnconnectedCells) {
    const std::vector<std::string> rows = {M8, M8, M8, Z8, "ABABABAB", Z8, "CDCDZZZZ", Z8, "AAAZZZZZ", Z8};
    std::set<int> hit;
    for (int i = 0; i < 80; ++i) {
        draw(board, rows);
        const BlockPos at = place(i % 6, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}});
        EXPECT_EQ(board.unBreakBlocks.size(), 12u);
        hit.insert(at.x);
    }
    EXPECT_EQ(hit.size(), 8u);
}

TEST_F(ItemPlacement, FewerThanEightUnconnectedCellsAreAllCandidates) {
    for (int i = 0; i < 20; ++i) {
        draw(board, {M8, M8, "MMMMMMMA", "BBBZZZZZ", "ZZZZZZZZ", "ZZZZCCZZ", Z8, Z8, Z8, "ZZZZZZZD"});
        place(1, {{7, 2}, {4, 5}, {5, 5}, {7, 9}});
    }
}

TEST_F(ItemPlacement, WithEveryCellConnectedTakesTheLastGroupsFlood) {
    const std::string letters = "ABCDEABC";
    const Cells column7 = {{7, 4}, {7, 3}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}};
    std::set<int> hit;
    for (int i = 0; i < 40; ++i) {
        draw(board, {M8, M8, M8, letters, letters, letters, letters, letters, letters, letters});
        const BlockPos at = place(5, column7);
        EXPECT_TRUE(board.unBreakBlocks.empty());
        EXPECT_EQ(show(board.breakBlocks), show(column7));
        hit.insert(at.y);
    }
    EXPECT_EQ(hit.size(), 7u);
}

TEST_F(ItemPlacement, LetterIndexNamesTheItem) {
    const char* codes[] = {"itemA", "itemB", "itemC", "itemD", "itemE", "itemF"};
    for (int k = 0; k < 6; ++k) {
        draw(board, {M8, M8, M8, Z8, Z8, Z8, "ZZZAZZZZ", Z8, Z8, Z8});
        board.addItemBlock(k);
        EXPECT_EQ(board.getBlockData(3, 6), codes[k]);
    }
}

TEST_F(ItemPlacement, ABoardWithoutBasicCellsTakesNothing) {
    const std::vector<std::string> rows = {M8, M8, M8, "abcdefZZ", Z8, Z8, Z8, Z8, Z8, "MMZZffZZ"};
    draw(board, rows);
    const auto drawsBefore = Random::rules().draws();
    board.addItemBlock(0);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(Random::rules().draws(), drawsBefore);
    BoardData expected;
    draw(expected, rows);
    EXPECT_EQ(board.boardDatas, expected.boardDatas);
}

TEST_F(ItemPlacement, WorksWithoutABoardView) {
    board.boardView = nullptr;
    draw(board, {M8, M8, M8, Z8, Z8, Z8, "ZZZAZZZZ", Z8, Z8, Z8});
    board.addItemBlock(2);
    EXPECT_EQ(board.getBlockData(3, 6), "itemC");
}

}  // namespace
