/*
 * Drives two views of the result screen with tables of inputs and reads back what they would draw.
 * The first test passes pairs of boss counts to one clear map and checks the art, size, opacity
 * and stacking order of its slots and where its two marks stand. The other tests share a fixture
 * that hands four guide lines and a title to the text rows, then check the wording, the digit
 * textures and the shared showing and hiding. The experience line also depends on a rate held in
 * the Config instance, so that rate has to be set before the rows are filled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "data/Config.h"
#include "pages/resultGame/ClearMonsterView.h"
#include "pages/resultGame/ResultViewText.h"
#include "tests/pages/SharedAssets.h"

namespace {

using Rows = pagetest::SharedAssets<>;

// Builds a texture name with two digits, so mon(3, 'x') gives "mon03x". The name needs seven bytes
// with its terminator, and snprintf would cut anything too long for the buffer.
std::string mon(int n, char kind) {
    char name[8];
    std::snprintf(name, sizeof name, "mon%02d%c", n, kind);
    return name;
}

// The six maps: this game's and the best game's bosses to slot art, size, opacity and the two marks.
TEST_F(Rows, TheClearMapMarksThisGameAndTheBestInTheirLoop) {
    auto base = std::make_shared<engine::Container>();
    h().stage().addChild(base);
    // One map serves the whole table, so each case also proves that the previous case's enlarged
    // slot, dimming and marks were undone.
    ClearMonsterView map(base);

    struct Case {
        long long n, b;
        int now;       // the enlarged slot
        int defeated;  // slots below it show the defeated art
        int opaque;    // slots up to this one at full opacity
        std::string boss;
        bool smile;
        int best;  // the best mark's slot, -1 hidden
        bool bestOnSmile;
    };
    // The counts wrap every 19 bosses: 20 falls on slot 1 and 25 on slot 6 of the same loop, and
    // 60 on slot 3 after three full loops. With (18, 30) the second count belongs to a later loop,
    // so the best mark is hidden. With (12, 7) this game is ahead, so the best mark takes the
    // smile's place.
    const Case cases[] = {
        {0, 0, 0, 0, 1, "mon19o", true, 1, false},      {5, 5, 5, 5, 5, "mon19o", false, 5, true},
        {12, 7, 12, 12, 12, "mon19o", false, 12, true}, {18, 30, 18, 18, 18, "mon19o", true, -1, false},
        {20, 25, 1, 1, 6, "mon20o", true, 6, false},    {60, 60, 3, 3, 3, "mon21o", false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.n << ", " << c.b << ")");
        map.updateMonsterView(c.n, c.b);
        for (int i = 0; i < ClearMonsterView::SLOTS; ++i) {
            SCOPED_TRACE(i);
            const engine::Image& slot = *map.slots[static_cast<std::size_t>(i)];
            // The boss slot is tested first because its art follows the loop, not the defeated
            // rule. The other slots count from 0 but their art from 1, so slot 0 is "mon01x" once
            // defeated.
            const std::string art = i == ClearMonsterView::BOSS_SLOT ? c.boss
                                    : i < c.defeated                 ? mon(i + 1, 'x')
                                                                     : mon(i + 1, 'o');
            EXPECT_EQ(slot.textureName(), art);
            EXPECT_DOUBLE_EQ(slot.scaleX(), i == c.now ? 0.7 : 0.5);
            EXPECT_DOUBLE_EQ(slot.alpha(), i <= c.opaque ? 1 : 0.25);
        }
        // The smile stands over the enlarged slot, and the best mark uses this same point when it
        // replaces the smile. Over a slot of normal size the best mark has smaller offsets, 15 and
        // 15 instead of 20 and 30.
        const double smileX = ClearMonsterView::slotX(c.now) - 34.5 - 20;
        const double smileY = ClearMonsterView::slotY(c.now) - 69 - 30;
        EXPECT_EQ(map.smileIcon->visible(), c.smile);
        if (c.smile) {
            EXPECT_DOUBLE_EQ(map.smileIcon->x(), smileX);
            EXPECT_DOUBLE_EQ(map.smileIcon->y(), smileY);
        }
        EXPECT_EQ(map.bestIcon->visible(), c.best >= 0);
        if (c.bestOnSmile) {
            EXPECT_DOUBLE_EQ(map.bestIcon->x(), smileX);
            EXPECT_DOUBLE_EQ(map.bestIcon->y(), smileY);
        } else if (c.best >= 0) {
            EXPECT_DOUBLE_EQ(map.bestIcon->x(), ClearMonsterView::slotX(c.best) - 34.5 - 15);
            EXPECT_DOUBLE_EQ(map.bestIcon->y(), ClearMonsterView::slotY(c.best) - 69 - 15);
        }
        // The enlarged slot lies above its neighbours and below the marks.
        EXPECT_EQ(base->getChildIndex(map.slots[static_cast<std::size_t>(c.now)].get()),
                  ClearMonsterView::SLOTS - 1);
    }
    // The map stays inside the result panel (441 units wide, centred on the map's origin) with the
    // first slot of the widest row enlarged and marked.
    map.updateMonsterView(6, 8);
    // Measured in the base's own coordinates, so its place on the stage does not matter. Half of
    // 441 is 220.5, which leaves 220 whole units on either side.
    const engine::Rect all = base->bounds(base.get());
    EXPECT_GE(all.x, -220);
    EXPECT_LE(all.x + all.width, 220);
}

// Lists the textures a number row really shows, in slot order. Hidden slots are skipped, so the
// result has one entry for each visible digit or comma.
std::vector<std::string> glyphs(const DigitRow& row) {
    std::vector<std::string> out;
    for (const auto& slot : row.numViews())
        if (slot->visible()) out.push_back(slot->textureName());
    return out;
}

class ResultLines : public Rows {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            auto line = std::make_shared<engine::Container>();
            // The title must come last: the visibility test reaches it through guides.back() and
            // takes the first four entries as the lines.
            line->setName(i < 4 ? "line" + std::to_string(i) : "title");
            guides.push_back(line);
        }
        rows = std::make_shared<ResultViewText>(guides);
        h().stage().addChild(rows);
    }
    void TearDown() override {
        // The rate sits in the Config instance and not in the fixture. Left above 0, it would add
        // the item text to the experience line of a later test.
        Config::_ins().xpRate = 0;
        Rows::TearDown();
    }
    std::vector<std::shared_ptr<engine::DisplayObject>> guides;
    std::shared_ptr<ResultViewText> rows;
};

TEST_F(ResultLines, TheBonusLinesNameTheLevelTheItemAndThePet) {
    struct Case {
        double xpRate;
        int level;
        std::string petCoin, petXP;
        long long remain;
        std::string score, coin, xp, next;
    };
    // The coin line shows twice the level, so level 12 gives 24%, while the score line shows the
    // level itself. A rate of 0 drops the item part. The pet texts pass through unchanged,
    // trailing space included.
    const Case cases[] = {
        {2, 12, "50%", "150%", 1234, "+ LEVEL:12%", "+ LEVEL:24%, Pet:50%", "+ ITEM:x2, Pet:150%",
         "다음 레벨까지:1,234"},
        {0, 1, "0%", "0%", 9, "+ LEVEL:1%", "+ LEVEL:2%, Pet:0%", "+ Pet:0%", "다음 레벨까지:9"},
        {0, 12, "50% ", "0% ", 0, "+ LEVEL:12%", "+ LEVEL:24%, Pet:50% ", "+ Pet:0% ", "다음 레벨까지:0"},
        {0, 50, "150%", "50%", 0, "+ LEVEL:50%", "+ LEVEL:100%, Pet:150%", "+ Pet:50%", "다음 레벨까지:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        Config::_ins().xpRate = c.xpRate;
        rows->viewResult(22000, 822, 5, c.level, c.petCoin, c.petXP, c.remain);
        EXPECT_EQ(rows->bonusScore->text(), c.score);
        EXPECT_EQ(rows->bonusCoin->text(), c.coin);
        EXPECT_EQ(rows->bonusXP->text(), c.xp);
        EXPECT_EQ(rows->nextXP->text(), c.next);
    }
    EXPECT_EQ(rows->staticTextScore->text(), "최종 점수");
    EXPECT_EQ(rows->staticTextCoin->text(), "골드 코인");
    EXPECT_EQ(rows->staticTextXP->text(), "경  험  치");
    // 22000 is drawn as 22,000: texture 12 is the comma and texture 10 the zero. The rows were
    // filled four times with the same numbers, so extra glyphs here would mean that digits pile up
    // between calls.
    const std::vector<std::string> score = {"uiPinknum2",  "uiPinknum2",  "uiPinknum12",
                                            "uiPinknum10", "uiPinknum10", "uiPinknum10"};
    EXPECT_EQ(glyphs(*rows->scoreNum), score);
    EXPECT_EQ(glyphs(*rows->coinNum), (std::vector<std::string>{"uiPinknum8", "uiPinknum2", "uiPinknum2"}));
    EXPECT_EQ(glyphs(*rows->xpNum), std::vector<std::string>{"uiPinknum5"});
}

// The rows, the four lines and the title show and hide together; the lines lie 3 units above each row.
TEST_F(ResultLines, TheRowsLinesAndTitleShowTogether) {
    // Checked before any result is shown, so the constructor alone must have placed the lines, at
    // -3, 39, 81 and 123.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(guides[static_cast<std::size_t>(i)]->y(), 42.0 * i - 3) << i;
    rows->setVisibleThis(false);
    for (const auto& view : rows->views)
        EXPECT_FALSE(view->visible()) << view->name();
    EXPECT_FALSE(guides.back()->visible());
    // Filling in a result must bring back everything hidden above, with no separate call to show
    // it.
    rows->viewResult(1, 2, 3, 4, "0%", "0%", 5);
    for (const auto& view : rows->views)
        EXPECT_TRUE(view->visible()) << view->name();
    // Three rows of three views, one more and the five guides make 15. Without this count, a view
    // missing from the list would slip past both loops.
    EXPECT_EQ(rows->views.size(), 3u * 3 + 1 + guides.size());
}

}  // namespace
