#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameAsset.h"
#include "engine/display/AnimationClock.h"
#include "engine/display/Button.h"
#include "engine/display/Container.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"
#include "engine/tween/TweenEngine.h"
#include "pages/LayoutEntry.h"
#include "utils/LateAnswers.h"

// Late answers. A server reply, a timer, a tween's end or a touch can arrive after the screen or game
// that asked for it has gone or moved on. Everything in the game guards them in one of two ways
// (utils/LateAnswers.h), and no callback of a touch or a button takes a bare `this`:
// - The object is gone: an object held by a std::shared_ptr (every screen, window and HUD piece, the
//   start sequence, a shop tab) gives its callbacks `weakSelf(this)`, and they do nothing once it has
//   expired: `[self = weakSelf(this)] { if (auto page = self.lock()) page->loaded(); }`.
// - The run is over: where something starts over while its object stays (an opening of a window, a
//   game's start, a wave change, one coin's flight, a load of the assets), a `RunGuard` member:
//   callbacks keep `run_.run()` and act only while it is `current()`; `next()` ends the run and begins
//   the next one, so an answer also tells one game from the next. The same guard, never started over,
//   serves where no weak self can: an object no std::shared_ptr holds (the start-up, the play models,
//   the message list, the game screen's touches) and callbacks made in a constructor (the game, the
//   lower buttons, the login).
//
// Base of the screens and windows: a texture table and a layout table filled by the screen's init,
// factories that build the named entries, and the two screen operations. Constructed hidden; a screen
// shows only through its startEvent. Make screens with std::make_shared.
class PageView : public engine::Container {
public:
    // The UI atlases are drawn at 1.5 times their on-screen size; the screens place them at this scale.
    static constexpr double UI_SCALE = 0.66667;

    PageView();

    std::map<std::string, GameAsset::Entry> textures;
    ViewData viewData;
    bool inited = false;
    std::vector<std::string> names;  // the entries the build makes, bottom first
    std::map<std::string, std::shared_ptr<engine::DisplayObject>> views;

    virtual void startEvent() {}
    virtual void endEvent() {}
    // On its layer and visible (it may still be sliding).
    bool shown() const { return visible() && parent() != nullptr; }

    // The factories add what they build on top of `parent` and return it.
    std::shared_ptr<engine::Image> getImage(const std::string& name, engine::Container& parent,
                                            double scale = 1, bool touchable = false);
    // As getImage, with the entry's pivot and rotation applied where it has them.
    std::shared_ptr<engine::Image> getImagePivot(const std::string& name, engine::Container& parent,
                                                 double scale = 1, bool touchable = false);
    // The picture of an entry whose texture the layout build fetched ("imageTexture"), at the entry's
    // place and scale: for the pictures a screen builds in between the parts it makes by hand.
    std::shared_ptr<engine::Image> getEntryImage(const std::string& name, engine::Container& parent,
                                                 bool touchable = false);
    static std::shared_ptr<engine::Image> getImageByData(std::shared_ptr<engine::SubTexture> texture,
                                                         const LayoutEntry& record, engine::Container& parent,
                                                         double scale = 1, bool touchable = false);
    // A clip at 24 frames per second on its first frame, stopped and on no animation clock. Null (and
    // nothing added) when the entry has no frames.
    std::shared_ptr<engine::FrameClip> getFrameClip(const std::string& name, engine::Container& parent,
                                                    double scale = 1, bool touchable = false);
    static std::shared_ptr<engine::FrameClip> getFrameClipByData(const GameAsset::FrameList& frames,
                                                                 const LayoutEntry& record,
                                                                 engine::Container& parent, double scale = 1,
                                                                 bool touchable = false);
    // A clip of an atlas's frames that plays once when started and then keeps its last frame: stopped
    // on its first frame, untouchable, on no parent and no animation clock. Null when there are no
    // frames of that prefix.
    static std::shared_ptr<engine::FrameClip> oneShotClip(const std::string& atlas, const std::string& prefix,
                                                          double fps);
    // Where a one-shot clip of the HUD rests once it has played: back on its first frame, or on its last.
    enum class OneShotEnd { Rewind, Hold };
    // The same clip at `scale`, hidden on top of `layer`, for one that each start puts on `clips`: at its
    // end it leaves the clock and hides, resting as `end` says. Null, and nothing added, when there are
    // no such frames.
    static std::shared_ptr<engine::FrameClip> oneShotClip(const std::string& atlas, const std::string& prefix,
                                                          double fps, double scale, engine::Container& layer,
                                                          engine::AnimationClock& clips, OneShotEnd end);

