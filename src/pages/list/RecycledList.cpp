#include "pages/list/RecycledList.h"

#include "engine/runtime/Runtime.h"

RecycledList::RecycledList(engine::Runtime& runtime, const Layout& layout, ShowRow showRow)
    : runtime_(runtime),
      rowX_(layout.rowX),
      scroll_(layout.shape),
      showRow_(std::move(showRow)),
      layer_(std::make_shared<engine::Container>()) {
    layer_->setClipRect(layout.clip);
}

void RecycledList::addRow(std::shared_ptr<engine::DisplayObject> view) {
    const ListScroll::Shape& shape = scroll_.shape();
    view->setPosition(rowX_, shape.homeY + shape.pitch * static_cast<double>(views_.size()));
    layer_->addChild(view);
    views_.push_back(std::move(view));
}

bool RecycledList::drag(const engine::TouchEvent& e) {
    const double y = e.stagePoint.y;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            scroll_.touchBegan(y);
            if (!frames_.active()) {
                frames_ = runtime_.onFrame([this] {
                    const bool goesOn = scroll_.frame();
                    placeRows();
                    if (!goesOn) stop();
                });
            }
            return true;
        case engine::TouchPhase::Moved:
            if (!scroll_.dragging()) return false;
            scroll_.touchMoved(y);
            return true;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (!scroll_.dragging()) return false;
            scroll_.touchEnded();
            return true;
    }
    return false;
}

void RecycledList::placeRows() {
    for (std::size_t k = 0; k < views_.size(); ++k) {
        const ListScroll::Placement at = scroll_.place(static_cast<int>(k));
        views_[k]->setY(at.y);
        showRow_(static_cast<int>(k), at.row < scroll_.rowCount() ? at.row : -1);
    }
}
