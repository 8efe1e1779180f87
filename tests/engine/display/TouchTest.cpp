#include <gtest/gtest.h>

#include "TestImages.h"
#include "engine/display/Button.h"
#include "engine/display/Renderer.h"
#include "engine/display/Stage.h"
#include "engine/display/TouchRouter.h"

namespace engine {
namespace {

class TouchTest : public testing::Test {
protected:
    // Members are built in declaration order: the texture needs the renderer and the router needs
    // the stage, so neither pair may be swapped.
    SoftwareRenderer renderer{8, 8};
    std::shared_ptr<Texture> texture = renderer.createTexture(test::solidPng(100, 100, 0xFFFFFFFF));
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(480, 800);
    TouchRouter router{*stage};

    // All regions share the one texture. A region may be larger than its 100 by 100 pixels, as
    // with the 480 by 800 pictures below, because the tests look at bounds and names and never at
    // pixels.
    std::shared_ptr<SubTexture> region(double w, double h, const std::string& name = "r") {
        return std::make_shared<SubTexture>(texture, Rect{0, 0, w, h}, name);
    }
    std::shared_ptr<Image> image(double x, double y, double w, double h, const std::string& name) {
        auto i = std::make_shared<Image>(region(w, h, name));
        i->setPosition(x, y);
        i->setName(name);
        return i;
    }
    // A miss comes back as "-", so a table row can expect it as plain text; no object in these
    // tests may take that name.
    std::string hitName(Point p) {
        auto hit = hitTest(*stage, p);
        return hit ? hit->name() : "-";
    }
};

TEST_F(TouchTest, HitTestTable) {
    auto back = image(0, 0, 100, 100, "back");
    stage->addChild(back);
    auto hidden = image(0, 0, 50, 50, "hidden");
    hidden->setVisible(false);
    auto untouchable = image(50, 0, 50, 50, "untouchable");
    untouchable->setTouchable(false);
    auto flat = image(0, 50, 50, 50, "flat");
    // A scale of 0 has no inverse, so no stage point can be mapped into this picture. The table
    // expects the touch to pass through to what lies below.
    flat->setScale(0);
    auto clipped = std::make_shared<Container>();
    clipped->setName("clipped");
    clipped->setPosition(200, 0);
    // The clip is in the container's own coordinates, so on the stage it covers x 200..240, y
    // 0..40, while the child added next reaches to 280, 80.
    clipped->setClipRect(Rect{0, 0, 40, 40});
    clipped->addChild(image(0, 0, 80, 80, "inClip"));
    auto button = std::make_shared<Button>(region(60, 30));
    button->setName("button");
    button->setPosition(300, 0);
    auto cover = image(300, 0, 30, 30, "cover");  // an untouchable picture over the button
    cover->setTouchable(false);
    auto hiddenGroup = std::make_shared<Container>();
    hiddenGroup->setVisible(false);
    hiddenGroup->addChild(image(400, 0, 50, 50, "insideHiddenGroup"));
    // A quarter turn sends the local point (x, y) to (100 - y, 200 + x). Stage point (90, 230) is
    // therefore local (30, 10), a hit, while (110, 210) is local (10, -10), a miss that would have
    // been a hit without the turn.
    auto rotated = image(100, 200, 40, 20, "rotated");
    rotated->setRotation(3.14159265358979 / 2);  // covers x 80..100, y 200..240
    // Later children lie above earlier ones, so everything here is tried before "back", which was
    // added first.
    for (auto o : std::initializer_list<std::shared_ptr<DisplayObject>>{
             hidden, untouchable, flat, clipped, button, cover, hiddenGroup, rotated}) {
        stage->addChild(o);
    }

    struct Case {
        Point p;
        const char* expected;
    } cases[] = {
        {{10, 10}, "back"},     // hidden above it
        {{60, 10}, "back"},     // untouchable above it
        {{10, 60}, "back"},     // scale 0 above it
        {{210, 10}, "inClip"},  // inside the clip
        {{210, 60}, "-"},       // the clipped image reaches here, the clip does not
        {{310, 10}, "button"},  // through the untouchable cover
        {{355, 25}, "button"},  {{361, 10}, "-"},  {{410, 10}, "-"},  // hidden with its whole subtree
        {{90, 230}, "rotated"}, {{110, 210}, "-"}, {{99.999, 99.999}, "back"},
        {{100, 50}, "-"},  // right edge excluded
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitName(c.p), c.expected) << c.p.x << "," << c.p.y;
}

// The router picks the target once, at began, and sends every later phase of that touch to the
// same target and its ancestors, wherever the finger goes.
TEST_F(TouchTest, TargetIsFixedAtBeganAndBubbles) {
    auto screen = std::make_shared<Container>();
    screen->setName("screen");
    stage->addChild(screen);
    auto control = image(10, 10, 40, 40, "control");
    screen->addChild(control);
    std::vector<std::string> log;
    auto listen = [&](const std::shared_ptr<DisplayObject>& o) {
        // The listener keeps a plain pointer to its object. A shared pointer would make the object
        // own itself through its listener list, and it would never be freed. The pointer gives the
        // object whose listener runs, e.target the one that was touched.
        o->addTouchListener([&log, self = o.get()](const TouchEvent& e) {
            // Indexed by the numeric value of the phase, so the names must stay in the order of
            // the TouchPhase enum.
            static const char* phases[] = {"began", "moved", "ended", "cancelled"};
            log.push_back(self->name() + ":" + phases[static_cast<int>(e.phase)] + ":" + e.target->name() +
                          ":" + std::to_string(e.id));
        });
    };
    stage->setName("stage");
    listen(control);
    listen(screen);
    listen(stage);

    router.began(7, {20, 20});
    control->setVisible(false);  // hidden after began: still the target
    router.moved(7, {300, 500});
    router.ended(7, {300, 500});  // lifted far away
    EXPECT_EQ(log, (std::vector<std::string>{
                       "control:began:control:7", "screen:began:control:7", "stage:began:control:7",
                       "control:moved:control:7", "screen:moved:control:7", "stage:moved:control:7",
                       "control:ended:control:7", "screen:ended:control:7", "stage:ended:control:7"}));
    EXPECT_FALSE(router.active(7));

    log.clear();
    router.began(8, {20, 20});  // the hidden control cannot become a new target
    // The screen is a container with no visible child left, so nothing is hit and the router falls
    // back to the stage itself as the target. The screen is not on that path and logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"stage:began:stage:8"}));
    router.moved(99, {0, 0});  // unknown touches are ignored
    router.ended(99, {0, 0});
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TouchTest, LocationUsesTheTransformsAtTheCall) {
    auto screen = std::make_shared<Container>();
    stage->addChild(screen);
    auto bg = image(0, 0, 480, 800, "bg");
    screen->addChild(bg);
    Point seen;
    // The event works out the location when asked, through the screen's position at that moment:
    // 100 - 3 = 97 and 200 - (-2) = 202.
    screen->addTouchListener([&](const TouchEvent& e) { seen = e.location(*screen); });
    screen->setPosition(3, -2);  // a shake
    router.began(1, {100, 200});
    EXPECT_DOUBLE_EQ(seen.x, 97);
    EXPECT_DOUBLE_EQ(seen.y, 202);
}

TEST_F(TouchTest, ListenersChangedDuringDispatch) {
    auto title = image(0, 0, 480, 800, "title");
    stage->addChild(title);
    int titleEnded = 0, laterCalls = 0;
    ListenerId self = 0, later = 0;
    // Both ids are captured by reference because they are known only after addTouchListener
    // returns, and the lambda must read the final values when Ended arrives.
    self = title->addTouchListener([&](const TouchEvent& e) {
        if (e.phase != TouchPhase::Ended) return;
        ++titleEnded;
        title->removeTouchListener(self);
        title->removeTouchListener(later);
    });
    // Runs once, for the first began. The first listener removes it during Ended, before its turn
    // comes, so it must be skipped in that same dispatch, and the second touch reaches neither
    // listener.
    later = title->addTouchListener([&](const TouchEvent&) { ++laterCalls; });
    router.began(1, {5, 5});
    EXPECT_EQ(laterCalls, 1);
    router.ended(1, {5, 5});
    router.began(2, {5, 5});
    router.ended(2, {5, 5});
    EXPECT_EQ(titleEnded, 1);
    EXPECT_EQ(laterCalls, 1);
}

TEST_F(TouchTest, DestroyedTargetGetsNothingMoreAndDetachingDuringDispatchIsSafe) {
    auto screen = std::make_shared<Container>();
    stage->addChild(screen);
    // The weak pointer shows whether anything besides the tree, the router included, keeps the
    // target alive.
    std::weak_ptr<Image> watch;
    int calls = 0;
    {
        auto img = image(0, 0, 50, 50, "img");
        watch = img;
        img->addTouchListener([&](const TouchEvent&) { ++calls; });
        screen->addChild(img);
    }
    router.began(1, {10, 10});
    EXPECT_EQ(calls, 1);
    screen->removeChildren();  // the only owner lets go
    EXPECT_TRUE(watch.expired());
    // The touch is still known to the router but its target is gone, so these calls must find
    // nobody to notify rather than follow a stale pointer.
    router.moved(1, {10, 10});
    router.ended(1, {10, 10});
    EXPECT_EQ(calls, 1);

    // A listener that detaches its own screen mid-dispatch: the rest of the path still runs.
    auto other = image(0, 0, 50, 50, "other");
    screen->addChild(other);
    int stageCalls = 0;
    // Removing the screen cuts the link between the target and the stage while the event is
    // climbing. The stage still gets its call, so the path cannot be read from the parents as it
    // goes.
    other->addTouchListener([&](const TouchEvent&) { screen->removeFromParent(); });
    stage->addTouchListener([&](const TouchEvent&) { ++stageCalls; });
    router.began(2, {10, 10});
    EXPECT_EQ(stageCalls, 1);
}

TEST_F(TouchTest, CancelAllDropsTouchesWithoutAnEnd) {
    auto button = std::make_shared<Button>(region(100, 100));
    stage->addChild(button);
    int fired = 0;
    button->setOnTriggered([&] { ++fired; });
    router.began(1, {50, 50});
    EXPECT_TRUE(button->pressed());
    // Cancelling releases the button without triggering it and forgets the touch, so the ended
    // that follows for id 1 counts as unknown and must not fire either.
    router.cancelAll();
    EXPECT_FALSE(button->pressed());
    router.ended(1, {50, 50});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(router.activeCount(), 0u);
}

// One touch call and the pressed state the button must show straight after it.
struct ButtonStep {
    enum Kind { Began, Moved, Ended } kind;
    TouchId id;
    Point p;
    bool pressedAfter;
};

// `fired` is the number of triggers over the whole sequence, and `what` is printed when a check
// fails.
struct ButtonCase {
    const char* what;
    bool enabled;
    std::vector<ButtonStep> steps;
    int fired;
};

// Joins the fixture with the table parameter, so a row can use the stage and router as the plain
// tests do.
class ButtonTable : public TouchTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTable, Presses) {
    const ButtonCase& c = GetParam();
    auto button = std::make_shared<Button>(region(100, 50, "up"), region(80, 40, "down"));
    // At rest the button covers x 100..200, y 100..150; the points in the table are chosen around
    // these edges.
    button->setPosition(100, 100);
    button->setPressScale(1.2);
    button->setEnabled(c.enabled);
    stage->addChild(button);
    int fired = 0;
    button->setOnTriggered([&] { ++fired; });
    for (const ButtonStep& s : c.steps) {
        if (s.kind == ButtonStep::Began) router.began(s.id, s.p);
        if (s.kind == ButtonStep::Moved) router.moved(s.id, s.p);
        if (s.kind == ButtonStep::Ended) router.ended(s.id, s.p);
        EXPECT_EQ(button->pressed(), s.pressedAfter) << c.what;
    }
    EXPECT_EQ(fired, c.fired) << c.what;
    // Holds for the disabled row too: disabling a button stops its presses but does not dim it.
    EXPECT_EQ(button->alpha(), 1) << c.what;
}

// In "back inside" the release at (199, 149) lies outside the pressed picture, which is 96 by 48
// about the centre and ends at x 198, yet it fires. Presses are judged by the rest bounds, or a
// finger near the edge would lose the button by pressing it.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTable,
    testing::Values(
        ButtonCase{"inside",
                   true,
                   {{ButtonStep::Began, 1, {150, 120}, true}, {ButtonStep::Ended, 1, {150, 120}, false}},
                   1},
        ButtonCase{"released outside",
                   true,
                   {{ButtonStep::Began, 1, {150, 120}, true},
                    {ButtonStep::Moved, 1, {250, 120}, false},
                    {ButtonStep::Ended, 1, {250, 120}, false}},
                   0},
        ButtonCase{"back inside",
                   true,
                   {{ButtonStep::Began, 1, {150, 120}, true},
                    {ButtonStep::Moved, 1, {150, 300}, false},
                    {ButtonStep::Moved, 1, {199, 149}, true},
                    {ButtonStep::Ended, 1, {199, 149}, false}},
                   1},
        ButtonCase{"disabled",
                   false,
                   {{ButtonStep::Began, 1, {150, 120}, false}, {ButtonStep::Ended, 1, {150, 120}, false}},
                   0},
        ButtonCase{"second finger ignored",
                   true,
                   {{ButtonStep::Began, 1, {150, 120}, true},
                    {ButtonStep::Began, 2, {160, 120}, true},
                    {ButtonStep::Ended, 2, {160, 120}, true},
                    {ButtonStep::Ended, 1, {150, 120}, false}},
                   1},
        ButtonCase{"began outside, ended inside",
                   true,
                   {{ButtonStep::Began, 1, {50, 50}, false}, {ButtonStep::Ended, 1, {150, 120}, false}},
                   0}));

