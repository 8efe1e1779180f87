#include "pages/bgLayerView.h"

#include <cstdio>

#include "data/Config.h"
#include "data/GameAsset.h"
#include "engine/display/AnimationClock.h"
#include "engine/runtime/Runtime.h"
#include "pages/PageView.h"
#include "utils/Random.h"

namespace {

constexpr double LOADING_X = 149;
constexpr double LOADING_FPS = 5;
constexpr double PETAL_PIVOT = 50;
constexpr double PETAL_BOTTOM = 900;
constexpr int PETAL_SHOW_FRAME = 10;

// The result serves as both the size and the fall speed of a petal, so larger petals fall faster.
// A draw of 0.5 gives 0.6 + 0.2 = 0.8.
double petalScale() {
    return 0.6 + Random::cosmetic().next() * 0.4;
}

}  // namespace

std::shared_ptr<bgLayerView> bgLayerView::create(const std::shared_ptr<engine::Container>& layer,
                                                 std::function<void()> startCallback,
                                                 engine::Runtime& runtime, engine::AnimationClock& clips) {
    auto view = std::make_shared<bgLayerView>(std::move(startCallback), runtime, clips);
    view->layer_ = layer;
    view->build();
    // Start-up fits the stage first on a resize: Config holds the new height here.
    view->resized_ = runtime.onResize([raw = view.get()](int, int) { raw->coverStage(); });
    // setBg calls shared_from_this, which needs a shared_ptr that already owns the view. That is
    // why this happens here and not in the constructor.
    view->setBg(ON);
    const std::string maker = runtime.manufacturer();
    // A manufacturer text with neither word sends no page view.
    if (maker.find("iOS") != std::string::npos) {
        Config::_ins().sendPage("/ios/start");
    } else if (maker.find("Android") != std::string::npos) {
        Config::_ins().sendPage("/android/start");
    }
    return view;
}

bgLayerView::bgLayerView(std::function<void()> startCallback, engine::Runtime& runtime,
                         engine::AnimationClock& clips)
    : startCallback_(std::move(startCallback)), runtime_(runtime), clips_(clips) {}

bgLayerView::~bgLayerView() {
    // The clock may still hold the clip if offLoadingView was not called after onLoadingView.
    if (loadingView) clips_.remove(loadingView.get());
}

void bgLayerView::build() {
    GameAsset& assets = GameAsset::_ins();
    const double stageHeight = Config::mStageHeight;
    // On a stage 800 high the title starts at (800 - 662) / 2 = 69, and the pet comes to rest at
    // 69 + 286 = 355.
    titleTop = (stageHeight - TITLE_HEIGHT) / 2;
    monY = titleTop + 286;

    bgImage = std::make_shared<engine::Image>(assets.getTextureFromAtlas(GameAsset::BG0, "bgMain"));
    bgImage->setBlendMode(engine::BlendMode::None);
    bgImage->setTouchable(false);
    // Read while the picture still has its own scale of 1. coverStage divides by this height
    // later, so it must be stored before the first call.
    bgHeight_ = bgImage->height();
    addChild(bgImage);

    bgDark = std::make_shared<engine::Image>(assets.getTextureFromAtlas(GameAsset::ATLAS_UI, "bgStart"));
    bgDark->setPosition(-1, -1);
    bgDark->setAlpha(0.6);
    bgDark->setTouchable(false);
    addChild(bgDark);
    coverStage();

    const auto frames = assets.getMovieTexturesFromAtlas(GameAsset::BG, "LoadingMc");
    // Without frames loadingView stays null, and onLoadingView and offLoadingView return at once.
    if (!frames->empty()) {
        loadingView = std::make_shared<engine::FrameClip>(*frames, LOADING_FPS);
        loadingView->setLoop(true);
        loadingView->setPosition(LOADING_X, stageHeight - 40);
        loadingView->setScale(PageView::UI_SCALE);
        loadingView->setTouchable(false);
        loadingView->setVisible(false);
        loadingView->stop();
        addChild(loadingView);
    }

    flowerBase = std::make_shared<engine::Container>();
    addChild(flowerBase);
    Random& random = Random::cosmetic();
    for (int i = 1; i <= FLOWER_NUM; ++i) {
        char name[8];
        // The petal names run from f01 to f21.
        std::snprintf(name, sizeof name, "f%02d", i);
        auto petal = std::make_shared<engine::Image>(assets.getTextureFromAtlas(GameAsset::ATLAS_GAME, name));
        petal->setVisible(false);
        petal->setPivotX(PETAL_PIVOT);
        petal->setPivotY(PETAL_PIVOT);
        petal->setX(random.next() * 480);
        petal->setY(random.next() * 800);
        const double scale = petalScale();
        petal->setScale(scale);
        flowerBase->addChild(petal);
        flowers.push_back(petal);
        // flowers and flowerSpeed share their index, so they must grow and be cleared together.
        flowerSpeed.push_back(scale);
    }

    bgMirel = std::make_shared<engine::Image>(assets.getTextureFromAtlas(GameAsset::BG, "mainLoading3"));
    bgMirel->setScale(0.64);
    bgMirel->setPosition(480, titleTop);
    bgMirel->setVisible(false);
    addChild(bgMirel);

    petIndex = random.pick(7);
    // The index is counted from 1 in the name and followed by a fixed 2: petIndex 4 gives
    // selmon52.
    const std::string pet = "selmon" + std::to_string(petIndex + 1) + "2";
    bgMon = std::make_shared<engine::Image>(assets.getTextureFromAtlas(GameAsset::ATLAS_SELECT_MONSTER, pet));
    bgMon->setScale(0.6);
    // The pet waits 20 below the stage's bottom edge until setOnMirel raises it to monY.
    bgMon->setPosition(monX, stageHeight + 20);
    addChild(bgMon);
}

