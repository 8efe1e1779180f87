#include "pages/PageView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "data/Config.h"
#include "engine/DebugLog.h"
#include "utils/Round.h"

namespace {

constexpr double CLIP_FPS = 24;
constexpr double HIDDEN_Y = 810;  // above an 800-unit stage with room to spare

engine::TweenEngine*& tweenEngine() {
    static engine::TweenEngine* tweens = nullptr;
    return tweens;
}

void place(engine::DisplayObject& object, const LayoutEntry& entry, double scale, bool touchable) {
    object.setTouchable(touchable);
    object.setScale(scale);
    object.setPosition(entry.x, entry.y);
}

}  // namespace

PageView::PageView() {
    setVisible(false);
}

std::shared_ptr<engine::Image> PageView::getImage(const std::string& name, engine::Container& parent,
                                                  double scale, bool touchable) {
    // The tables are read with [], which adds an empty entry for a name they lack instead of
    // failing; createLayout has filled both before it calls this.
    auto image = std::make_shared<engine::Image>(textures[name].texture);
    place(*image, viewData[name], scale, touchable);
    parent.addChild(image);
    return image;
}

std::shared_ptr<engine::Image> PageView::getImagePivot(const std::string& name, engine::Container& parent,
                                                       double scale, bool touchable) {
    auto image = std::make_shared<engine::Image>(textures[name].texture);
    const LayoutEntry& entry = viewData[name];
    if (entry.pivotX) image->setPivotX(*entry.pivotX);
    if (entry.pivotY) image->setPivotY(*entry.pivotY);
    // The table holds degrees and the engine takes radians: 90 becomes about 1.571.
    if (entry.rotation) image->setRotation(*entry.rotation * std::numbers::pi / 180);
    place(*image, entry, scale, touchable);
    parent.addChild(image);
    return image;
}

std::shared_ptr<engine::Image> PageView::getEntryImage(const std::string& name, engine::Container& parent,
                                                       bool touchable) {
    return getImage(name, parent, viewData[name].scale, touchable);
}

std::shared_ptr<engine::Image> PageView::getImageByData(std::shared_ptr<engine::SubTexture> texture,
                                                        const LayoutEntry& record, engine::Container& parent,
                                                        double scale, bool touchable) {
    auto image = std::make_shared<engine::Image>(std::move(texture));
    place(*image, record, scale, touchable);
    parent.addChild(image);
    return image;
}

std::shared_ptr<engine::FrameClip> PageView::getFrameClip(const std::string& name, engine::Container& parent,
                                                          double scale, bool touchable) {
    const auto& frames = textures[name].frames;
    // createLayout relies on the null result to leave such an entry out of views.
    if (!frames || frames->empty()) {
        engine::debugLog("layout entry %s has no frames; no clip built", name.c_str());
        return nullptr;
    }
    return getFrameClipByData(*frames, viewData[name], parent, scale, touchable);
}

std::shared_ptr<engine::FrameClip> PageView::getFrameClipByData(const GameAsset::FrameList& frames,
                                                                const LayoutEntry& record,
                                                                engine::Container& parent, double scale,
                                                                bool touchable) {
    if (frames.empty()) return nullptr;
    auto clip = std::make_shared<engine::FrameClip>(frames, CLIP_FPS);
    clip->stop();
    place(*clip, record, scale, touchable);
    parent.addChild(clip);
    return clip;
}

std::shared_ptr<engine::FrameClip> PageView::oneShotClip(const std::string& atlas, const std::string& prefix,
                                                         double fps) {
    const auto frames = GameAsset::_ins().getMovieTexturesFromAtlas(atlas, prefix);
    if (!frames || frames->empty()) return nullptr;
    auto clip = std::make_shared<engine::FrameClip>(*frames, fps);
    clip->setLoop(false);
    clip->stop();
    clip->setTouchable(false);
    return clip;
}

std::shared_ptr<engine::FrameClip> PageView::oneShotClip(const std::string& atlas, const std::string& prefix,
                                                         double fps, double scale, engine::Container& layer,
                                                         engine::AnimationClock& clips, OneShotEnd end) {
    auto clip = oneShotClip(atlas, prefix, fps);
    if (!clip) return nullptr;
    clip->setScale(scale);
    clip->setVisible(false);
    engine::FrameClip* raw = clip.get();
    clip->setOnComplete([&clips, raw, end] {
        if (end == OneShotEnd::Rewind) raw->stop();
        clips.remove(raw);
        raw->setVisible(false);
    });
    layer.addChild(clip);
    return clip;
}

LayoutEntry PageView::picture(double x, double y, double scale, const std::string& atlas,
                              const std::string& region, const std::string& type) {
    return {.x = x, .y = y, .scale = scale, .atlasName = atlas, .name = region, .type = type};
}

LayoutEntry PageView::textBox(double x, double y, double width, double height, double size,
                              std::optional<engine::Color> color) {
    LayoutEntry box{.x = x, .y = y, .width = width, .height = height, .size = size};
    if (color) box.color = color->rgb();
    return box;
}

