#pragma once

#include <string>
#include <utility>

#include "board/controller/GameLoopUnit.h"
#include "data/GameServices.h"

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

    int index() const { return index_; }
    int frame() const { return frame_; }
    bool isBossPos() const { return isBossPos_; }
    int moveFrames() const { return moveFrames_; }

    SlotHolder* base = nullptr;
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

    int index_;
    std::string typeInternal_;
    int frame_ = 0;
    bool isBossPos_ = false;
    double speed_ = 0;
    double loopCount_ = 0;
    int moveFrames_ = 0;  // loop calls of the running or last move
};