    // How a screen is built: its init fills `viewData` with the place of each part (pictures and
    // clips, the textures of the parts it builds itself, position records for its texts, numbers and
    // layers), lists the pictures bottom first in `names` and calls createLayout; it then builds the rest
    // in draw order from their records (getEntryImage, getScaleButton, parts::text). Places that follow
    // the stage are an offset in the table plus the computed top.
    //
    // Entries of a layout table. An atlas region placed at (x, y): "image" builds a picture, "mov" a clip
    // of the region's frames, "imageTexture" fetches the texture for a part the screen builds itself.
    static LayoutEntry picture(double x, double y, double scale, const std::string& atlas,
                               const std::string& region, const std::string& type = "image");
    // A position record for a text field's box; the colour where the record carries it.
    static LayoutEntry textBox(double x, double y, double width, double height, double size,
                               std::optional<engine::Color> color = {});

    // The scale button of an entry whose texture the layout build fetched, at the entry's place and
    // scale, named after the entry, on top of `parent`; `press` is how much it grows while pressed.
    std::shared_ptr<engine::Button> getScaleButton(const std::string& name, engine::Container& parent,
                                                   double press);

    // How a screen's layout build places its entries.
    struct BuildOptions {
        bool entryTouchable = true;  // pass each entry's own flag (false: every picture untouchable)
        bool pivots = false;         // images through getImagePivot
        // Where a name goes, when not into the build's container.
        std::function<engine::Container*(const std::string& name)> parentOf{};
    };
    // Fetches the texture or frames of every listed entry and builds its image or clip, in list order.
    void createLayout(engine::Container& parent, const BuildOptions& options);
    void createLayout(engine::Container& parent) { createLayout(parent, BuildOptions{}); }

    // The tween engine the screens slide with; set once by the root, and by tests.
    static void setTweens(engine::TweenEngine* tweens);
    static engine::TweenEngine& tweens();

    // Starts a slide of this screen (of itself or of one of its layers). A slide of this screen still
    // running is stopped first, so an old slide's completion never acts on a screen that opened again.
    engine::TweenHandle slide(const std::shared_ptr<engine::DisplayObject>& target,
                              const engine::TweenProps& props, engine::TweenOptions options);
    void stopSlide();
    bool sliding() const { return slide_.active(); }

    // The side windows' way in and out: down from above the stage to y 0 (quartic ease-out), and back
    // up (quartic ease-in), after which the window is hidden and taken off its layer. `done` runs at the
    // end of the slide (before the window is taken away).
    static constexpr std::int64_t SLIDE_MS = 300;
    void dropIn(std::int64_t delayMs = 0, std::function<void()> done = {});
    void riseOut(std::function<void()> done = {});
    // Slides the window to y and then hides and detaches it.
    void slideAway(double y, std::int64_t durationMs, engine::Ease ease, std::function<void()> done = {});

    // The page of the full-height screens, FULL_PAGE_HEIGHT units centred on the stage: its top, rounded
    // down.
    static constexpr double FULL_PAGE_HEIGHT = 640;
    static double fullPageTop();
    // The window centring rule: the top-left corner of a wd by ht window on the stage.
    static double centreX(double wd);
    static double centreY(double ht);
    // Where a side window waits above the stage: far enough up that none of it shows on a tall stage.
    static double hiddenY();
    // Sizes a dimmer picture placed at (-1, -1) to reach one unit past the stage's right and bottom edges.
    static void coverStage(engine::DisplayObject& dimmer);

private:
    engine::TweenHandle slide_;
};