void bgLayerView::coverStage() {
    // Taller stages than the picture get it scaled up evenly, so its bottom edge is never a black band.
    const double stageHeight = Config::mStageHeight;
    // A picture 800 high on a stage of 960 is scaled by 960 / 800 = 1.2. One that is tall enough,
    // or has no height, keeps scale 1, which also avoids dividing by zero.
    bgImage->setScale(bgHeight_ > 0 && bgHeight_ < stageHeight ? stageHeight / bgHeight_ : 1);
    PageView::coverStage(*bgDark);
}

void bgLayerView::onLoadingView() {
    if (!loadingView) return;
    loadingView->setVisible(true);
    loadingView->play();
    clips_.add(loadingView);
}

void bgLayerView::offLoadingView() {
    if (!loadingView) return;
    loadingView->setVisible(false);
    loadingView->stop();
    clips_.remove(loadingView.get());
}

void bgLayerView::setOnMirel() {
    if (!bgMirel || leaving) return;
    engine::TweenEngine& tweens = PageView::tweens();
    bgMirel->setX(480);
    bgMirel->setVisible(true);
    auto weak = weakSelf(this);
    tweens.to(bgMirel, {.x = bgMirelStratX},
              {.durationMs = 350, .delayMs = 300, .ease = engine::Ease::OutQuad, .onComplete = [weak] {
                   auto self = weak.lock();
                   if (!self || self->leaving) return;
                   self->loopDelayCount = 0;
                   self->frames_ = self->runtime_.onFrame([raw = self.get()] { raw->flowerFrame(); });
               }});
    tweens.to(bgMon, {.y = monY}, {.durationMs = 300, .delayMs = 250, .ease = engine::Ease::OutQuad});
}

// Counts frames from the end of the slide-in: up to frame 9 nothing shows, at frame 10 all petals
// appear, and from frame 11 on they move.
void bgLayerView::flowerFrame() {
    ++loopDelayCount;
    if (loopDelayCount == PETAL_SHOW_FRAME) {
        for (auto& petal : flowers)
            petal->setVisible(true);
    }
    if (loopDelayCount <= PETAL_SHOW_FRAME) return;
    Random& random = Random::cosmetic();
    for (std::size_t i = 0; i < flowers.size(); ++i) {
        engine::Image& petal = *flowers[i];
        const double speed = flowerSpeed[i];
        // A petal of speed 0.8 moves 0.8 down and 0.2 to the right in each frame.
        petal.setY(petal.y() + speed);
        petal.setRotation(petal.rotation() + 0.01);
        petal.setX(petal.x() + speed * 0.25);
        // A petal past the bottom limit starts again just above the stage with a new size and
        // speed. Its new x is shifted 100 to the left because it drifts about 225 to the right
        // over a fall of 900.
        if (petal.y() > PETAL_BOTTOM) {
            petal.setY(-(random.next() * 100));
            petal.setX(random.next() * 480 - 100);
            const double scale = petalScale();
            petal.setScale(scale);
            flowerSpeed[i] = scale;
        }
    }
}

void bgLayerView::setOffMirel() {
    if (leaving || !bgMirel) return;
    leaving = true;
    frames_.reset();
    engine::TweenEngine& tweens = PageView::tweens();
    // A slide-in still running is cut short where it is.
    tweens.killTweensOf(bgMirel);
    tweens.killTweensOf(bgMon);
    auto weak = weakSelf(this);
    tweens.to(bgMirel, {.x = -480}, {.durationMs = 300, .ease = engine::Ease::OutQuad, .onComplete = [weak] {
                                         if (auto self = weak.lock()) self->clearMirel();
                                     }});
    tweens.to(bgMon, {.x = -500}, {.durationMs = 300, .ease = engine::Ease::OutQuad});
    flowerBase->removeChildren();
    flowers.clear();
    flowerSpeed.clear();
}

// Lets go of the image before its texture is taken out of the atlas. The null bgMirel makes later
// calls of setOnMirel and setOffMirel return.
void bgLayerView::clearMirel() {
    if (!bgMirel) return;
    bgMirel->removeFromParent();
    bgMirel.reset();
    bgDark->setVisible(false);
    GameAsset::_ins().removeTextureFromAtlas("mainLoading3");
    // A copy of the callback is run, so the function object stays alive even if the call destroys
    // the view.
    if (auto start = startCallback_) start();
}

// Any mode other than ON counts as off. Once off the layer, the view lives only through the
// pointers that others hold to it.
void bgLayerView::setBg(const std::string& mode) {
    if (mode == ON) {
        bgImage->setVisible(true);
        if (auto layer = layer_.lock()) layer->addChild(shared_from_this());
    } else {
        bgImage->setVisible(false);
        removeFromParent();
    }
}
