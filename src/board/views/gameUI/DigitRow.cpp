#include "board/views/gameUI/DigitRow.h"

#include <algorithm>
#include <string>

#include "data/GameAsset.h"
#include "pages/ScreenParts.h"
#include "site/utils/Comma.h"

namespace {

constexpr int COMMA = 10;
constexpr int MINUS = 11;

bool narrowPlace(int place, bool negative) {
    // The first two commas from the right and the digits just after them; the sign shifts them by one.
    const int p = negative ? place - 1 : place;
    return p == 2 || p == 3 || p == 6 || p == 7;
}

}  // namespace

DigitRow::DigitRow(Style style) : style_(std::move(style)) {}

double DigitRow::commaPlace(const Style& style, int n, int k, bool negative) {
    // Starting one advance to the left of the row puts a first character of full advance at 0.
    // With advances 26 and 20, "1,234" stands at 0, 20, 40, 66 and 92.
    double x = -style.advance;
    for (int j = 0; j <= k; ++j)
        x += narrowPlace(n - j - 1, negative) ? style.narrowAdvance : style.advance;
    return x;
}

void DigitRow::createNum(int digits, double height) {
    if (digitNum_ > 0 || digits <= 0) return;
    int slots = digits;
    if (style_.commas) slots += std::max(0, (digits + 2) / 3 - 1);  // ceil(d / 3 - 1)
    if (style_.minus) slots += 1;
    digitNum_ = slots;
    rate_ = height / style_.baseHeight;
    setScale(rate_);

    for (const std::string& name : style_.glyphs)
        glyphs_.push_back(parts::region(style_.atlas, name));
    for (int k = 0; k < digitNum_; ++k) {
        const double x = style_.commas ? commaPlace(style_, digitNum_, k, false) : style_.advance * k;
        auto slot = std::make_shared<engine::Image>(glyphs_.empty() ? nullptr : glyphs_[0]);
        slot->setPosition(x, 0);
        widthData.push_back(x);
        numViews_.push_back(slot);
        addChild(slot);
    }
}

void DigitRow::show(int slot, int glyph, double x) {
    engine::Image& view = *numViews_[static_cast<std::size_t>(slot)];
    // An index outside the list leaves the slot's earlier picture; the slot is still moved and
    // shown.
    if (glyph >= 0 && glyph < static_cast<int>(glyphs_.size()))
        view.setTexture(glyphs_[static_cast<std::size_t>(glyph)]);
    view.setX(x);
    view.setVisible(true);
}

void DigitRow::setNum(long long value) {
    if (style_.skipRepeat) {
        if (value == nowNum_) return;
        nowNum_ = value;
    }
    // Only the widget with a minus glyph draws a sign; the others show nothing below 0.
    const bool negative = value < 0 && style_.minus;
    if (value < 0 && !style_.minus) value = 0;
    // Subtracting as unsigned also works for the lowest long long, which has no positive
    // counterpart.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);

    std::string text = digits;
    if (style_.commas) text = Comma::getComma(std::string_view(digits));
    if (negative) text.insert(text.begin(), '-');

    const int n = static_cast<int>(text.size());
    for (int k = 0; k < digitNum_; ++k) {
        if (k >= n) {
            numViews_[static_cast<std::size_t>(k)]->setVisible(false);
            continue;
        }
        const char c = text[static_cast<std::size_t>(k)];
        const int glyph = c == ',' ? COMMA : c == '-' ? MINUS : c - '0';
        show(k, glyph,
             style_.commas ? commaPlace(style_, n, k, negative) : widthData[static_cast<std::size_t>(k)]);
    }
}
