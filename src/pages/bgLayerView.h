#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Container.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"
#include "engine/runtime/SubscriptionList.h"

namespace engine {
class AnimationClock;
class Runtime;
}  // namespace engine

// What lies on the background layer: while start-up waits, the darkened menu background with a small
// loading animation; then the title (the heroine sliding in, a pet rising beside her, petals falling)
// until the player touches; after that the plain menu background behind the lobby, taken away while a
// game is played. Sends the start page view. Make it with create().
class bgLayerView : public engine::Container {
public:
    inline static const std::string ON = "on";
    inline static const std::string OFF = "off";
    static constexpr int FLOWER_NUM = 21;
    static constexpr double TITLE_HEIGHT = 662;
    static constexpr double bgMirelStratX = (480 - 460) / 2;
    static constexpr double monX = bgMirelStratX + 240;

    // Builds the view, picks the pet, attaches it to the layer (setBg ON) and sends the start page view.
    // The runtime gives the per-frame event and the manufacturer; the clock plays the loading animation.
    static std::shared_ptr<bgLayerView> create(const std::shared_ptr<engine::Container>& layer,
                                               std::function<void()> startCallback, engine::Runtime& runtime,
                                               engine::AnimationClock& clips);
    ~bgLayerView() override;

    void onLoadingView();
    void offLoadingView();
    void setOnMirel();
    void setOffMirel();
    void setBg(const std::string& mode);

    std::shared_ptr<engine::Image> bgImage;
    std::shared_ptr<engine::Image> bgDark;
    std::shared_ptr<engine::FrameClip> loadingView;
    std::shared_ptr<engine::Container> flowerBase;
    std::vector<std::shared_ptr<engine::Image>> flowers;
    std::vector<double> flowerSpeed;
    std::shared_ptr<engine::Image> bgMirel;  // null once the title has left
    std::shared_ptr<engine::Image> bgMon;
    int petIndex = 0;
    double titleTop = 0;
    double monY = 0;
    int loopDelayCount = 0;
    // The title has started to leave; the start callback has run, or runs when the slide ends.
    bool leaving = false;
    bool petalsFalling() const { return frames_.active(); }

    bgLayerView(std::function<void()> startCallback, engine::Runtime& runtime, engine::AnimationClock& clips);

private:
    void build();
    // The backgrounds reach the stage's bottom edge on any stage height.
    void coverStage();
    void flowerFrame();
    void clearMirel();

    std::weak_ptr<engine::Container> layer_;
    std::function<void()> startCallback_;
    engine::Runtime& runtime_;
    engine::AnimationClock& clips_;
    engine::Subscription frames_;
    engine::Subscription resized_;
    double bgHeight_ = 0;  // the menu background's own height
};