std::shared_ptr<engine::Button> PageView::getScaleButton(const std::string& name, engine::Container& parent,
                                                         double press) {
    const LayoutEntry& entry = viewData[name];
    auto button = Config::getScaleButton(textures[name].texture, entry.x, entry.y, entry.scale, press);
    button->setName(name);
    parent.addChild(button);
    return button;
}

void PageView::createLayout(engine::Container& parent, const BuildOptions& options) {
    // Emptied so that each build fetches its textures afresh; the empty() checks below then only
    // spare a second fetch for a name listed twice.
    textures.clear();
    views.clear();
    auto& assets = GameAsset::_ins();
    for (const auto& name : names) {
        auto found = viewData.find(name);
        if (found == viewData.end()) {
            engine::debugLog("layout: %s is listed but has no entry", name.c_str());
            continue;
        }
        const LayoutEntry& entry = found->second;
        const bool picture = entry.type == "image" || entry.type == "imageTexture";
        if (picture && textures[name].empty())
            textures[name].texture = assets.getTextureFromAtlas(entry.atlasName, entry.name);
        if (entry.type == "mov" && textures[name].empty())
            textures[name].frames = assets.getMovieTexturesFromAtlas(entry.atlasName, entry.name);
        if (picture && !textures[name].texture)
            engine::debugLog("layout: %s names region %s, which %s lacks", name.c_str(), entry.name.c_str(),
                             entry.atlasName.c_str());

        // A parentOf that returns null, or none at all, sends the entry to the build's own
        // container.
        engine::Container* target = options.parentOf ? options.parentOf(name) : nullptr;
        engine::Container& into = target ? *target : parent;
        const bool touchable = options.entryTouchable && entry.touchable;
        // An "imageTexture" entry matches neither branch: its texture stays in textures for the
        // screen to use, and no picture is added.
        if (entry.type == "image") {
            views[name] = options.pivots ? getImagePivot(name, into, entry.scale, touchable)
                                         : getImage(name, into, entry.scale, touchable);
        } else if (entry.type == "mov") {
            if (auto clip = getFrameClip(name, into, entry.scale, touchable)) views[name] = clip;
        }
    }
}

void PageView::setTweens(engine::TweenEngine* tweens) {
    tweenEngine() = tweens;
}

engine::TweenEngine& PageView::tweens() {
    // Sliding before an engine is set is a programming error, so it throws here instead of
    // dereferencing null.
    if (!tweenEngine()) throw std::logic_error("PageView::tweens before setTweens");
    return *tweenEngine();
}

engine::TweenHandle PageView::slide(const std::shared_ptr<engine::DisplayObject>& target,
                                    const engine::TweenProps& props, engine::TweenOptions options) {
    stopSlide();
    slide_ = tweens().to(target, props, std::move(options));
    return slide_;
}

void PageView::stopSlide() {
    // The pointer is checked directly, not through tweens(), so stopping does not throw when no
    // engine is set.
    if (slide_.active() && tweenEngine()) tweenEngine()->kill(slide_);
    slide_ = {};
}

void PageView::dropIn(std::int64_t delayMs, std::function<void()> done) {
    // Moved up before the slide is made, so the window waits out its delay above the stage.
    setY(hiddenY());
    slide(shared_from_this(), {.y = 0},
          {.durationMs = SLIDE_MS,
           .delayMs = delayMs,
           .ease = engine::Ease::OutQuart,
           .onComplete = std::move(done)});
}

void PageView::riseOut(std::function<void()> done) {
    slideAway(hiddenY(), SLIDE_MS, engine::Ease::InQuart, std::move(done));
}

void PageView::slideAway(double y, std::int64_t durationMs, engine::Ease ease, std::function<void()> done) {
    auto self = weakSelf(this);
    slide(shared_from_this(), {.y = y},
          {.durationMs = durationMs, .ease = ease, .onComplete = [self, done = std::move(done)] {
               if (done) done();
               if (auto window = self.lock()) {
                   window->setVisible(false);
                   window->removeFromParent();
               }
           }});
}

double PageView::fullPageTop() {
    return std::floor((Config::mStageHeight - FULL_PAGE_HEIGHT) / 2);
}

double PageView::centreX(double wd) {
    // A 300-unit window gets x 90; one of 301 gives 89.5, which rounds up to 90 and keeps the
    // window on whole units.
    return roundHalfUp((480 - wd) / 2);
}

double PageView::centreY(double ht) {
    return roundHalfUp((Config::mStageHeight - ht) / 2);
}

double PageView::hiddenY() {
    // On an 800-unit stage both terms are 810, so the result is -810; a 960-unit stage gives -970.
    return -std::max(HIDDEN_Y, Config::mStageHeight + 10);
}

void PageView::coverStage(engine::DisplayObject& dimmer) {
    const double width = 480 + 1 - dimmer.x();
    const double height = Config::mStageHeight + 1 - dimmer.y();
    // Exactly so: a picture taller than the stage would reach down from a window parked above it.
    dimmer.setWidth(width);
    dimmer.setHeight(height);
}
