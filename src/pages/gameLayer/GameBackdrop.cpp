#include "pages/gameLayer/GameBackdrop.h"

#include "pages/PageView.h"
#include "pages/ScreenParts.h"

GameBackdrop::GameBackdrop(std::shared_ptr<engine::Image> upper, std::shared_ptr<engine::Image> board,
                           std::shared_ptr<engine::Image> left, std::shared_ptr<engine::Image> right,
                           double boardTop)
    : upper_(std::move(upper)),
      board_(std::move(board)),
      left_(std::move(left)),
      right_(std::move(right)),
      boardTop_(boardTop) {
    parkSideBars();
}

void GameBackdrop::showFireArt() {
    board_->setTexture(parts::region(GameAsset::BG0, "monsterbgNight20000"));
    upper_->setTexture(parts::region(GameAsset::BG0, "monsterbgNightUp20000"));
}

void GameBackdrop::showNormalArt() {
    board_->setTexture(parts::gameRegion("monsterbgNight"));
    upper_->setTexture(parts::gameRegion("monsterbgNightUp"));
}

void GameBackdrop::parkSideBars() {
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.killTweensOf(left_);
    tweens.killTweensOf(right_);
    left_->setPosition(BAR_LEFT_PARKED, boardTop_ - 4);
    right_->setPosition(BAR_RIGHT_PARKED, boardTop_ - 4);
}

void GameBackdrop::flashSideBars() {
    engine::TweenEngine& tweens = PageView::tweens();
    // Bonus seconds can bring the next warning before this one has ended.
    tweens.killTweensOf(left_);
    tweens.killTweensOf(right_);
    tweens.to(right_, {.x = 480 - 33}, {.durationMs = 200});
    std::weak_ptr<engine::Image> left = left_, right = right_;
    tweens.to(left_, {.x = 0}, {.durationMs = 200, .onComplete = [left, right] {
                                    auto l = left.lock(), r = right.lock();
                                    if (!l || !r) return;
                                    engine::TweenEngine& t = PageView::tweens();
                                    t.to(l, {.x = BAR_LEFT_PARKED}, {.durationMs = 300, .delayMs = 200});
                                    t.to(r, {.x = BAR_RIGHT_PARKED}, {.durationMs = 300, .delayMs = 200});
                                }});
}
