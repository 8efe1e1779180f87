#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/views/gameUI/CommaNumPinkUnit.h"
#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "board/views/gameUI/CommaNumUnit.h"
#include "board/views/gameUI/NumComboUnit.h"
#include "board/views/gameUI/NumUnit.h"
#include "board/views/gameUI/NumUnitRanking.h"
#include "board/views/gameUI/UICommaNumUnit.h"
#include "tests/pages/SharedAssets.h"

namespace {

struct Drawn {
    std::vector<std::string> glyphs;
    std::vector<double> xs;
};

// The shown slots, left to right; every slot after the first hidden one must be hidden too.
Drawn drawn(const DigitRow& row) {
    Drawn out;
    bool ended = false;
    for (const auto& slot : row.numViews()) {
        if (!slot->visible()) {
            ended = true;
            continue;
        }
        EXPECT_FALSE(ended) << "a shown slot after a hidden one";
        out.glyphs.push_back(slot->textureName());
        out.xs.push_back(slot->x());
    }
    return out;
}

template <class Widget>
std::shared_ptr<Widget> made(int digits, double height) {
    auto widget = std::make_shared<Widget>();
    widget->createNum(digits, height);
    return widget;
}

using DigitWidgets = pagetest::SharedAssets<>;

TEST_F(DigitWidgets, CommaPlacesFollowTheAdvanceRule) {
    struct Case {
        long long value;
        std::vector<double> xs;
        std::vector<std::string> glyphs;
    };
    const std::vector<Case> cases = {
        {0, {0}, {"num0000"}},
        {7, {0}, {"num0007"}},
        {12, {0, 26}, {"num0001", "num0002"}},
        {123, {-6, 20, 46}, {"num0001", "num0002", "num0003"}},
        {1234, {0, 20, 40, 66, 92}, {"num0001", "num0011", "num0002", "num0003", "num0004"}},
        {123456, {-6, 20, 46, 66, 86, 112, 138}, {}},
        {12345678, {0, 26, 46, 66, 92, 118, 138, 158, 184, 210}, {}},
    };
    auto score = made<CommaNumUnit>(8, 28);
    for (const Case& c : cases) {
        score->setNum(c.value);
        const Drawn d = drawn(*score);
        EXPECT_EQ(d.xs, c.xs) << c.value;
        if (!c.glyphs.empty()) {
            EXPECT_EQ(d.glyphs, c.glyphs) << c.value;
        }
    }
}

TEST_F(DigitWidgets, TheScoreRowHasTenSlotsAndCutsALongerText) {
    auto score = made<CommaNumUnit>(8, 28);
    EXPECT_EQ(score->digitNum(), 10);
    EXPECT_DOUBLE_EQ(score->scaleX(), 28.0 / 39);
    EXPECT_DOUBLE_EQ(score->scaleY(), 28.0 / 39);
    EXPECT_FALSE(score->touchable());

    score->setNum(123456789);  // "123,456,789": eleven characters for ten slots
    const Drawn d = drawn(*score);
    ASSERT_EQ(d.glyphs.size(), 10u);
    EXPECT_EQ(d.glyphs.back(), "num0008");

    EXPECT_DOUBLE_EQ(score->getWidth(1), 26 * 28.0 / 39);
    EXPECT_DOUBLE_EQ(score->getWidth(3), (46 + 26) * 28.0 / 39);  // the layout's slot 2, not the text's
    EXPECT_DOUBLE_EQ(score->getWidth(10), (210 + 26) * 28.0 / 39);
    EXPECT_EQ(score->getWidth(11), 0);
    EXPECT_EQ(score->getWidth(0), 0);
}

TEST_F(DigitWidgets, BeforeTheFirstNumberEverySlotShowsZero) {
    auto score = made<CommaNumUnit>(4, 39);
    const Drawn d = drawn(*score);
    EXPECT_EQ(d.glyphs, std::vector<std::string>(5, "num0000"));
    EXPECT_EQ(d.xs, (std::vector<double>{0, 20, 40, 66, 92}));
}

TEST_F(DigitWidgets, TheUIRowDrawsASignBeforeTheGroupedValue) {
    auto coins = made<UICommaNumUnit>(7, 20);
    EXPECT_EQ(coins->digitNum(), 10);  // 7 digits, 2 commas, the sign
    EXPECT_FALSE(coins->touchable());

    coins->setNum(-1500);
    Drawn d = drawn(*coins);
    EXPECT_EQ(d.glyphs, (std::vector<std::string>{"uiNum0012", "uiNum0001", "uiNum0011", "uiNum0005",
                                                  "uiNum0000", "uiNum0000"}));
    EXPECT_EQ(d.xs, (std::vector<double>{0, 20, 40, 66, 92, 118}));

    coins->setNum(-123);
    EXPECT_EQ(drawn(*coins).xs, (std::vector<double>{-6, 20, 46, 72}));

    coins->setNum(-9999999);  // the full seven digits still fit when negative
    EXPECT_EQ(drawn(*coins).glyphs.size(), 10u);

    coins->setNum(1234567);
    d = drawn(*coins);
    EXPECT_EQ(d.glyphs.size(), 9u);
    EXPECT_EQ(d.glyphs[1], "uiNum0011");
    EXPECT_EQ(d.glyphs[5], "uiNum0011");
}

TEST_F(DigitWidgets, OnlyTheUIRowDrawsNegativeNumbers) {
    auto price = made<CommaNumPinkUnit>(6, 20);
    price->setNum(-5);
    EXPECT_EQ(drawn(*price).glyphs, std::vector<std::string>{"numPink_0010.png"});
}

TEST_F(DigitWidgets, PinkSetsKeepTheirZeroAfterTheNine) {
    auto price = made<CommaNumPinkUnit>(6, 20);
    price->setNum(1090);
    EXPECT_EQ(drawn(*price).glyphs,
              (std::vector<std::string>{"numPink_0001.png", "numPink_0012.png", "numPink_0010.png",
                                        "numPink_0009.png", "numPink_0010.png"}));
    EXPECT_EQ(drawn(*price).xs, (std::vector<double>{0, 16, 32, 54, 76}));
    EXPECT_DOUBLE_EQ(price->scaleX(), 20.0 / 32);

    auto seconds = made<CommaNumUIPinkUnit>(1, 32);
    seconds->setNum(0);
    EXPECT_EQ(drawn(*seconds).glyphs, std::vector<std::string>{"uiPinknum10"});
}

TEST_F(DigitWidgets, TheUIPinkRowSkipsARepeatedValue) {
    auto seconds = made<CommaNumUIPinkUnit>(1, 32);
    seconds->setNum(5);
    ASSERT_EQ(drawn(*seconds).glyphs, std::vector<std::string>{"uiPinknum5"});
    seconds->numViews()[0]->setVisible(false);  // a redraw would show it again
    seconds->setNum(5);
    EXPECT_FALSE(seconds->numViews()[0]->visible());
    seconds->setNum(4);
    seconds->setNum(5);
    EXPECT_EQ(drawn(*seconds).glyphs, std::vector<std::string>{"uiPinknum5"});
}

TEST_F(DigitWidgets, RowsWithoutCommasKeepTheirColumns) {
    auto coins = made<NumUnit>(4, 18);
    std::vector<double> columns;
    for (const auto& slot : coins->numViews())
        columns.push_back(slot->x());
    EXPECT_EQ(columns, (std::vector<double>{0, 26, 52, 78}));

    coins->setNum(1000);
    coins->setNum(7);
    EXPECT_EQ(drawn(*coins).glyphs, std::vector<std::string>{"num0007"});
    EXPECT_EQ(drawn(*coins).xs, std::vector<double>{0});
    coins->setNum(123456);  // only the first four digits have slots
    EXPECT_EQ(drawn(*coins).glyphs, (std::vector<std::string>{"num0001", "num0002", "num0003", "num0004"}));

    auto combo = std::make_shared<NumComboUnit>();
    EXPECT_DOUBLE_EQ(combo->createNum(6, 34), 34.0 / 56);
    combo->setNum(90);
    EXPECT_EQ(drawn(*combo).glyphs, (std::vector<std::string>{"comboNumber0010", "comboNumber0001"}));
    EXPECT_EQ(drawn(*combo).xs, (std::vector<double>{0, 36}));

    auto rank = made<NumUnitRanking>(3, 25);
    rank->setNum(100);
    EXPECT_EQ(drawn(*rank).glyphs, (std::vector<std::string>{"main_NS1", "main_NS0", "main_NS0"}));
}

TEST_F(DigitWidgets, UpdatesReuseTheSlotsMadeOnce) {
    auto score = made<CommaNumUnit>(8, 28);
    const auto slots = score->numViews();
    for (long long v = 0; v < 100000; v += 777)
        score->setNum(v);
    EXPECT_EQ(score->numViews(), slots);
    EXPECT_EQ(score->numChildren(), 10);
}

// For a person to look at: every widget with a typical number, kept only in MB_SCREENSHOT_DIR.
TEST_F(DigitWidgets, EveryWidgetOnTheStage) {
    const char* keep = std::getenv("MB_SCREENSHOT_DIR");
    if (!keep) GTEST_SKIP() << "MB_SCREENSHOT_DIR not set";
    double y = 20;
    auto place = [&](const std::shared_ptr<DigitRow>& row, long long value, double step) {
        row->setNum(value);
        row->setPosition(40, y);
        h().stage().addChild(row);
        y += step;
    };
    place(made<CommaNumUnit>(8, 28), 12345678, 50);
    place(made<UICommaNumUnit>(7, 20), -1500, 40);
    place(made<CommaNumPinkUnit>(6, 20), 130000, 40);
    place(made<CommaNumUIPinkUnit>(8, 28), 22000, 50);
    place(made<NumUnit>(4, 18), 49, 40);
    place(made<NumComboUnit>(6, 34), 1234, 60);
    place(made<NumUnitRanking>(3, 25), 100, 40);
    h().step();
    std::filesystem::create_directories(keep);
    h().screenshot((std::filesystem::path(keep) / "digit-widgets.png").string());
}

}  // namespace
