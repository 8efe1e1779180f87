#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Container.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/SubscriptionList.h"
#include "pages/list/ListScroll.h"

namespace engine {
class Runtime;
}

// A scrolling list of a few recycled row views in a clipped layer: the views stand for any number of
// rows, a drag on the owner's drag surface moves them with the finger and flings them on, and every
// frame of the scroll puts each view in its place and hands it the row it now shows. The owner builds
// the views, arms its drag surface and says what a view shows for a row (-1: a blank view).
class RecycledList {
public:
    struct Layout {
        ListScroll::Shape shape;
        double rowX;        // the views' x in the layer
        engine::Rect clip;  // the layer's clip
    };
    using ShowRow = std::function<void(int view, int row)>;

    RecycledList(engine::Runtime& runtime, const Layout& layout, ShowRow showRow);
    RecycledList(const RecycledList&) = delete;
    RecycledList& operator=(const RecycledList&) = delete;

    // The next view, at its home place in the layer.
    void addRow(std::shared_ptr<engine::DisplayObject> view);
    // The clipped layer that holds the views, for the owner to add where it draws.
    const std::shared_ptr<engine::Container>& layer() const { return layer_; }

    // A touch of the drag surface: a touch-down starts a drag and the per-frame updates, a move drags
    // and the release flings. False for a move or a release of a touch that began no drag.
    bool drag(const engine::TouchEvent& e);
    // Each view to its place for the shown rate, showing its row.
    void placeRows();
    // The per-frame updates stop, wherever the scroll is.
    void stop() { frames_.reset(); }

    ListScroll& scroll() { return scroll_; }
    const ListScroll& scroll() const { return scroll_; }

private:
    engine::Runtime& runtime_;
    double rowX_;
    ListScroll scroll_;
    ShowRow showRow_;
    std::shared_ptr<engine::Container> layer_;
    std::vector<std::shared_ptr<engine::DisplayObject>> views_;
    engine::Subscription frames_;  // last: the per-frame updates end before the members they touch
};
