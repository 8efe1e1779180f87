#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Image.h"
#include "utils/LateAnswers.h"

// The start of every game on the game screen. The pet's picture drops in; the chosen start items are
// paid in coins and one life is spent on the server; the picture holds a second, then shrinks onto the
// pet icon as the clock starts. Each game is a run of its own, from begin to end: once its game has
// ended, a run's late steps and answers do nothing on the screen, though its items and its life are
// still charged. Make it with std::make_shared.
class StartSequence : public std::enable_shared_from_this<StartSequence> {
public:
    // Each pet's picture stands centred at its own x.
    static constexpr std::array<double, 7> PET_X = {134, 90, 114, 121, 109, 128, 83};

    // clockStarts: the clock counts from now and the boss view greets.
    StartSequence(std::shared_ptr<engine::Image> picture, std::shared_ptr<engine::Image> backdrop,
                  double boardTop, std::function<void()> clockStarts);

    // A new game with the pet (0 to 6) at its level.
    void begin(int pet, int level);
    // The end of the game: a start cut short is still charged, without a word on the screen, and its
    // pictures stop where they are.
    void end();
    // From begin to the next end.
    bool gameRuns() const;

    // The picture of the start by pet (0 to 6) and pet level.
    static std::string startPicture(int pet, int level);

private:
    struct Run {
        bool paid = false;
        RunGuard::Run game;  // current from its begin to the next begin or end
    };
    using RunRef = std::shared_ptr<Run>;

    static bool current(const RunRef& run) { return run->game.current(); }
    void dropped(const RunRef& run);
    // The run's coins, then its life, once; false, with nothing charged, when the coins do not suffice.
    bool charge(const RunRef& run);
    void lifeSpent(const RunRef& run, bool ok);
    void shrink(const RunRef& run);
    void startClock(const RunRef& run);
    // An alert whose OK ends the run's game, if it still runs then.
    void endGameAfter(const RunRef& run, const std::string& alert);

    std::shared_ptr<engine::Image> picture_;
    std::shared_ptr<engine::Image> backdrop_;
    double boardTop_;
    std::function<void()> clockStarts_;
    RunRef run_;
    RunGuard games_;
};
