/*
 * Creates the single board manager on first use and links its model to its view.
 */
#include "board/BoardManager.h"

#include "board/data/BoardData.h"
#include "board/views/BoardView.h"

namespace {
std::unique_ptr<BoardManager>& instance() {
    static std::unique_ptr<BoardManager> ins;
    return ins;
}
}  // namespace

BoardManager& BoardManager::_ins() {
    if (!instance()) instance() = std::make_unique<BoardManager>();
    return *instance();
}

// The next _ins() makes a new manager, whose board is empty until init() is called.
void BoardManager::destroy() {
    instance().reset();
}

BoardManager::~BoardManager() {
    // The model's plain pointer is cleared before the view it points to is destroyed.
    if (boardData) boardData->boardView = nullptr;
    boardView.reset();
}

void BoardManager::init() {
    if (boardData && boardView) return;
    boardData = std::make_unique<BoardData>();
    boardView = std::make_unique<BoardView>();
    boardData->boardView = boardView.get();
}
