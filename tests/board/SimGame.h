#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimWorld.h"
#include "utils/Random.h"

// A whole seeded game, frame by frame, driven by a simple player, with every invariant of the board
// checked after every frame and every turn. The first broken invariant stops the game and is kept in
// `failure` with the frame, the turn and the grid.
class SimGame {
public:
    enum class Bot { Idle, Greedy, Random, Miser, ItemFirst, BossHunter, Cautious };

    struct Setup {
        std::uint64_t rulesSeed = 1;
        std::uint64_t cosmeticSeed = 1;
        std::uint64_t botSeed = 1;
        int pet = 0;
        int petLevel = 1;
        int lvtime = 0;
        int lvflower = 0;
        std::array<bool, 7> items{};
        int startFrame = 30;  // the clock starts in the gap after this frame
        Bot bot = Bot::Greedy;
        int tapEvery = 6;
        bool buyExtension = false;
        int timeOverWindowFrames = 0;              // the loop runs on this long after time over
        std::function<void(SimGame&)> onStart;     // after the new board, before the clock
        std::function<bool(SimGame&)> script;      // in each gap; true: it tapped (the bot waits)
        std::function<void(SimGame&)> afterFrame;  // after each frame's checks
        bool checks = true;                        // off: the rules and the player alone, for timing them
    };

    // One resolved removal.
    struct Turn {
        std::int64_t frame = 0;
        int x = 0, y = 0;
        std::string removeType;
        int cells = 0;
        BlockViewData::TurnReport report;
        double d = 0;
        double comboBefore = 0, comboAfter = 0;
        bool fireBefore = false, fireAfter = false;
    };

    struct Summary {
        double score = 0, coin = 0, clearCount = 0, clearLineNum = 0;
        bool clearBoss = false;
        int turns = 0, misses = 0, shieldsLeft = 0, waveChanges = 0;
        std::int64_t frames = 0;
        std::uint64_t gridHash = 0, logHash = 0, ruleHash = 0;
        std::string str() const;
    };

    explicit SimGame(Setup setup);

    // Plays to time over (declining the extension unless asked) and ends the game.
    Summary run(std::int64_t maxFrames = 20000);

    // Starts the game without playing (for scenarios that drive frames themselves).
    void begin();
    // One frame, its checks, then the gap: the script or the bot.
    void step();
    void finish();
    // From the end of this gap the loop is paused for this many frames, as the pause overlay does; the
    // player's taps and frames counted for its cadence wait with it.
    void requestPause(int frames) { pauseRequest_ = frames; }
    bool paused() const { return pausedLeft_ > 0; }

    // A tap as a player makes it, with the no-op checks for taps that must change nothing.
    void tap(int x, int y);
    // The largest group or item the board's own search finds, ties to the lowest cell index.
    enum class Aim { Size, Boss, AnyMonster };
    std::optional<std::pair<int, int>> greedyChoice(bool itemsFirst, bool allowMiss, Aim aim);
    std::optional<std::pair<int, int>> miserChoice();

    SimWorld& world() { return *world_; }
    const std::vector<Turn>& turns() const { return turns_; }
    std::string failure;
    Summary summary;
    int taps = 0;
    int misses = 0;
    std::vector<std::string> tapLog;  // what each accepted tap on a block did
    bool over = false;

private:
    void check(const char* when);
    std::string invariants(bool afterTurn, bool checkAll);
    std::string colourDraws();
    void fail(const std::string& what, const char* when);
    void botTap();
    int runSum(const std::vector<BlockPos>& cleared, bool bossOnly) const;

    Setup setup_;
    std::unique_ptr<SimWorld> world_;
    Random botRandom_;
    std::vector<Turn> turns_;
    Turn pending_;
    std::int64_t colourDraws_ = 56;
    std::uint64_t ruleHash_ = 1469598103934665603ull;
    int lastShifts_ = 0;
    int timeOversSeen_ = 0;
    std::int64_t lastTapFrame_ = -1000;
    std::int64_t activeFrames_ = 0;  // frames the loop played, the player's clock
    int pauseRequest_ = 0;
    int windowLeft_ = 0;
    std::int64_t clockCallsSeen_ = 0;
    double pointsSum_ = 0;
    size_t pointsCounted_ = 0;
    int pausedLeft_ = 0;
    std::vector<GameLoopUnit*> registeredBefore_;
    std::array<double, 80> moveStartY_{};
};
