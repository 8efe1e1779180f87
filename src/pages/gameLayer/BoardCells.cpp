#include "pages/gameLayer/BoardCells.h"

#include <algorithm>

#include "board/views/gameUI/LifeGauge.h"
#include "data/Config.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "utils/Random.h"

using parts::image;

namespace {

constexpr double HOLDER_SIZE = 60;
constexpr double PET_BLOCK_SIZE = 62;
constexpr int PET_BLOCK_FRAME = 11;
constexpr int MONSTER_KINDS = 18;
constexpr double POP_SHIFT = 24;
constexpr double ITEM_SHIFT = 96.5;

bool validSlot(int slot) {
    return slot >= 0 && slot < BoardCells::CELLS;
}

bool basicFrame(int frame) {
    return frame >= 1 && frame <= 5;
}

std::string blockPicture(int frame) {
    return "block" + std::to_string(frame);
}

// The item block of frame 6 to 10 at a weapon level.
std::string itemPicture(int frame, int weaponLevel) {
    const int level = std::clamp(weaponLevel, 1, 3);
    switch (frame) {
        case 6:
            return "item1_3";
        case 10:
            return level == 1 ? "item5_1" : "item5_3";
        default:
            return "item" + std::to_string(frame - 5) + "_" + std::to_string(level);
    }
}

}  // namespace

void BoardCells::Block::setSize(double width, double height) {
    setWidth(width);
    setHeight(height);
}

void BoardCells::Block::show(std::shared_ptr<engine::SubTexture> texture) {
    if (!texture) return;
    const double w = width(), h = height();
    setTexture(std::move(texture));
    setPivotX(this->texture()->width() / 2);
    setPivotY(this->texture()->height() / 2);
    setSize(w, h);
}

BoardCells::BoardCells(engine::Container& holders, engine::Container& pops, engine::Container& items,
                       engine::AnimationClock& clips)
    : clips_(clips) {
    for (int i = 0; i < CELLS; ++i) {
        auto holder = std::make_shared<Holder>();
        holder->setTouchable(false);
        holder->Holder::setPosition(Config::GAP_X * (i % 8), Config::GAP_Y * (i / 8));
        holders.addChild(holder);
        imgs.push_back(holder);

        auto clip = PageView::oneShotClip(GameAsset::ATLAS_GAME, "effLight", 24);
        if (clip) {
            clip->setWidth(82);
            clip->setHeight(82);
            clip->setPosition(-11, -11);
            clip->setVisible(false);
            holder->addChild(clip);
        }
        effClips.push_back(joined(clip));

        const int basic = 1 + static_cast<int>(Random::cosmetic().next() * 5);
        auto block = std::make_shared<Block>(parts::gameRegion(blockPicture(basic)));
        block->setTouchable(false);
        if (block->texture()) {
            block->setPivotX(block->texture()->width() / 2);
            block->setPivotY(block->texture()->height() / 2);
            block->setSize(HOLDER_SIZE, HOLDER_SIZE);
        }
        block->setPosition(HOLDER_SIZE / 2, HOLDER_SIZE / 2);
        holder->addChild(block);
        blockImgs.push_back(block);

        auto gauge = image(parts::gameRegion(lifeGaugePicture(1)));
        gauge->setScale(0.35);
        gauge->setPosition(15, 52);
        holder->addChild(gauge);
        gauges.push_back(gauge);
    }

    for (int i = 0; i < CELLS; ++i)
        effects.push_back(joined(PageView::oneShotClip(GameAsset::ATLAS_GAME, "movieData2", 20, 2.0 / 3, pops,
                                                       clips_, PageView::OneShotEnd::Rewind)));
    const char* kinds[ITEM_KINDS] = {"item1Effect", "item2Effect", "item3Effect", "item4Effect",
                                     "item5Effect", "fireBall",    "shield00",    "shield00"};
    for (int k = 0; k < ITEM_KINDS; ++k) {
        const bool ball = k == FIREBALL;
        itemEffects[static_cast<size_t>(k)] =
            joined(PageView::oneShotClip(GameAsset::ATLAS_GAME0, kinds[k], ball ? 30 : 24, ball ? 1 : 1.4,
                                         items, clips_, PageView::OneShotEnd::Hold));
    }
}

std::shared_ptr<engine::FrameClip> BoardCells::joined(std::shared_ptr<engine::FrameClip> clip) {
    if (clip) made_.push_back(clip);
    return clip;
}