TEST_F(TouchTest, PressedButtonShowsTheScaledDownPictureAboutItsCentre) {
    auto button = std::make_shared<Button>(region(100, 50, "up"), region(80, 40, "down"));
    button->setPressScale(1.2);
    stage->addChild(button);
    router.began(1, {50, 25});
    const auto& pic = button->picture();
    EXPECT_EQ(pic->textureName(), "down");
    // The down picture is 80 by 40, scaled by 1.2 to 96 by 48. Centred on (50, 25) it starts at
    // (50 - 48, 25 - 24) = (2, 1).
    EXPECT_NEAR(pic->bounds(button.get()).x, 50 - 48, 1e-9);
    EXPECT_NEAR(pic->bounds(button.get()).width, 96, 1e-9);
    EXPECT_NEAR(pic->bounds(button.get()).y, 25 - 24, 1e-9);
    EXPECT_EQ(button->width(), 100);  // rest bounds
    // Textures changed during a press must show at once, not at the next press.
    button->setUpTexture(region(10, 10, "start_2"));
    button->setDownTexture(region(10, 10, "start_2"));
    EXPECT_EQ(pic->textureName(), "start_2");
    router.ended(1, {5, 5});
    EXPECT_EQ(pic->textureName(), "start_2");
    EXPECT_EQ(pic->scaleX(), 1);
}

