#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/TextField.h"

struct RemainTime;

// The lives on the lobby: five icons and a label, and the one place where lives regenerate. Each redraw
// first credits the whole 15-minute steps that have passed; while the lobby shows fewer than five
// lives it counts down to the next one and credits it when the countdown runs out. Make it with
// std::make_shared: the game clock's countdown holds it weakly.
class LifeManager : public std::enable_shared_from_this<LifeManager> {
public:
    static constexpr int FULL = 5;

    LifeManager(std::vector<std::shared_ptr<engine::Image>> icons, std::shared_ptr<engine::TextField> label);

    void updateLifeView();
    // Redraws, then counts down while lives are due.
    void viewOn();
    void viewOff();
    // The count of the last redraw, the regeneration credited.
    int getLifeNum() const { return static_cast<int>(lifeNum); }
    // A game may start: a life to spend, or an unlimited-lives item still running.
    bool mayPlay() const;
    bool counting() const { return counting_; }

    void updateEnergyTime(const RemainTime& t);

    // The countdown as the label shows it: three blanks, the minutes and the seconds in two digits.
    static std::string countdownText(const RemainTime& t);

    // Copies of the record at the last redraw.
    double lifeNum = FULL;
    std::string lifeItem = "0";
    double lifeTime = 0;

private:
    void savedLife(bool ok);
    void startCountdown();
    void stopCountdown();

    std::vector<std::shared_ptr<engine::Image>> icons_;
    std::shared_ptr<engine::TextField> label_;
    bool on_ = false;
    bool counting_ = false;
};
