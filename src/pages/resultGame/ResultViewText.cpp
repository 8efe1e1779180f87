#include "pages/resultGame/ResultViewText.h"

#include "DataDB/amf/ServerValue.h"
#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "engine/display/DropShadow.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "site/utils/Comma.h"

namespace {

constexpr double LABEL_WIDTH = 118;
constexpr double LABEL_SIZE = 18;
constexpr double BONUS_SIZE = 11;
constexpr double NUM_X = 138;
constexpr double NUM_DIGITS = 8;
constexpr double NUM_HEIGHT = 28;
constexpr double LINE_ABOVE = 3;

// A right-aligned text of a row, placed by the row.
std::shared_ptr<engine::TextField> text(engine::Container& row, double width, double height, double size,
                                        engine::Color color) {
    return parts::text(
        row,
        {.width = width, .height = height, .size = size, .color = color, .align = engine::HAlign::Right});
}

std::string percent(long long value) {
    return std::to_string(value) + "%";
}

}  // namespace

ResultViewText::ResultViewText(std::vector<std::shared_ptr<engine::DisplayObject>> lines)
    : guideLines(std::move(lines)) {
    setName("ResultViewText");
    setTouchable(false);
    for (std::size_t i = 0; i < guideLines.size() && i < 4; ++i) {
        guideLines[i]->setPosition(0, static_cast<double>(i) * ROW_PITCH - LINE_ABOVE);
        addChild(guideLines[i]);
    }

    const std::array<std::string, 3> keys = {"score", "coin", "xp"};
    std::array<std::shared_ptr<engine::TextField>*, 3> labels = {&staticTextScore, &staticTextCoin,
                                                                 &staticTextXP};
    std::array<std::shared_ptr<CommaNumUIPinkUnit>*, 3> numbers = {&scoreNum, &coinNum, &xpNum};
    std::array<std::shared_ptr<engine::TextField>*, 3> bonuses = {&bonusScore, &bonusCoin, &bonusXP};
    for (std::size_t row = 0; row < keys.size(); ++row) {
        const double top = static_cast<double>(row) * ROW_PITCH;
        auto label = text(*this, LABEL_WIDTH, 24, LABEL_SIZE, palette::TEXT_ON_DARK);
        label->setText(textData.getText(keys[row]));
        label->setFilters(Config::getBitmapFilter());
        label->setPosition(0, top + 2);
        label->setName(keys[row] + "Label");
        *labels[row] = label;

        auto number = std::make_shared<CommaNumUIPinkUnit>();
        number->createNum(static_cast<int>(NUM_DIGITS), NUM_HEIGHT);
        number->setNum(0);
        number->setPosition(NUM_X, top + (ROW_PITCH - NUM_HEIGHT) / 2 - LINE_ABOVE + 1);
        number->setName(keys[row] + "Num");
        addChild(number);
        *numbers[row] = number;

        auto bonus = text(*this, LABEL_WIDTH + 40, 14, BONUS_SIZE, palette::SMALL_PRINT_ON_CREAM);
        bonus->setPosition(LABEL_WIDTH - (LABEL_WIDTH + 40), top + 25);
        bonus->setName(keys[row] + "Bonus");
        *bonuses[row] = bonus;

        views.insert(views.end(), {label, number, bonus});
    }
    nextXP = text(*this, WIDTH - NUM_X, 14, BONUS_SIZE, palette::SMALL_PRINT_ON_CREAM);
    nextXP->setPosition(NUM_X, 2 * ROW_PITCH + 25);
    nextXP->setName("nextXP");
    views.push_back(nextXP);
    views.insert(views.end(), guideLines.begin(), guideLines.end());
}

void ResultViewText::viewResult(long long score, long long coins, long long xp, int level,
                                const std::string& petCoinText, const std::string& petXPText,
                                long long remainXP) {
    scoreNum->setNum(score);
    coinNum->setNum(coins);
    xpNum->setNum(xp);
    bonusScore->setText("+ LEVEL:" + percent(level));
    // Coins gain twice the level in percent, the same rate as coins * level / 50 in ResultRewards:
    // level 10 reads 20%.
    bonusCoin->setText("+ LEVEL:" + percent(2LL * level) + ", " + "Pet:" + petCoinText);
    const double rate = Config::_ins().xpRate;
    // A rate of 0 stands for no item, as in ResultRewards::compute, and the line then names the
    // pet alone.
    if (rate > 0) {
        bonusXP->setText("+ ITEM:x" + ServerValue(rate).asText() + ", Pet:" + petXPText);
    } else {
        bonusXP->setText("+ Pet:" + petXPText);
    }
    nextXP->setText(textData.getText("nextXP") + ":" + Comma::getComma(remainXP));
    setVisibleThis(true);
}

// Works element by element because the title is not made a child here, so hiding the container
// would not reach it.
void ResultViewText::setVisibleThis(bool visible) {
    for (const auto& view : views)
        view->setVisible(visible);
}
