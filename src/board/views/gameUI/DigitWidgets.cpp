// The seven digit widgets: each is a DigitRow with its own glyphs, size and rules.
#include <string>
#include <vector>

#include "board/views/gameUI/CommaNumPinkUnit.h"
#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "board/views/gameUI/CommaNumUnit.h"
#include "board/views/gameUI/NumComboUnit.h"
#include "board/views/gameUI/NumUnit.h"
#include "board/views/gameUI/NumUnitRanking.h"
#include "board/views/gameUI/UICommaNumUnit.h"
#include "data/GameAsset.h"

namespace {

// prefix + n for each n in order, with a suffix.
std::vector<std::string> names(const std::string& prefix, std::vector<int> numbers, int width = 0,
                               const std::string& suffix = "") {
    // DigitRow picks a glyph by its position in this list, so the order of numbers decides which
    // picture stands for which digit. Width 4 pads 7 to 0007; width 0 leaves it as 7.
    std::vector<std::string> out;
    for (int n : numbers) {
        std::string digits = std::to_string(n);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        out.push_back(prefix + digits + suffix);
    }
    return out;
}

// The pink sets keep the 0 after the 9 in their atlases.
const std::vector<int> PINK_ORDER = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12};

}  // namespace

// The eleventh picture, num0011, serves as the comma. Without the minus flag, setNum draws a value
// below 0 as 0.
CommaNumUnit::CommaNumUnit()
    : DigitRow({.atlas = GameAsset::ATLAS_GAME,
                .glyphs = names("num", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, 4),
                .baseHeight = 39,
                .advance = 26,
                .narrowAdvance = 20,
                .commas = true}) {
    setTouchable(false);
}

double CommaNumUnit::getWidth(int length) const {
    if (length < 1 || length > digitNum()) return 0;
    // The x of the last slot in use plus that slot's own advance, then scaled. After createNum(8,
    // 28), 5 characters give (92 + 26) * 28 / 39, about 85. The 26 repeats the advance in the
    // constructor, so the two must change together.
    return (widthData[static_cast<std::size_t>(length - 1)] + 26) * rate();
}

// The twelfth picture, uiNum0012, is the minus sign; the flag makes createNum keep one more slot
// for it.
UICommaNumUnit::UICommaNumUnit()
    : DigitRow({.atlas = GameAsset::ATLAS_UI,
                .glyphs = names("uiNum", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}, 4),
                .baseHeight = 39,
                .advance = 26,
                .narrowAdvance = 20,
                .commas = true,
                .minus = true}) {
    setTouchable(false);
}

// With PINK_ORDER a 0 is drawn with numPink_0010.png and a comma with numPink_0012.png.
CommaNumPinkUnit::CommaNumPinkUnit()
    : DigitRow({.atlas = GameAsset::ATLAS_SELECT_MONSTER,
                .glyphs = names("numPink_", PINK_ORDER, 4, ".png"),
                .baseHeight = 32,
                .advance = 22,
                .narrowAdvance = 16,
                .commas = true}) {}

// These names are not padded: 1 is uiPinknum1 and 0 is uiPinknum10.
CommaNumUIPinkUnit::CommaNumUIPinkUnit()
    : DigitRow({.atlas = GameAsset::ATLAS_UI,
                .glyphs = names("uiPinknum", PINK_ORDER),
                .baseHeight = 32,
                .advance = 22,
                .narrowAdvance = 16,
                .commas = true,
                .skipRepeat = true}) {}

NumUnit::NumUnit()
    : DigitRow({.atlas = GameAsset::ATLAS_GAME,
                .glyphs = names("num", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4),
                .baseHeight = 39,
                .advance = 26}) {}

// The pictures are numbered one above their digit: 0 uses comboNumber0001 and 9 uses
// comboNumber0010.
NumComboUnit::NumComboUnit()
    : DigitRow({.atlas = GameAsset::ATLAS_GAME,
                .glyphs = names("comboNumber", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4),
                .baseHeight = 56,
                .advance = 36}) {}

double NumComboUnit::createNum(int digits, double height) {
    // On a second call the row stays as it is, and the first call's rate is returned again.
    DigitRow::createNum(digits, height);
    return rate();
}

NumUnitRanking::NumUnitRanking()
    : DigitRow({.atlas = GameAsset::ATLAS_UI,
                .glyphs = names("main_NS", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                .baseHeight = 39,
                .advance = 26}) {}
