#pragma once

#include <memory>
#include <vector>

#include "data/GameServices.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"

// The row of shield icons along the bottom of the game screen, one per shield left. Registers itself
// as the shield row of Config.
class ShieldItemWin : public engine::Container, public ShieldRow {
public:
    static constexpr int MAX_ITEM_NUM = 10;

    ShieldItemWin();
    ~ShieldItemWin() override;

    // Makes the icons on the first call, then draws this game's shields.
    void init();
    void updateItem() override;

    std::vector<std::shared_ptr<engine::Image>> icons;
};
