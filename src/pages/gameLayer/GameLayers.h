#pragma once

#include <memory>

#include "engine/display/Container.h"
#include "engine/display/Image.h"

// The game screen's layers, each added to the screen as it is made, bottom to top (those marked * take
// touches); positions are the screen's own, the board origin at (BOARD_START_X, the board's top).
struct GameLayers {
    static constexpr double START_DROP_Y = 224;  // where the start pictures stand

    GameLayers(engine::Container& screen, double boardTop);

    std::shared_ptr<engine::Image> monsterbgNightUp;   // * the upper night background
    std::shared_ptr<engine::Image> bgImageNight;       // * the board's background, under every cell
    std::shared_ptr<engine::Image> monsterbgClose;     // * the pause control, top right
    std::shared_ptr<engine::Container> sp;             // the 80 cell holders, at the board origin
    std::shared_ptr<engine::Image> lightBg;            // the fire light bar, moved by the combo view
    std::shared_ptr<engine::Container> gameUI;         // clock, item gauges, pet icon and combo gauge, score
    std::shared_ptr<engine::Container> clearWinLayer;  // the boss view
    std::shared_ptr<engine::Container> coinLayer;      // flying coins and the coin counter
    std::shared_ptr<engine::Container> nowScoreLayer;  // the combo count
    std::shared_ptr<engine::Container> pointsLayer;    // the floating points
    std::shared_ptr<engine::Container> shieldLayer;    // * the shield icons (no handler of its own)
    std::shared_ptr<engine::Container> bloomSprite;    // the ten flowers, at the board origin
    std::shared_ptr<engine::Image> alertLeft;          // the side bars of the last seconds
    std::shared_ptr<engine::Image> alertRight;
    std::shared_ptr<engine::Container> ef;          // the cells' pop clips, at the board origin
    std::shared_ptr<engine::Container> efItem;      // the item effects, at the board origin
    std::shared_ptr<engine::Image> startImgBG;      // * the start backdrop, hidden outside the start
    std::shared_ptr<engine::Image> startImg;        // * the pet's picture of the start, hidden outside it
    std::shared_ptr<engine::Container> gameOverSp;  // the time-over window's layer
};
