/*
 * Looks up each screen in Config at the time of the call and forwards to it. Nothing is cached, so
 * a screen registered later is found by the next call.
 */
#include "pages/Neighbours.h"

#include "Game.h"
#include "data/Config.h"
#include "pages/PageView.h"

namespace neighbours {

bool nowMain() {
    const Game* game = Config::_ins().game;
    return game && game->nowMain;
}

MainLobby* mainLobby() {
    // Gives null both for an empty slot and for a screen of another type.
    return dynamic_cast<MainLobby*>(Config::_ins().main);
}

void reloadRanking() {
    if (MainLobby* lobby = mainLobby()) lobby->reloadData();
}

void redrawLives() {
    if (MainLobby* lobby = mainLobby()) lobby->updateLife();
}

void endBottomMenu() {
    if (BottomMenu* menu = Config::_ins().subUI) menu->endEvent();
}

void refreshBottomMenu() {
    if (BottomMenu* menu = Config::_ins().subUI) menu->updateView();
}

void refreshTopBar() {
    if (TopBar* bar = Config::_ins().topUI) bar->updateView();
}

}  // namespace neighbours
