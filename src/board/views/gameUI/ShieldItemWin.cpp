#include "board/views/gameUI/ShieldItemWin.h"

#include <algorithm>
#include <string>

#include "data/Config.h"
#include "data/GameAsset.h"
#include "pages/ScreenParts.h"

ShieldItemWin::ShieldItemWin() {
    Config::_ins().shieldWin = this;
}

ShieldItemWin::~ShieldItemWin() {
    // A newer row may have registered since, and its entry must survive this one's end.
    if (Config::_ins().shieldWin == this) Config::_ins().shieldWin = nullptr;
}

void ShieldItemWin::init() {
    if (icons.empty()) {
        for (int i = 0; i < MAX_ITEM_NUM; ++i) {
            auto icon = std::make_shared<engine::Image>(parts::gameRegion("iconShield"));
            icon->setScale(0.45);
            icon->setPosition(8 + 30 * i, Config::mStageHeight - 55);
            icon->setVisible(false);
            addChild(icon);
            icons.push_back(icon);
        }
    }
    updateItem();
}

void ShieldItemWin::updateItem() {
    Config& config = Config::_ins();
    if (config.defenceType <= 0 || config.defenceType > 3) config.defenceType = 1;
    // The attacking shields while any is left, then the plain ones.
    int shown = 0;
    std::string picture = "iconShield";
    if (config.defenceNum > 0) {
        shown = config.defenceBoomNum > 0 ? config.defenceBoomNum : config.defenceNum;
        if (config.defenceBoomNum > 0) picture = "iconShieldBoom" + std::to_string(config.defenceType);
    }
    shown = std::clamp(shown, 0, MAX_ITEM_NUM);
    const auto texture = parts::gameRegion(picture);
    for (int i = 0; i < static_cast<int>(icons.size()); ++i) {
        icons[static_cast<size_t>(i)]->setVisible(i < shown);
        if (i < shown) icons[static_cast<size_t>(i)]->setTexture(texture);
    }
}
