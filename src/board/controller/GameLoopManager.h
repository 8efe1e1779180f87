#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/controller/GameLoopUnit.h"

// The per-frame scheduler of a game. Units run from the last registered to the first. A frame walks
// the units registered when it began: a unit that leaves during the frame is not called any more in
// it, and a unit that joins during the frame first runs in the next one, so changes made by loop()
// calls never make another unit miss its call or run twice. A unit that stops or pauses the loop ends
// the frame.
class GameLoopManager {
public:
    static constexpr const char* PLAY = "play";
    static constexpr const char* PAUSE = "pause";
    static constexpr const char* STOPED = "stoped";

    static GameLoopManager& _ins();
    static void destroy();

    void init();
    void playGame();
    void pause();
    void resume();
    void stopPlay();
    void addUnit(GameLoopUnit* unit);
    void removeUnit(GameLoopUnit* unit);

    // The runtime's per-frame event; does something only while subscribed (state "play").
    void frame();

    bool hasUnit(const GameLoopUnit* unit) const;
    size_t unitCount() const { return targets.size(); }
    const std::vector<GameLoopUnit*>& units() const { return targets; }
    bool subscribed() const { return subscribed_; }

    std::string isPlay = STOPED;

private:
    struct Entry {
        GameLoopUnit* unit;
        std::uint64_t stamp;
    };
    bool stillRegistered(const Entry& e) const;

    std::vector<GameLoopUnit*> targets;
    std::vector<std::uint64_t> stamps_;  // registration stamp of targets[i]
    std::uint64_t nextStamp_ = 1;
    std::uint64_t removals_ = 0;  // units that left, so a frame knows whether its snapshot still holds
    bool subscribed_ = false;
};
