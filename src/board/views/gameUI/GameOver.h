#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/controller/GameLoopUnit.h"
#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "engine/display/Image.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

// The window that drops over the game when the clock runs out. The first time in a game it offers 15
// more seconds for 5 diamonds with a 5-second countdown, later times it only says goodbye with a
// 3-second one; when it has left it answers the seconds bought, 0 or 15. Its countdown counts frames
// of the game loop.
class GameOver : public PageView, public GameLoopUnit {
public:
    using Callback = std::function<void(double seconds)>;

    static constexpr double PANEL_WIDTH = 440;
    static constexpr double PANEL_HEIGHT = 511;
    static constexpr double PARKED_Y = -520;
    static constexpr std::int64_t SLIDE_MS = 500;
    static constexpr int OFFER_FRAMES = 300;
    static constexpr int FAREWELL_FRAMES = 180;
    static constexpr double PRICE = 5;
    static constexpr double SECONDS = 15;

    ~GameOver() override;

    // Once, with the answer's receiver and the layer the window shows in.
    void init(Callback callback, const std::shared_ptr<engine::Container>& container);
    void startEvent() override;
    void endEvent() override;
    void loop() override;
    // Its game ended another way: the window goes at once, and nothing it was doing answers any more.
    void abort();

    // The score with the level bonus the result screen will add to it.
    static long long settledScore(long long score, int level);
    static std::string scoreText(long long best, long long now);
    // The countdown's digit after `counted` frames of `frames`.
    static int secondsLeft(int frames, int counted);

    bool open() const { return visible() && parent() != nullptr; }
    bool closeArmed() const { return closeArmed_; }
    bool buyArmed() const { return buyArmed_; }
    bool paying() const { return paying_; }
    engine::Image& control(const std::string& name) const;

    int checkTime = OFFER_FRAMES;
    int endCount = 0;
    double lastAddTime = 0;
    bool isStart = false;

    std::shared_ptr<engine::Container> panel;
    std::shared_ptr<CommaNumUIPinkUnit> countDigit;
    std::shared_ptr<engine::TextField> infoText;
    std::shared_ptr<engine::TextField> infoScore;
    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Image> badge;

private:
    void arm(bool on);
    void closeTouched();
    void buyTouched();
    void paid(const RunGuard::Run& run, bool ok, bool atOnce);
    void leave();

    Callback callback_;
    std::weak_ptr<engine::Container> base_;
    double endingY_ = 0;
    double panelY_ = 0;
    // Every opening and every abort starts a new run; what an earlier run started answers nothing.
    RunGuard run_;
    bool closeArmed_ = false;
    bool buyArmed_ = false;
    bool paying_ = false;
};
