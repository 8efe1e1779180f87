#pragma once

class MainLobby;

// What the side windows call on the screens around them through Config's registry. Each call is
// skipped while its screen is not registered, or is still a stand-in that lacks the call.
namespace neighbours {

// The main lobby is the current screen (Game's nowMain); false before the root exists.
bool nowMain();
MainLobby* mainLobby();
void reloadRanking();
void redrawLives();
void endBottomMenu();
void refreshBottomMenu();
void refreshTopBar();

}  // namespace neighbours
