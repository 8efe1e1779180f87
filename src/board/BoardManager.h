#pragma once

#include <memory>

class BoardData;
class BoardView;

// Owns the board's model and controller for the rest of the run, made once at the first game.
class BoardManager {
public:
    static BoardManager& _ins();
    static void destroy();

    ~BoardManager();

    // Makes the model, then the controller (which needs the game screen in Config::gameTarget).
    void init();

    std::unique_ptr<BoardData> boardData;
    std::unique_ptr<BoardView> boardView;
};
