#pragma once

#include <filesystem>
#include <functional>

namespace engine {
class WindowApp;
}
class startGame;

// The game in its window, as the program runs it: the window, the sound, the device's services and the
// entry object, until the player quits; returns the exit code. `started`, when given, sees the window and
// the entry object before the first frame (for the tools that time the game). Throws when it cannot start.
int runGame(const std::filesystem::path& assets,
            const std::function<void(engine::WindowApp&, startGame&)>& started = {});
