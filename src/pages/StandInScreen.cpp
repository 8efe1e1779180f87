/*
 * Lays out a box, a title and one button per entry of `ways` once, in init, and afterwards only
 * switches them on and off. startEvent runs onStart, puts the page on its layer and enables the
 * buttons; endEvent hides the page, runs onEnd and may go on to the close callback. The layer is
 * held weakly, so a page whose layer is gone turns visible but is attached nowhere. Entries added
 * to `ways` after init get no button.
 */
#include "pages/StandInScreen.h"

#include "data/Config.h"
#include "engine/display/Image.h"

namespace {

constexpr double BOX_WIDTH = 400;
constexpr double BUTTON_WIDTH = 300;
constexpr double BUTTON_HEIGHT = 46;
constexpr double BUTTON_GAP = 10;
constexpr double TITLE_HEIGHT = 70;
constexpr double BAR_HEIGHT = 64;

// Stretches the region to w by h whatever its proportions. Without a texture only the position is
// set.
std::shared_ptr<engine::Image> stretched(const std::string& atlas, const std::string& region, double x,
                                         double y, double w, double h) {
    auto image = std::make_shared<engine::Image>(GameAsset::_ins().getTextureFromAtlas(atlas, region));
    image->setPosition(x, y);
    if (image->texture()) {
        image->setWidth(w);
        image->setHeight(h);
    }
    image->setTouchable(false);
    return image;
}

}  // namespace

StandInScreen::StandInScreen(std::string title, Kind kind, bool endCallsClose)
    : title(std::move(title)), kind(kind), endCallsClose(endCallsClose) {}

void StandInScreen::init(std::function<void()> closeCallback,
                         const std::shared_ptr<engine::Container>& layer) {
    closeCallback_ = std::move(closeCallback);
    layer_ = layer;
    inited = true;
    const double stage = Config::mStageHeight;
    const bool bar = kind == Kind::TopBar || kind == Kind::BottomBar;
    const double count = static_cast<double>(ways.size());

    double boxW = BOX_WIDTH;
    // Each button takes 46 plus a gap of 10, so three ways give 70 + 3 * 56 + 10 = 248.
    double boxH = TITLE_HEIGHT + count * (BUTTON_HEIGHT + BUTTON_GAP) + BUTTON_GAP;
    if (bar) {
        boxW = 480;
        boxH = BAR_HEIGHT;
    }
    const double boxX = (480 - boxW) / 2;
    double boxY = (stage - boxH) / 2;
    if (kind == Kind::TopBar) boxY = 0;
    if (kind == Kind::BottomBar) boxY = stage - boxH;

    if (kind == Kind::Window) {
        // Reaches one unit past the stage on each side: x from -1 to 481, y from -1 to stage + 1.
        auto dimmer = stretched(GameAsset::ATLAS_UI, "bgStart", -1, -1, 482, stage + 2);
        dimmer->setAlpha(0.5);
        dimmer->setTouchable(true);  // the window keeps the touches from what lies beneath
        addChild(dimmer);
    }
    addChild(stretched(GameAsset::BG, "alertWinBg1", boxX, boxY, boxW, boxH));

    const double titleH = bar ? BAR_HEIGHT / 2 : TITLE_HEIGHT;
    titleText = std::make_shared<engine::TextField>(boxW - 40, titleH, title, "NanumGothic ExtraBold",
                                                    bar ? 16 : 22, engine::Color::fromRgb(0xFFFFFF));
    titleText->setHAlign(engine::HAlign::Center);
    titleText->setVAlign(engine::VAlign::Center);
    titleText->setFilters(Config::getBitmapFilter(1));
    titleText->setPosition(boxX + 20, boxY + (bar ? 2 : 6));
    addChild(titleText);

    // Buttons: a column in a box, a row in a bar.
    const double rowW = bar && count > 0 ? (boxW - 20) / count : BUTTON_WIDTH;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        double x = boxX + (boxW - BUTTON_WIDTH) / 2;
        double y = boxY + TITLE_HEIGHT + static_cast<double>(i) * (BUTTON_HEIGHT + BUTTON_GAP);
        double w = BUTTON_WIDTH;
        double h = BUTTON_HEIGHT;
        if (bar) {
            // With three ways rowW is 460 / 3, about 153.3, so the buttons start near 10, 163.3
            // and 316.7. A bar without ways never gets here, and rowW avoids the division by zero.
            x = boxX + 10 + static_cast<double>(i) * rowW;
            y = boxY + BAR_HEIGHT / 2;
            w = rowW - 6;
            h = BAR_HEIGHT / 2 - 4;
        }
        auto face = GameAsset::_ins().getTextureFromAtlas(GameAsset::BG, "alertBg");
        auto button = Config::getScaleButton(face, x, y, 1, 1.05);
        // The scale is worked out from the texture's own size, so it can only be set when there is
        // a texture.
        if (face) {
            button->setScaleX(w / face->width());
            button->setScaleY(h / face->height());
        }
        button->setName(ways[i].label);
        button->setOnTriggered(ways[i].go);
        addChild(button);
        auto label = std::make_shared<engine::TextField>(w, h, ways[i].label, "NanumGothic ExtraBold",
                                                         bar ? 14 : 18, engine::Color::fromRgb(0xFFFFFF));
        label->setHAlign(engine::HAlign::Center);
        label->setVAlign(engine::VAlign::Center);
        label->setPosition(x, y);
        // The label lies over its button, so it must let touches through to it. As a separate
        // child it also escapes the button's stretching.
        label->setTouchable(false);
        addChild(label);
        buttons.push_back(button);
    }
}

void StandInScreen::startEvent() {
    // Calls a copy, so the callback may replace onStart while it runs.
    if (auto start = onStart) start();
    setVisible(true);
    if (auto layer = layer_.lock()) layer->addChild(shared_from_this());
    for (auto& b : buttons)
        b->setEnabled(true);
}

void StandInScreen::endEvent() {
    // Must be read before hide, which clears both things shown() tests. A second endEvent
    // therefore runs onEnd again but not the close callback.
    const bool wasShown = shown();
    hide();
    if (auto end = onEnd) end();
    if (endCallsClose && wasShown) close();
}

void StandInScreen::hide() {
    for (auto& b : buttons)
        b->setEnabled(false);
    setVisible(false);
    removeFromParent();
}

void StandInScreen::close() {
    if (auto callback = closeCallback_) callback();
}

// Matches the name init gave each button. With duplicate labels the first one wins, and before
// init the result is null.
std::shared_ptr<engine::Button> StandInScreen::button(const std::string& label) const {
    for (const auto& b : buttons)
        if (b->name() == label) return b;
    return nullptr;
}
