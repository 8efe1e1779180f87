#pragma once

#include <memory>

#include "engine/display/Image.h"

// The two backgrounds of the game screen in their normal and their fire-mode art, and the two side bars
// that flash in at each of the clock's last seconds.
class GameBackdrop {
public:
    static constexpr double BAR_LEFT_PARKED = -36;
    static constexpr double BAR_RIGHT_PARKED = 482;

    // upper and board: the two backgrounds; left and right: the side bars, parked here just outside the
    // stage with their top 4 units above the board's.
    GameBackdrop(std::shared_ptr<engine::Image> upper, std::shared_ptr<engine::Image> board,
                 std::shared_ptr<engine::Image> left, std::shared_ptr<engine::Image> right, double boardTop);

    void showFireArt();
    void showNormalArt();
    // The bars slide in, and back once the left one has arrived.
    void flashSideBars();
    // The bars stop and go back to their places at once.
    void parkSideBars();

private:
    std::shared_ptr<engine::Image> upper_;
    std::shared_ptr<engine::Image> board_;
    std::shared_ptr<engine::Image> left_;
    std::shared_ptr<engine::Image> right_;
    double boardTop_;
};
