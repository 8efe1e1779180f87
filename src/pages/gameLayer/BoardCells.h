#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/GameServices.h"
#include "engine/display/AnimationClock.h"
#include "engine/display/Container.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"

// What the board draws on the game screen: the 80 cell holders, each with an item's glow, the block
// image and the life gauge, and the clips that play above the HUD, a pop per holder and an effect per
// item kind. The cell operations of the screen land here; their index names one of the board's 80 cell
// sprites, not a cell.
class BoardCells {
public:
    // A cell holder as the board's sprite moves it.
    class Holder : public engine::Container, public SlotHolder {
    public:
        double x() const override { return engine::Container::x(); }
        double y() const override { return engine::Container::y(); }
        void setPosition(double x, double y) override { engine::Container::setPosition(x, y); }
    };
    // A cell's block image, drawn about its centre so that a resize keeps it on the cell.
    class Block : public engine::Image, public SlotBlockImage {
    public:
        using engine::Image::Image;
        void setSize(double width, double height) override;
        // A new picture, centred, at the size it had.
        void show(std::shared_ptr<engine::SubTexture> texture);
    };

    static constexpr int CELLS = 80;
    static constexpr int ITEM_KINDS = 8;
    static constexpr int FIREBALL = 5;

    // holders: the cell layer at the board origin; pops and items: the layers of the two clip sets.
    BoardCells(engine::Container& holders, engine::Container& pops, engine::Container& items,
               engine::AnimationClock& clips);

    SlotHolder& getImage(int slot);
    SlotBlockImage& getBlock(int slot);
    void changeImage(int slot, int frame, const std::string& kind, bool visible);
    void setGuges(int slot, double ratio);
    void changeConnectedView(int slot, int frame);
    void changDarkBlock(int slot, int frame);
    void changeLightBlock(int slot, int frame);
    void changThunderBlock(int slot, int frame);
    void viewEffect(int slot, double x, double y);
    void viewItemEffect(int kind, double x, double y);

    // The end of a game: the fireball stops where it flies, and every clip made here stops, rewound and
    // hidden.
    void stopFireball();
    void stopClips();

    std::vector<std::shared_ptr<Holder>> imgs;
    std::vector<std::shared_ptr<engine::FrameClip>> effClips;  // the glow of each holder
    std::vector<std::shared_ptr<Block>> blockImgs;
    std::vector<std::shared_ptr<engine::Image>> gauges;       // the life gauge of each holder
    std::vector<std::shared_ptr<engine::FrameClip>> effects;  // the pop of each holder's cleared block
    // The effect of each item kind: A to E, the row-clear item's fireball, the two shields.
    std::array<std::shared_ptr<engine::FrameClip>, ITEM_KINDS> itemEffects{};

    // The current pet, taken at each game start: it picks the pictures of the items and the pet block.
    int nowMonsterIndex = 0;
    std::array<int, 5> magicImtemIndex{};  // the pet's weapon levels of A to E, 0 for none

private:
    std::shared_ptr<engine::FrameClip> joined(std::shared_ptr<engine::FrameClip> clip);
    void play(const std::shared_ptr<engine::FrameClip>& clip);
    void show(int slot, const std::string& region);

    engine::AnimationClock& clips_;
    std::vector<std::shared_ptr<engine::FrameClip>> made_;  // every clip above, as it was made
};
