/*
 * Checks the display tree: how an object's position, pivot, scale and rotation turn its content
 * box into bounds in another space, and how containers keep children and parent links consistent.
 * Parents own their children through shared pointers, and a child's link back is a plain pointer
 * that must be cleared when the two part. The last tests cover CallbackList, whose listeners may
 * change or even destroy the list while it is calling them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/display/Container.h"

namespace engine {
namespace {

// A leaf with a fixed content box, standing in for an image.
class Box : public DisplayObject {
public:
    Box(double w, double h) : w_(w), h_(h) {}

protected:
    // The box is given in the object's own space, before scale, pivot or rotation. Bounds and
    // sizes are worked out from it.
    std::optional<Rect> contentBounds() const override { return Rect{0, 0, w_, h_}; }

private:
    double w_, h_;
};

// Returns shared ownership because addChild takes a shared pointer; an object on the stack, as in
// the Defaults test, cannot join a tree.
std::shared_ptr<Box> box(double w, double h, std::string name = "") {
    auto b = std::make_shared<Box>(w, h);
    b->setName(std::move(name));
    return b;
}

TEST(DisplayObject, Defaults) {
    Box b(1, 1);
    EXPECT_EQ(b.x(), 0);
    EXPECT_EQ(b.y(), 0);
    EXPECT_EQ(b.scaleX(), 1);
    EXPECT_EQ(b.scaleY(), 1);
    EXPECT_EQ(b.pivotX(), 0);
    EXPECT_EQ(b.pivotY(), 0);
    EXPECT_EQ(b.rotation(), 0);
    EXPECT_EQ(b.alpha(), 1);
    EXPECT_TRUE(b.visible());
    EXPECT_TRUE(b.touchable());
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(b.blendMode(), BlendMode::Normal);
    b.setScale(0.5);
    EXPECT_EQ(b.scaleX(), 0.5);
    EXPECT_EQ(b.scaleY(), 0.5);
}

// One placement of a 60 x 40 box and the rectangle expected in its parent's space. The angle is in
// degrees for easy reading, and the test converts it to the radians that setRotation takes.
struct BoundsCase {
    const char* what;
    double x, y, scaleX, scaleY, pivotX, pivotY, rotationDeg;
    Rect expected;
};

class BoundsTable : public testing::TestWithParam<BoundsCase> {};

TEST_P(BoundsTable, InParentSpace) {
    const BoundsCase& c = GetParam();
    auto parent = std::make_shared<Container>();
    parent->setPosition(1000, 1000);  // the parent's own placement must not leak in
    auto b = box(60, 40);
    parent->addChild(b);
    b->setPosition(c.x, c.y);
    b->setScaleX(c.scaleX);
    b->setScaleY(c.scaleY);
    b->setPivotX(c.pivotX);
    b->setPivotY(c.pivotY);
    b->setRotation(c.rotationDeg * std::numbers::pi / 180);
    Rect r = b->bounds(parent.get());
    EXPECT_NEAR(r.x, c.expected.x, 1e-9) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-9) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 1e-9) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 1e-9) << c.what;
    // width and height are those of the bounds in the parent's space, so they change with
    // rotation: after a quarter turn the 60 x 40 box is 40 wide and 60 high.
    EXPECT_NEAR(b->width(), c.expected.width, 1e-9) << c.what;
    EXPECT_NEAR(b->height(), c.expected.height, 1e-9) << c.what;
}

// The pivot is the point of the content that lands at x, y, and it is scaled along with the
// content: at scale 2 the left edge is 100 - 30 * 2 = 40 and the top is 100 - 20 * 2 = 60.
// Positive angles turn x towards y, so a quarter turn sends (x, y) to (-y, x) and the box covers x
// from -40 to 0. At 45 degrees the corners (0, 40) and (60, 0) set the left and right edges, a
// span of (40 + 60) * sqrt(0.5).
INSTANTIATE_TEST_SUITE_P(
    PivotRotation, BoundsTable,
    testing::Values(BoundsCase{"plain", 10, 20, 1, 1, 0, 0, 0, {10, 20, 60, 40}},
                    BoundsCase{"scaled", 10, 20, 0.5, 2, 0, 0, 0, {10, 20, 30, 80}},
                    BoundsCase{"pivot lands at x,y", 10, 20, 1, 1, 30, 20, 0, {-20, 0, 60, 40}},
                    BoundsCase{"pivot in unscaled units", 100, 100, 2, 2, 30, 20, 0, {40, 60, 120, 80}},
                    BoundsCase{"zero pivot is a pivot", 5, 5, 1, 1, 0, 0, 0, {5, 5, 60, 40}},
                    BoundsCase{"quarter turn about origin", 0, 0, 1, 1, 0, 0, 90, {-40, 0, 40, 60}},
                    BoundsCase{"quarter turn about centre", 30, 20, 1, 1, 30, 20, 90, {10, -10, 40, 60}},
                    BoundsCase{"half turn about centre", 30, 20, 1, 1, 30, 20, 180, {0, 0, 60, 40}},
                    BoundsCase{"45 degrees, square",
                               0,
                               0,
                               1,
                               1,
                               0,
                               0,
                               45,
                               {-40 * std::sqrt(0.5), 0, 100 * std::sqrt(0.5), 100 * std::sqrt(0.5)}},
                    BoundsCase{"flipped", 0, 0, -1, 1, 0, 0, 0, {-60, 0, 60, 40}}));

TEST(DisplayObject, NestedRotationBoundsInAnySpace) {
    auto root = std::make_shared<Container>();
    auto outer = std::make_shared<Container>();
    root->addChild(outer);
    outer->setPosition(100, 0);
    // A point (x, y) inside outer lands at (100 - y, x) in the root. The box covers x 5 to 15 and
    // y 0 to 20 there, which gives x 80 to 100 and y 5 to 15.
    outer->setRotation(std::numbers::pi / 2);
    auto b = box(10, 20);
    outer->addChild(b);
    b->setPosition(5, 0);
    Rect inRoot = b->bounds(root.get());
    EXPECT_NEAR(inRoot.x, 80, 1e-9);
    EXPECT_NEAR(inRoot.y, 5, 1e-9);
    EXPECT_NEAR(inRoot.width, 20, 1e-9);
    EXPECT_NEAR(inRoot.height, 10, 1e-9);
    // From the root into the box's own space and back.
    Rect rootInBox = root->bounds(b.get());
    // The box is the root's sole content, so seen from its own space the root is as wide as the
    // box itself, 10, with both rotations undone.
    EXPECT_NEAR(rootInBox.width, 10, 1e-9);
    // The two conversions are inverses of each other, even under a rotated parent.
    Point p = b->globalToLocal(b->localToGlobal({3, 4}));
    EXPECT_NEAR(p.x, 3, 1e-9);
    EXPECT_NEAR(p.y, 4, 1e-9);
}

TEST(DisplayObject, SettingSizeChangesScaleOfUnrotatedSize) {
    auto b = box(60, 60);
    b->setWidth(53);
    b->setHeight(72);
    EXPECT_NEAR(b->scaleX(), 53.0 / 60, 1e-12);
    EXPECT_NEAR(b->scaleY(), 72.0 / 60, 1e-12);
    b->setRotation(std::numbers::pi / 2);
    // The setter divides by the unrotated width, 30 / 60 = 0.5, whereas the getter would report
    // the rotated bounds.
    b->setWidth(30);
    EXPECT_NEAR(b->scaleX(), 0.5, 1e-12);

    // An empty container has no extent to divide by, so setting its size leaves the scale at 1
    // instead of making it infinite.
    auto empty = std::make_shared<Container>();
    empty->setWidth(100);
    empty->setHeight(100);
    EXPECT_EQ(empty->scaleX(), 1);
    EXPECT_EQ(empty->scaleY(), 1);
    EXPECT_EQ(empty->width(), 0);

    auto c = std::make_shared<Container>();
    auto inner = box(10, 10);
    inner->setPosition(10, 0);
    c->addChild(inner);
    // The child covers x from 10 to 20; the gap before it does not count, so the scale is 40 / 10
    // = 4 and not 40 / 20.
    c->setWidth(40);  // the children's span is 10 wide
    EXPECT_NEAR(c->scaleX(), 4, 1e-12);
}

TEST(Container, ChildOperations) {
    auto c = std::make_shared<Container>();
    auto a = box(1, 1, "a"), b = box(1, 1, "b"), d = box(1, 1, "d");
    c->addChild(a);
    c->addChild(b);
    // Inserting at 0 pushes the others up: the order is now d, a, b.
    c->addChildAt(d, 0);
    ASSERT_EQ(c->numChildren(), 3);
    EXPECT_EQ(c->getChildAt(0), d);
    EXPECT_EQ(c->getChildIndex(b.get()), 2);
    EXPECT_EQ(c->getChildByName("a"), a);
    EXPECT_EQ(c->getChildByName("zz"), nullptr);
    // A position or name that is not there gives null, while inserting at a bad position, below,
    // throws.
    EXPECT_EQ(c->getChildAt(7), nullptr);

    c->addChild(d);  // adding again raises it to the top
    EXPECT_EQ(c->getChildIndex(d.get()), 2);
    EXPECT_EQ(c->numChildren(), 3);
    c->setChildIndex(d.get(), 0);
    EXPECT_EQ(c->getChildAt(0), d);

    auto other = std::make_shared<Container>();
    // An object has one parent at most, so adding it elsewhere takes it out of its old container
    // and leaves d, b there.
    other->addChild(a);  // moves it out of c
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_EQ(c->numChildren(), 2);
    EXPECT_FALSE(c->contains(a.get()));
    // A container counts as containing itself, and the search goes down through nested containers.
    EXPECT_TRUE(c->contains(c.get()));

    c->addChild(other);
    EXPECT_TRUE(c->contains(a.get()));
    // other is inside c, so putting c into it would close a loop and walks through the tree would
    // not end. Adding a container to itself is the shortest such loop.
    EXPECT_THROW(other->addChild(c), std::invalid_argument);
    EXPECT_THROW(c->addChild(c), std::invalid_argument);
    EXPECT_THROW(c->addChildAt(box(1, 1), 9), std::out_of_range);
    // The index is checked before the child leaves its old parent; the other way round, a bad
    // index would leave it with no parent.
    EXPECT_THROW(c->addChildAt(a, 9), std::out_of_range);
    EXPECT_EQ(a->parent(), other.get());  // a refused move leaves it in place
    c->addChildAt(other, 0);
    EXPECT_EQ(c->getChildIndex(other.get()), 0);
    // The count includes the child being moved, so 3 is a valid index although only two others
    // remain. The order goes from other, d, b to d, b, other.
    c->addChildAt(other, c->numChildren());  // already here: to the top
    EXPECT_EQ(c->getChildIndex(other.get()), c->numChildren() - 1);

    // Removal hands back the shared pointer, so a caller can keep the object alive. For an object
    // that is not a child the result is null, not an exception.
    EXPECT_EQ(c->removeChild(b), b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(c->removeChild(b), nullptr);
    a->removeFromParent();
    EXPECT_EQ(other->numChildren(), 0);
    a->removeFromParent();  // detached already: nothing

    // Detaching the children in bulk clears their parent links just as single removal does.
    c->removeChildren();
    EXPECT_EQ(c->numChildren(), 0);
    EXPECT_EQ(d->parent(), nullptr);
}

TEST(Container, ChildrenOutliveTheirParentWithoutADanglingLink) {
    auto child = box(1, 1);
    {
        auto c = std::make_shared<Container>();
        // The container is destroyed at the end of this block while the child lives on. Its
        // destructor has to clear the child's parent link, or the check below would find a stale
        // address.
        c->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(Container, DetachedObjectLivesWhileHeld) {
    std::weak_ptr<DisplayObject> watch;
    auto c = std::make_shared<Container>();
    {
        auto screen = std::make_shared<Container>();
        watch = screen;
        c->addChild(screen);
    }
    EXPECT_FALSE(watch.expired());
    // The parent held the last reference, and the pointer returned here is discarded, so the
    // object is destroyed at once.
    c->removeChildAt(0);
    EXPECT_TRUE(watch.expired());
}

TEST(CallbackList, ChangesDuringACall) {
    CallbackList<int> list;
    std::vector<std::string> log;
    // These start at 0 because the first listener captures them by reference before their ids
    // exist. They are filled in before the first call runs.
    ListenerId second = 0, third = 0;
    ListenerId first = list.add([&](int v) {
        log.push_back("first" + std::to_string(v));
        list.remove(first);   // removes itself
        list.remove(second);  // and a later one: it must not run in this call
        list.add([&](int w) { log.push_back("added" + std::to_string(w)); });
    });
    second = list.add([&](int) { log.push_back("second"); });
    third = list.add([&](int v) { log.push_back("third" + std::to_string(v)); });
    // During this call the second listener is skipped, as it was removed before its turn, and the
    // one added midway waits for the next call.
    list.call(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "third1"}));
    log.clear();
    list.call(2);
    EXPECT_EQ(log, (std::vector<std::string>{"third2", "added2"}));
    // The result tells whether the id was still registered, so removing twice is harmless.
    EXPECT_TRUE(list.remove(third));
    EXPECT_FALSE(list.remove(third));
}

TEST(CallbackList, OwnerDestroyedDuringCall) {
    auto list = std::make_unique<CallbackList<>>();
    int later = 0;
    // Destroys the list from inside its own call. The call must then stop without touching the
    // list again, so the listener behind this one does not run.
    list->add([&] { list.reset(); });
    list->add([&] { ++later; });
    // The call goes through a plain pointer because the listener resets the owning one while the
    // call is in progress.
    auto* raw = list.get();
    raw->call();
    EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace engine
