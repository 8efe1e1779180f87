#include "pages/gameLayer/GameLayers.h"

#include "data/Config.h"
#include "data/GameAsset.h"
#include "pages/ScreenParts.h"

using parts::image;
using parts::layer;

GameLayers::GameLayers(engine::Container& screen, double boardTop) {
    const double x0 = Config::BOARD_START_X;
    monsterbgNightUp = image(parts::gameRegion("monsterbgNightUp"), true);
    screen.addChild(monsterbgNightUp);
    bgImageNight = image(parts::gameRegion("monsterbgNight"), true);
    bgImageNight->setY(boardTop - 42);
    screen.addChild(bgImageNight);
    monsterbgClose = image(parts::gameRegion("monsterbgNightUpClose"), true);
    monsterbgClose->setScale(2.0 / 3);
    monsterbgClose->setX(480 - monsterbgClose->width());
    screen.addChild(monsterbgClose);
    sp = layer(screen, x0, boardTop);
    lightBg = image(parts::gameRegion("firebg"));
    lightBg->setWidth(480);
    lightBg->setHeight(500);
    lightBg->setY(Config::mStageHeight + 10);
    screen.addChild(lightBg);
    gameUI = layer(screen);
    clearWinLayer = layer(screen);
    coinLayer = layer(screen);
    nowScoreLayer = layer(screen);
    pointsLayer = layer(screen);
    shieldLayer = layer(screen);
    shieldLayer->setTouchable(true);
    bloomSprite = layer(screen, x0, boardTop);
    alertLeft = image(parts::gameRegion("alertBg1"));
    alertRight = image(parts::gameRegion("alertBg2"));
    screen.addChild(alertLeft);
    screen.addChild(alertRight);
    ef = layer(screen, x0, boardTop);
    efItem = layer(screen, x0, boardTop);
    startImgBG = image(parts::uiRegion("ending0"), true);
    startImgBG->setScale(2.0 / 3);
    startImgBG->setPosition((480 - startImgBG->width()) / 2, START_DROP_Y);
    startImgBG->setVisible(false);
    screen.addChild(startImgBG);
    startImg = image(parts::region(GameAsset::ATLAS_SELECT_MONSTER, "selmon1"), true);
    startImg->setVisible(false);
    screen.addChild(startImg);
    gameOverSp = std::make_shared<engine::Container>();
    screen.addChild(gameOverSp);
}