TEST_F(TouchTest, TriggerSlotReplacesAndClearsAndMayChangeItself) {
    auto button = std::make_shared<Button>(region(100, 100));
    stage->addChild(button);
    std::vector<int> fired;
    button->setOnTriggered([&] { fired.push_back(1); });
    // There is one slot, so this handler replaces the first, which never runs.
    button->setOnTriggered([&] {
        fired.push_back(2);
        button->setOnTriggered([&] { fired.push_back(3); });  // replaced from inside itself
    });
    // The first tap records 2 and installs the next handler, the second tap records 3. The tap
    // after clearing records nothing, which leaves {2, 3}.
    for (int i = 0; i < 2; ++i) {
        router.began(1, {5, 5});
        router.ended(1, {5, 5});
    }
    button->clearOnTriggered();
    router.began(1, {5, 5});
    router.ended(1, {5, 5});
    EXPECT_EQ(fired, (std::vector<int>{2, 3}));
}

// A tap again at the place of a tap whose control went out of service with it goes to nothing for a
// short while, instead of to what lay beneath; anywhere else, later, or after a tap on a control that
// is still there, touches go where they land. Each held tap holds the next.
TEST_F(TouchTest, QuickRepeatsOfAClosingTapAreHeldBack) {
    std::int64_t now = 0;
    TouchRouter timed{*stage, [&now] { return now; }};
    auto beneath = image(0, 0, 480, 800, "beneath");
    auto window = std::make_shared<Container>();
    auto close = std::make_shared<Button>(region(60, 60));
    close->setPosition(400, 0);
    window->addChild(close);
    stage->addChild(beneath);
    stage->addChild(window);
    int beneathTouches = 0;
    beneath->addTouchListener([&](const TouchEvent& e) { beneathTouches += e.phase == TouchPhase::Began; });
    auto tapAt = [&](Point p) {
        timed.began(1, p);
        now += 16;
        timed.ended(1, p);
    };
    const Point onClose{430, 30};
    struct Case {
        const char* what;
        std::function<void()> closing;  // how the first tap's control goes out of service
        std::int64_t afterMs;
        Point again;
        bool reachesBeneath;
    };
    const Case cases[] = {
        {"window gone, same place", [&] { window->removeFromParent(); }, 100, onClose, false},
        {"window hidden, a little off", [&] { window->setVisible(false); }, 100, {445, 45}, false},
        {"button disabled, window untouchable",
         [&] {
             close->setEnabled(false);
             window->setTouchable(false);
         },
         250, onClose, false},
        {"window gone, elsewhere", [&] { window->removeFromParent(); }, 100, {430, 80}, true},
        {"window gone, later", [&] { window->removeFromParent(); }, 320, onClose, true},
        {"window still there", [] {}, 100, {20, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!window->parent()) stage->addChild(window);
        window->setVisible(true);
        window->setTouchable(true);
        close->setEnabled(true);
        now += 1000;
        bool closed = false;
        close->setOnTriggered([&] {
            closed = true;
            c.closing();
        });
        tapAt(onClose);
        EXPECT_TRUE(closed);
        beneathTouches = 0;
        now += c.afterMs - 16;
        tapAt(c.again);
        EXPECT_EQ(beneathTouches > 0, c.reachesBeneath);
    }
    // Each held tap holds the next, up to the hold's end after the closing tap: a finger that goes on
    // tapping there is served again then.
    now += 1000;
    if (!window->parent()) stage->addChild(window);
    close->setOnTriggered([&] { window->removeFromParent(); });
    tapAt(onClose);
    beneathTouches = 0;
    for (int i = 0; i < 3; ++i) {
        now += 180;
        tapAt(onClose);
    }
    EXPECT_EQ(beneathTouches, 0);
    EXPECT_FALSE(timed.holdsRepeatAt({430, 120}));
    now += 180;
    tapAt(onClose);
    EXPECT_EQ(beneathTouches, 1);

    // A control that stays takes every tap of a quick run, as a page-turning button does.
    now += 1000;
    stage->addChild(window);
    int presses = 0;
    close->setOnTriggered([&] { ++presses; });
    for (int i = 0; i < 3; ++i) {
        now += 100;
        tapAt(onClose);
    }
    EXPECT_EQ(presses, 3);
}

}  // namespace
}  // namespace engine
