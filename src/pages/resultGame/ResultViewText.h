#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Container.h"
#include "engine/display/TextField.h"
#include "pages/resultGame/ResultTextData.h"

class CommaNumUIPinkUnit;

// The three rows of a result, settled score, coins and experience: a label, the number in pink digits
// and a line of the bonuses that went into it, with the experience still needed for the next level.
// Rows follow each other 42 units apart from the container's origin. Make it with std::make_shared.
class ResultViewText : public engine::Container {
public:
    static constexpr double ROW_PITCH = 42;
    static constexpr double WIDTH = 360;  // from the labels' left edge to the numbers' right end

    // guideLines: the four separator lines, then the ordinary title, which keeps its place; the lines
    // are placed here, 3 units above the top of each row and under the last.
    explicit ResultViewText(std::vector<std::shared_ptr<engine::DisplayObject>> guideLines);

    void viewResult(long long score, long long coins, long long xp, int level, const std::string& petCoinText,
                    const std::string& petXPText, long long remainXP);
    // Every row element, the lines and the title together.
    void setVisibleThis(bool visible);

    std::shared_ptr<engine::TextField> staticTextScore, staticTextCoin, staticTextXP;
    std::shared_ptr<CommaNumUIPinkUnit> scoreNum, coinNum, xpNum;
    std::shared_ptr<engine::TextField> bonusScore, bonusCoin, bonusXP;
    std::shared_ptr<engine::TextField> nextXP;
    std::vector<std::shared_ptr<engine::DisplayObject>> guideLines;
    std::vector<std::shared_ptr<engine::DisplayObject>> views;
    ResultTextData textData;
};
