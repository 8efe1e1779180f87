#include "pages/resultGame/ClearMonsterView.h"

#include <algorithm>
#include <cstdio>

#include "data/GameAsset.h"
#include "pages/ScreenParts.h"

namespace {

// Three rows of 6, 7 and 6 slots; the boss slot ends the third.
constexpr std::array<int, 3> ROW_FIRST = {0, 6, 13};
constexpr std::array<int, 3> ROW_COUNT = {6, 7, 6};
// A slot is 138 * 0.5 = 69 units wide, so neighbours in a row overlap by 17, while the 72 between
// rows leaves a gap of 3.
constexpr double PITCH_X = 52;
constexpr double PITCH_Y = 72;
// Room above the first row for the smile mark, which stands 30 units above a slot's top.
constexpr double FIRST_BASE = 30 + ClearMonsterView::ART * ClearMonsterView::SLOT_SCALE;
constexpr double SMILE_LEFT = 20, SMILE_UP = 30;
constexpr double BEST_LEFT = 15, BEST_UP = 15;

std::string numbered(const char* format, int n) {
    char name[16];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

int rowOf(int i) {
    return i < ROW_FIRST[1] ? 0 : i < ROW_FIRST[2] ? 1 : 2;
}

}  // namespace

double ClearMonsterView::slotX(int i) {
    const int row = rowOf(i);
    const int column = i - ROW_FIRST[static_cast<std::size_t>(row)];
    // Centres each row on x = 0: six slots run from -130 to 130, seven from -156 to 156.
    return (column - (ROW_COUNT[static_cast<std::size_t>(row)] - 1) / 2.0) * PITCH_X;
}

double ClearMonsterView::slotY(int i) {
    return FIRST_BASE + rowOf(i) * PITCH_Y;
}

ClearMonsterView::ClearMonsterView(std::shared_ptr<engine::Container> base) : base_(std::move(base)) {
    for (int i = 0; i < SLOTS; ++i) {
        const auto k = static_cast<std::size_t>(i);
        monGOOD[k] = numbered("mon%02do", i + 1);
        good_[k] = parts::gameRegion(monGOOD[k]);
        if (i < BOSS_SLOT) {
            monBAD[k] = numbered("mon%02dx", i + 1);
            bad_[k] = parts::gameRegion(monBAD[k]);
        }
    }
    for (std::size_t loop = 0; loop < boss_.size(); ++loop)
        boss_[loop] = parts::gameRegion(levelBossOKName[loop]);

    for (int i = 0; i < SLOTS; ++i) {
        auto slot = std::make_shared<engine::Image>(good_[static_cast<std::size_t>(i)]);
        slot->setName("slot" + std::to_string(i));
        slot->setTouchable(false);
        slot->setPivotX(ART / 2);
        slot->setPivotY(ART);
        slot->setScale(SLOT_SCALE);
        slot->setPosition(slotX(i), slotY(i));
        base_->addChild(slot);
        slots[static_cast<std::size_t>(i)] = slot;
    }
    smileIcon = parts::picture(*base_, GameAsset::ATLAS_GAME, "popSmile", 0, 0, MARK_SCALE);
    bestIcon = parts::picture(*base_, GameAsset::ATLAS_GAME, "popBest", 0, 0, MARK_SCALE);
}

// Each count splits into a loop and a slot: 25 is loop 1, slot 6. With n = 5 and b = 10, slots 0
// to 4 show as beaten, 5 is enlarged and 11 to 18 are dimmed.
void ClearMonsterView::updateMonsterView(long long n, long long b) {
    n = std::max(n, 0LL);
    if (b <= 0) b = 1;
    // The stored best may be behind this game, so it is raised to n. From here a differing loop
    // means the best is ahead.
    b = std::max(b, n);
    const long long loopNow = n / SLOTS;
    const long long loopBest = b / SLOTS;
    const int now = static_cast<int>(n - SLOTS * loopNow);
    int best = static_cast<int>(b - SLOTS * loopBest);
    const bool sameLoop = loopNow == loopBest;
    // A best in a later loop has passed this whole map, so no slot is dimmed and the best mark is
    // hidden.
    if (!sameLoop) best = BOSS_SLOT;
    bestIcon->setVisible(sameLoop);

    for (int i = 0; i < SLOTS; ++i) {
        const auto k = static_cast<std::size_t>(i);
        engine::Image& slot = *slots[k];
        slot.setScale(i == now ? NOW_SCALE : SLOT_SCALE);
        if (i == BOSS_SLOT) {
            // The third loop and all later ones share the last boss picture.
            slot.setTexture(boss_[static_cast<std::size_t>(std::min(loopNow, 2LL))]);
        } else {
            slot.setTexture(i < now ? bad_[k] : good_[k]);
        }
        slot.setAlpha(i <= best ? 1 : DIM_ALPHA);
    }
    // The enlarged slot overlaps its neighbours, so it is drawn above them, below the marks.
    base_->setChildIndex(slots[static_cast<std::size_t>(now)].get(), SLOTS - 1);

    // The marks' corners are taken from the slots' ordinary size.
    const double half = ART * SLOT_SCALE / 2;
    const double tall = ART * SLOT_SCALE;
    // For slot 0 this gives x = -130 - 34.5 - 20 = -184.5 and y = 99 - 69 - 30 = 0, the
    // container's top edge.
    smileIcon->setPosition(slotX(now) - half - SMILE_LEFT, slotY(now) - tall - SMILE_UP);
    bestIcon->setPosition(slotX(best) - half - BEST_LEFT, slotY(best) - tall - BEST_UP);
    // When this game equals the best, both marks would fall on one slot, so the best mark takes
    // the smile's place.
    if (b == n) {
        smileIcon->setVisible(false);
        bestIcon->setPosition(smileIcon->x(), smileIcon->y());
    } else {
        smileIcon->setVisible(true);
    }
}
