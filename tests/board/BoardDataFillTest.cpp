#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "board/data/BoardData.h"
#include "data/Config.h"
#include "utils/Random.h"

namespace {

// Each colour-table row as its shares: a letter takes r below its bound and at or above the one before.
using Shares = std::vector<std::pair<char, double>>;
const Shares OPENING[5] = {
    {{'A', 0.7}, {'B', 0.9}, {'C', 1}}, {{'B', 0.7}, {'C', 0.8}, {'D', 1}},
    {{'C', 0.7}, {'D', 0.9}, {'E', 1}}, {{'A', 0.7}, {'D', 0.9}, {'E', 1}},
    {{'A', 0.7}, {'B', 0.9}, {'E', 1}},
};
const Shares NORMAL[5] = {
    {{'A', 0.3}, {'B', 0.6}, {'C', 1}}, {{'B', 0.3}, {'C', 0.6}, {'D', 1}},
    {{'C', 0.3}, {'D', 0.6}, {'E', 1}}, {{'A', 0.3}, {'D', 0.6}, {'E', 1}},
    {{'A', 0.3}, {'B', 0.6}, {'E', 1}},
};

std::string letterFor(const Shares& row, double r) {
    for (auto [letter, bound] : row) {
        if (r < bound) return std::string(1, letter);
    }
    return "?";
}

class BoardFill : public ::testing::Test {
protected:
    void SetUp() override {
        Config::_destroy();
        Random::rules().reseed(20260101);
    }
    void TearDown() override { Config::_destroy(); }

    BoardData board;
};

TEST_F(BoardFill, NewBoardFollowsPatternAndOpeningRow) {
    std::set<int> rows, patterns;
    for (int game = 0; game < 40; ++game) {
        board.setBlockData(5, 9, "Z");
        Random peek = Random::rules();
        const int row = peek.pick(5);
        const int pattern = peek.pick(6);
        rows.insert(row);
        patterns.insert(pattern);
        const RivalData::MapSlots& slots = Config::_ins().rivalData->map[pattern];

        board.createBoardAllData();

        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(board.getBlockData(i % 8, i / 8), slots[i] == 0 ? "em_1_1" : "em_2_1") << i;
        }
        for (int y = 3; y < 10; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(board.getBlockData(x, y), letterFor(OPENING[row], peek.next())) << x << "," << y;
            }
        }
        EXPECT_EQ(board.sameRowNum, 115);
        EXPECT_EQ(board.getCount, 56);
        EXPECT_EQ(board.targetRateData, board.newBlockRates2[row]);
        EXPECT_EQ(Random::rules().draws(), peek.draws());
    }
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(patterns.size(), 6u);
}

TEST_F(BoardFill, BatchesOverAGame) {
    struct Batch {
        int firstDraw, sameRowNum;
        bool opening;
    };
    // Draws are counted from the new board on: its 56, then the refills.
    const Batch batches[] = {
        {1, 115, true},   {116, 110, true},  {227, 105, false}, {333, 100, false}, {434, 95, false},
        {530, 90, false}, {621, 85, false},  {707, 80, false},  {788, 75, false},  {864, 70, false},
        {935, 65, false}, {1001, 60, false}, {1062, 60, false}, {1123, 60, false}, {1184, 60, false},
    };
    const int lastDraw = 1244;  // the last draw of the fifteenth batch

    Random peek = Random::rules();
    const int firstRow = peek.pick(5);
    peek.pick(6);
    board.createBoardAllData();
    EXPECT_EQ(board.targetRateData, board.newBlockRates2[firstRow]);

    std::vector<int> starts = {1};
    int row = firstRow;
    for (int draw = 57; draw <= lastDraw; ++draw) {
        Random before = Random::rules();
        const std::string letter = board.getRandomType();
        const auto used = Random::rules().draws() - before.draws();
        ASSERT_TRUE(used == 1 || used == 2) << "draw " << draw;
        if (used == 2) {  // a new batch picks its row first
            starts.push_back(draw);
            row = before.pick(5);
        }
        const double r = before.next();
        ASSERT_LE(starts.size(), std::size(batches)) << "draw " << draw;
        const Batch& batch = batches[starts.size() - 1];
        ASSERT_EQ(board.sameRowNum, batch.sameRowNum) << "draw " << draw;
        ASSERT_EQ(board.targetRateData, (batch.opening ? board.newBlockRates2 : board.newBlockRates)[row]);
        ASSERT_EQ(letter, letterFor((batch.opening ? OPENING : NORMAL)[row], r)) << "draw " << draw;
    }
    std::vector<int> expectedStarts;
    for (const Batch& b : batches)
        expectedStarts.push_back(b.firstDraw);
    EXPECT_EQ(starts, expectedStarts);
}

TEST_F(BoardFill, EveryDrawIsALetterOfTheRowInForce) {
    board.createBoardAllData();
    std::set<std::string> batchLetters;
    for (int draw = 0; draw < 5000; ++draw) {
        const std::string letter = board.getRandomType();
        if (board.getCount == 0) batchLetters.clear();
        ASSERT_TRUE(letter >= "A" && letter <= "E") << letter;
        const int index = letter[0] - 'A';
        ASSERT_GT(board.targetRateData[index], 0) << letter;
        batchLetters.insert(letter);
        ASSERT_LE(batchLetters.size(), 3u);
        ASSERT_GE(board.sameRowNum, 60);
    }
    EXPECT_EQ(board.sameRowNum, 60);
}

}  // namespace
