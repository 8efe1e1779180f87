#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/Container.h"
#include "engine/display/Image.h"

// The common body of the digit-image number widgets: a fixed row of glyph slots, made once, into which
// a whole number is redrawn by swapping pictures, moving slots and hiding the slots it does not fill.
// The widgets differ only in the style they pass here. Positions are in the row's own, unscaled units;
// the row is scaled as a whole to the height asked for.
class DigitRow : public engine::Container {
public:
    struct Style {
        std::string atlas;
        // The digits 0 to 9, then the comma and the minus sign for the widgets that draw them.
        std::vector<std::string> glyphs;
        double baseHeight = 39;
        double advance = 26;
        double narrowAdvance = 26;  // comma widgets: a comma and the digit after it move on less
        bool commas = false;
        bool minus = false;       // draws negative numbers, with a slot kept for the sign
        bool skipRepeat = false;  // a value equal to the last one drawn redraws nothing
    };

    int digitNum() const { return digitNum_; }
    const std::vector<std::shared_ptr<engine::Image>>& numViews() const { return numViews_; }
    double rate() const { return rate_; }

    // Makes the slots for a number of up to `digits` digits drawn `height` units high. Once.
    void createNum(int digits, double height);
    void setNum(long long value);

    // Where character k of an n-character text stands, by the comma widgets' advance rule.
    static double commaPlace(const Style& style, int n, int k, bool negative);

protected:
    explicit DigitRow(Style style);

    // The x of each slot in the layout createNum made.
    std::vector<double> widthData;

private:
    void show(int slot, int glyph, double x);

    const Style style_;
    std::vector<std::shared_ptr<engine::SubTexture>> glyphs_;
    std::vector<std::shared_ptr<engine::Image>> numViews_;
    int digitNum_ = 0;
    double rate_ = 1;
    long long nowNum_ = -99;
};
