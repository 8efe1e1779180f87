#include "board/views/gameUI/MagicSlot.h"

#include <algorithm>
#include <cmath>

#include "board/controller/GameLoopManager.h"
#include "data/GameAsset.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"

namespace {

constexpr double ICON_SIZE = 44;
constexpr double FLASH_SIZE = 66;
// The slots' pictures stand 4 units above the place the screen gives.
constexpr double ICON_TOP = -4;
// Indexed by slot, so the order must match the letters A to E.
const std::array<const char*, MagicSlot::SLOTS> ICONS = {"item1_3", "item2_1", "item3_1", "item4_1",
                                                         "item5_1"};

std::shared_ptr<engine::SubTexture> iconPicture(int slot) {
    return parts::gameRegion(ICONS[static_cast<size_t>(slot)]);
}

std::shared_ptr<engine::FrameClip> clip(const char* prefix, double size) {
    auto c = PageView::oneShotClip(GameAsset::ATLAS_GAME, prefix, 24);
    if (!c) return nullptr;
    c->setWidth(size);
    c->setHeight(size);
    return c;
}

}  // namespace

MagicSlot::MagicSlot(engine::Container& hud, double x, double y, engine::AnimationClock& clips)
    : clips_(clips) {
    for (int i = 0; i < SLOTS; ++i) {
        const double left = x + BLOCK_GAP * i, top = y + ICON_TOP;
        auto flash = clip("effLight", FLASH_SIZE);
        if (flash) {
            // The flash is 22 units larger than the icon (66 against 44), so 11 less on both axes
            // centres it on the icon.
            flash->setPosition(left - 11, top - 11);
            flash->setVisible(false);
            flash->setOnComplete([this, i] { endFlash(i); });
            hud.addChild(flash);
        }
        effImages[static_cast<size_t>(i)] = flash;

        auto icon = std::make_shared<engine::Image>(iconPicture(i));
        icon->setWidth(ICON_SIZE);
        icon->setHeight(ICON_SIZE);
        icon->setPosition(left, top);
        icon->setTouchable(false);
        hud.addChild(icon);
        baseImgs[static_cast<size_t>(i)] = icon;

        auto gauge = clip("perLight", ICON_SIZE);
        if (gauge) {
            gauge->setPosition(left, top);
            hud.addChild(gauge);
        }
        itemViews[static_cast<size_t>(i)] = gauge;
    }
}

// The game loop is handed this object's address, so the slot must leave before it dies.
MagicSlot::~MagicSlot() {
    GameLoopManager::_ins().removeUnit(this);
}

int MagicSlot::frame(int slot) const {
    const auto& gauge = itemViews[static_cast<size_t>(slot)];
    return gauge ? gauge->currentFrame() : 0;
}

// targetMoved holds 1 for a gauge still on its way to its target and 0 for one at rest.
bool MagicSlot::moving() const {
    return std::any_of(targetMoved.begin(), targetMoved.end(), [](int m) { return m != 0; });
}

void MagicSlot::setFrame(int slot, int frame) {
    if (const auto& gauge = itemViews[static_cast<size_t>(slot)])
        gauge->setCurrentFrame(std::clamp(frame, 0, FULL));
}

void MagicSlot::initView() {
    for (int i = 0; i < SLOTS; ++i) {
        endFlash(i);
        baseImgs[static_cast<size_t>(i)]->setTexture(iconPicture(i));
    }
    targetFrames.fill(0);
    targetMoved.fill(0);
    GameLoopManager::_ins().removeUnit(this);
}

void MagicSlot::updateView(const std::map<std::string, double>& fill) {
    for (int i = 0; i < SLOTS; ++i) {
        // Slot 0 looks up "A", slot 4 "E". A letter that is absent or given as -1 keeps its former
        // target and mark.
        auto it = fill.find(std::string(1, static_cast<char>('A' + i)));
        if (it == fill.end() || it->second == -1) continue;
        // Rounded down, so the last frame needs a full charge: 0.37 gives 7.4 and frame 7, 0.99
        // gives 19, 1 and above give 20.
        const int target = std::clamp(static_cast<int>(std::floor(it->second * FULL)), 0, FULL);
        targetFrames[static_cast<size_t>(i)] = target;
        targetMoved[static_cast<size_t>(i)] = frame(i) == target ? 0 : 1;
    }
    joinOrLeave();
}

void MagicSlot::joinOrLeave() {
    if (moving()) {
        GameLoopManager::_ins().addUnit(this);
    } else {
        GameLoopManager::_ins().removeUnit(this);
    }
}

void MagicSlot::loop() {
    for (int i = 0; i < SLOTS; ++i) {
        if (!targetMoved[static_cast<size_t>(i)]) continue;
        const int target = targetFrames[static_cast<size_t>(i)];
        // An empty target only ends the movement: the full flash empties the gauge.
        if (target == 0) {
            targetMoved[static_cast<size_t>(i)] = 0;
            continue;
        }
        // Gauges only climb here. From frame 5 to target 7 takes two calls, the second also
        // clearing the mark. A gauge standing above a target other than 0 keeps its mark and waits
        // until endFlash has put it back to 0.
        if (frame(i) < target) setFrame(i, frame(i) + 1);
        if (frame(i) == target) targetMoved[static_cast<size_t>(i)] = 0;
    }
    if (!moving()) GameLoopManager::_ins().removeUnit(this);
}

void MagicSlot::updateOnView(const std::string& letter) {
    // Anything but a single letter from A to E is dropped, which keeps the index below inside the
    // arrays.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'E') return;
    const int i = letter[0] - 'A';
    // The icon's full picture is its own region.
    baseImgs[static_cast<size_t>(i)]->setTexture(iconPicture(i));
    setFrame(i, FULL);
    if (const auto& flash = effImages[static_cast<size_t>(i)]) {
        flash->setVisible(true);
        flash->restart();
        clips_.add(flash);
    } else {
        // Without flash pictures there is no completion to wait for, so the gauge empties at once.
        endFlash(i);
    }
}

// Reached from the flash's completion, from initView and from updateOnView when there is no flash.
// The target stays untouched; initView clears it separately.
void MagicSlot::endFlash(int slot) {
    if (const auto& flash = effImages[static_cast<size_t>(slot)]) {
        flash->stop();
        flash->setVisible(false);
        clips_.remove(flash.get());
    }
    setFrame(slot, 0);
}
