#pragma once

#include <deque>

// The scroll of a recycled-row list: a few row views stand for any number of rows, and this model
// says where each view stands and which row it shows. A drag moves the list with the finger; a release
// flings it on with a speed from the last moves and a friction by that speed; the shown position eases
// toward the target, and the per-frame updates stop once it has caught up. Plain state: the view owns
// the touches and the frame callback, and calls the model.
class ListScroll {
public:
    struct Shape {
        double pitch;      // height of a row
        int pageRows;      // rows to a page
        int recycledRows;  // row views, one more than a page
        double homeY;      // the first row view's place at the top
        // A view that rises this far above the first place moves to the bottom.
        double wrapAbove = 72;
    };
    struct Placement {
        double y;
        int row;  // a row at or beyond rowCount() shows blank
    };

    explicit ListScroll(Shape shape) : shape_(shape) {}

    // Back to the top (or to the given rate) for a list of rowCount rows; the updates stop. The speed
    // left by an earlier fling is kept, as a touch-down keeps it.
    void reset(int rowCount, double rate = 0);
    // A new number of rows: the range follows, the target keeps its share of it; a list that now fits
    // goes back to the top.
    void setRowCount(int rowCount);

    void touchBegan(double y);
    void touchMoved(double y);
    void touchEnded();
    // One frame of the drag or the fling; false once the updates have stopped.
    bool frame();
    bool running() const { return running_; }
    bool dragging() const { return dragging_; }

    // Row view k for the shown rate, or for a given rate.
    Placement place(int k) const { return placeFor(k, shownRate_); }
    Placement placeFor(int k, double rate) const;

    bool scrolls() const { return rowCount_ > shape_.pageRows; }
    int rowCount() const { return rowCount_; }
    double offset() const { return offset_; }
    double range() const { return range_; }
    double rate() const { return rate_; }
    double shownRate() const { return shownRate_; }
    double speed() const { return speed_; }
    double friction() const { return friction_; }
    const Shape& shape() const { return shape_; }

private:
    void moveBy(double delta);

    Shape shape_;
    int rowCount_ = 0;
    double range_ = 0;
    double offset_ = 0;
    double rate_ = 0;
    double shownRate_ = 0;
    double speed_ = 0;
    double friction_ = 0.15;
    std::deque<double> moves_;
    bool dragging_ = false;
    bool running_ = false;
    double frameY_ = 0;
    double touchY_ = 0;
};
