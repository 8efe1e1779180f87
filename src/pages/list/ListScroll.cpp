#include "pages/list/ListScroll.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "utils/Round.h"

namespace {

constexpr std::size_t MOVES_KEPT = 5;
constexpr double EASING = 0.15;
constexpr double SETTLED = 0.0005;

}  // namespace

void ListScroll::reset(int rowCount, double rate) {
    rowCount_ = std::max(0, rowCount);
    range_ = scrolls() ? shape_.pitch * (rowCount_ - shape_.pageRows) : shape_.pitch * shape_.pageRows;
    rate_ = scrolls() ? std::clamp(rate, 0.0, 1.0) : 0;
    offset_ = rate_ * range_;
    shownRate_ = rate_;
    dragging_ = false;
    running_ = false;
    moves_.clear();
}

void ListScroll::setRowCount(int rowCount) {
    rowCount_ = std::max(0, rowCount);
    if (!scrolls()) {
        range_ = shape_.pitch * shape_.pageRows;
        offset_ = rate_ = shownRate_ = 0;
        return;
    }
    range_ = shape_.pitch * (rowCount_ - shape_.pageRows);
    offset_ = rate_ * range_;
}

void ListScroll::touchBegan(double y) {
    dragging_ = true;
    running_ = true;
    moves_.clear();
    frameY_ = touchY_ = y;
}

void ListScroll::touchMoved(double y) {
    if (!dragging_) return;
    moves_.push_back(touchY_ - y);
    if (moves_.size() > MOVES_KEPT) moves_.pop_front();
    touchY_ = y;
}

void ListScroll::touchEnded() {
    if (!dragging_) return;
    dragging_ = false;
    if (moves_.empty()) {
        speed_ = 0;
    } else {
        // The speed left by the last fling counts once more, so quick flings add up.
        speed_ = (speed_ + std::accumulate(moves_.begin(), moves_.end(), 0.0)) /
                 static_cast<double>(moves_.size());
    }
    const double magnitude = std::abs(speed_);
    friction_ = magnitude > 20 ? 0.08 : magnitude < 10 ? 0.2 : 0.15;
}

void ListScroll::moveBy(double delta) {
    // A list that fits does not move.
    offset_ = scrolls() ? std::clamp(offset_ + delta, 0.0, range_) : 0;
    rate_ = offset_ / range_;
}

bool ListScroll::frame() {
    if (!running_) return false;
    if (dragging_) {
        moveBy(frameY_ - touchY_);
        frameY_ = touchY_;
        shownRate_ = rate_;
        return true;
    }
    if (speed_ > -1 && speed_ < 1) {
        speed_ = 0;
    } else {
        speed_ -= speed_ * friction_;
    }
    moveBy(speed_);
    shownRate_ += (rate_ - shownRate_) * EASING;
    if (std::abs(shownRate_ - rate_) < SETTLED) {
        shownRate_ = rate_;
        running_ = false;
    }
    return running_;
}

ListScroll::Placement ListScroll::placeFor(int k, double rate) const {
    const double home = shape_.homeY + shape_.pitch * k;
    if (!scrolls()) return {home, k};
    const double page = shape_.pitch * shape_.pageRows;
    const double total = std::max(0.0, rate) * range_;
    const double q = std::floor(total / page);
    double y = home - (total - page * q);
    int row = shape_.pageRows * static_cast<int>(q) + k;
    if (y <= shape_.homeY - shape_.wrapAbove) {
        y += shape_.pitch * shape_.recycledRows;
        row += shape_.recycledRows;
    }
    return {roundHalfUp(y), row};
}
