#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "board/controller/GameLoopUnit.h"
#include "board/data/CellCode.h"
#include "data/Config.h"
#include "data/GameServices.h"

class SlotGrid;

// One of the 80 cell sprite slots: bound for good to the game screen's holder of the same number,
// standing for a cell that changes as blocks rise and refill. It draws only through the game
// screen's cell operations and runs its own rise as a unit of the game loop.
class BlockImage : public GameLoopUnit {
public:
    struct Position {
        double x = 0;
        double y = 0;
        int ix = 0;
        int iy = 0;
    };

    static constexpr double OUT_Y = 800;  // where a cleared slot waits, below the board

    explicit BlockImage(int index);
    ~BlockImage() override;

    void setPos(int x, int y);
    void setPosOut(int x, int y, int k);
    void movePos(int x, int y, double speed);
    void loop() override;

    void setType(const std::string& code);
    void setView(const std::string& code);
    void setEnergy(double value);
    void setBadView();
    void setViewUnconnected();
    void setViewConnected();
    void setLightView();
    void setDarkView();
    void changThunderBlock();
    void clear(bool pop = true);
    std::pair<double, double> getPosition() const;

    // Puts a moving slot at rest on its target at once (a new game).
    void stopMove();

    // From now on `grid` (null: none) knows this slot's cell and whether it is free.
    void trackIn(SlotGrid* grid);

    int index() const { return index_; }
    int frame() const { return frame_; }
    bool isBossPos() const { return isBossPos_; }
    int moveFrames() const { return moveFrames_; }

    SlotHolder* base = nullptr;
    // The cell and the code change only through setPos, movePos, setType and setView, which keep the
    // slot grid told.
    int PX = 0;
    int PY = 0;
    std::string type = "Z";
    double life = 0;
    double originLife = 0;
    bool isMoving = false;  // ready: the slot may be tapped
    bool isBlock = false;
    Position position;

    static bool isBossCell(int x, int y) { return (x == 3 || x == 4) && (y == 0 || y == 1); }

private:
    GameScreen& screen() const;
    bool isFree() const { return cellcode::isBlank(type); }
    // After the cell or the code changed: the grid moves the slot from where it was to where it is.
    void retrack(int oldX, int oldY, bool wasFree);

    SlotGrid* grid_ = nullptr;
    int index_;
    std::string typeInternal_;
    int frame_ = 0;
    bool isBossPos_ = false;
    double speed_ = 0;
    double loopCount_ = 0;
    int moveFrames_ = 0;  // loop calls of the running or last move
};

// Which slots stand on each cell with a code other than "Z", and which slots are free: the slot search
// takes the lowest such slot index at once instead of scanning all 80. Kept by the slots themselves.
class SlotGrid {
public:
    static constexpr int SLOTS = 128;  // slot indexes it can hold

    static bool onBoard(int x, int y) {
        return x >= 0 && x < Config::BLOCK_WIDTH_NUM && y >= 0 && y < Config::BLOCK_HEIGHT_NUM;
    }
    static bool holds(int slot) { return slot >= 0 && slot < SLOTS; }

    void add(int slot, int x, int y, bool free) { change(slot, x, y, free, true); }
    void remove(int slot, int x, int y, bool free) { change(slot, x, y, free, false); }

    // The lowest slot on an on-board cell, not free, for which accept(slot) holds; -1 when none.
    template <class Accept>
    int find(int x, int y, Accept&& accept) const {
        return lowest(cells_[static_cast<std::size_t>(y * Config::BLOCK_WIDTH_NUM + x)], accept);
    }
    int firstFree() const {
        return lowest(free_, [](int) { return true; });
    }

private:
    struct Mask {
        std::uint64_t word[2] = {0, 0};
        void set(int slot, bool on) {
            const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
            std::uint64_t& w = word[slot / 64];
            w = on ? w | bit : w & ~bit;
        }
    };
    template <class Accept>
    static int lowest(const Mask& m, Accept&& accept) {
        for (int w = 0; w < 2; ++w) {
            for (std::uint64_t bits = m.word[w]; bits != 0; bits &= bits - 1) {
                const int slot = 64 * w + std::countr_zero(bits);
                if (accept(slot)) return slot;
            }
        }
        return -1;
    }
    void change(int slot, int x, int y, bool free, bool on) {
        if (!holds(slot)) return;
        if (free) {
            free_.set(slot, on);
        } else if (onBoard(x, y)) {
            cells_[static_cast<std::size_t>(y * Config::BLOCK_WIDTH_NUM + x)].set(slot, on);
        }
    }

    std::array<Mask, Config::BLOCK_WIDTH_NUM * Config::BLOCK_HEIGHT_NUM> cells_{};
    Mask free_;
};