SlotHolder& BoardCells::getImage(int slot) {
    return *imgs.at(static_cast<size_t>(slot));
}

SlotBlockImage& BoardCells::getBlock(int slot) {
    return *blockImgs.at(static_cast<size_t>(slot));
}

void BoardCells::play(const std::shared_ptr<engine::FrameClip>& clip) {
    clip->play();
    clips_.add(clip);
}

void BoardCells::changeImage(int slot, int frame, const std::string& kind, bool visible) {
    if (!validSlot(slot)) return;
    Block& block = *blockImgs[static_cast<size_t>(slot)];
    const auto& glow = effClips[static_cast<size_t>(slot)];
    std::shared_ptr<engine::SubTexture> texture;
    if (kind == "block") {
        if (basicFrame(frame)) {
            texture = parts::gameRegion(blockPicture(frame));
        } else if (frame >= 6 && frame <= 10) {
            texture = parts::gameRegion(itemPicture(frame, magicImtemIndex[static_cast<size_t>(frame - 6)]));
        } else if (frame == PET_BLOCK_FRAME) {
            texture = parts::gameRegion("magicMon000" + std::to_string(nowMonsterIndex + 1));
        }
    } else if (frame >= 1 && frame <= MONSTER_KINDS) {
        texture = parts::gameRegion("e" + std::to_string(frame) + (kind == "emX" ? "_att" : ""));
    }
    const bool item = kind == "block" && frame >= 6;
    if (glow) {
        if (item) {
            // A glow that has run stays on its last frame while the item stays.
            glow->setVisible(true);
            play(glow);
        } else {
            glow->setVisible(false);
            glow->stop();
            clips_.remove(glow.get());
        }
    }
    block.show(texture);
    const double size = item && frame == PET_BLOCK_FRAME ? PET_BLOCK_SIZE : HOLDER_SIZE;
    block.setSize(size, size);
    block.setVisible(visible);
}

void BoardCells::setGuges(int slot, double ratio) {
    if (validSlot(slot)) showLifeGauge(*gauges[static_cast<size_t>(slot)], ratio);
}

void BoardCells::show(int slot, const std::string& region) {
    blockImgs[static_cast<size_t>(slot)]->show(parts::gameRegion(region));
}

void BoardCells::changeConnectedView(int slot, int frame) {
    if (validSlot(slot) && basicFrame(frame)) show(slot, blockPicture(frame));
}

void BoardCells::changeLightBlock(int slot, int frame) {
    if (validSlot(slot) && basicFrame(frame)) show(slot, blockPicture(frame) + "_light");
}

void BoardCells::changDarkBlock(int slot, int frame) {
    if (validSlot(slot) && basicFrame(frame)) show(slot, "drakBlock" + std::to_string(frame));
}

void BoardCells::changThunderBlock(int slot, int frame) {
    if (validSlot(slot) && basicFrame(frame)) show(slot, "block2_light");
}

void BoardCells::viewEffect(int slot, double x, double y) {
    if (!validSlot(slot)) return;
    const auto& pop = effects[static_cast<size_t>(slot)];
    if (!pop) return;
    pop->setPosition(x - POP_SHIFT, y - POP_SHIFT);
    pop->setVisible(true);
    pop->restart();
    clips_.add(pop);
}

void BoardCells::viewItemEffect(int kind, double x, double y) {
    if (kind < 0 || kind >= ITEM_KINDS) return;
    const auto& effect = itemEffects[static_cast<size_t>(kind)];
    if (!effect) return;
    if (kind == FIREBALL) {
        // y is the monster row the row-clear item swept; the ball crosses all of it.
        engine::TweenEngine& tweens = PageView::tweens();
        tweens.killTweensOf(effect);
        effect->setPosition(-100, Config::GAP_Y * y - 85 + 29.5);
        tweens.to(effect, {.x = 420}, {.durationMs = 400, .ease = engine::Ease::InOutQuad});
    } else {
        effect->setPosition(x - ITEM_SHIFT, y - ITEM_SHIFT);
    }
    effect->setVisible(true);
    effect->restart();
    clips_.add(effect);
}

void BoardCells::stopFireball() {
    if (const auto& ball = itemEffects[FIREBALL]) PageView::tweens().killTweensOf(ball);
}

void BoardCells::stopClips() {
    for (const auto& clip : made_) {
        clip->stop();
        clip->setVisible(false);
    }
}
