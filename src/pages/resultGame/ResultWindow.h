#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/FrameClip.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"
#include "pages/ServerWait.h"
#include "pages/resultGame/ClearMonsterView.h"
#include "pages/resultGame/ResultRewards.h"
#include "pages/resultGame/ResultTextData.h"
#include "pages/resultGame/ResultViewText.h"

namespace engine {
class AnimationClock;
class Timer;
}  // namespace engine

// The screen that closes every game. It settles the game on the server in one chain, each step
// started from the answer of the one before: the high score, the top 100 after a new one, the coins,
// the experience and level, the day's mission count; then it arms its controls and writes the best
// clear count and sends the game's analytics event. Every step goes on when its write fails: the
// outbox keeps a write lost in transport for the server, and the screen says "serverConnectError"
// once armed when any write failed. After AmfConfig::WAIT_MS without an answer the screen stops
// waiting: the call in flight is ended and the rest of the chain is queued without waiting. Close or
// OK leads to the lobby, play again to the item screen; after a level-up the first close opens the
// reward page, which grants 1 diamond and then 5 lives, recorded as one operation of the outbox. Make
// it with std::make_shared.
class ResultWindow : public PageView {
public:
    enum class State { Hidden, Settling, Result, RewardWaiting, RewardDone };
    static constexpr int REWARD_LIVES = 5;

    // What the screen settles, taken from the play data and the start-item effects when it opens: the
    // steps still pending after the player has left use these, whatever the next game does.
    struct SettledGame {
        long long score = 0;
        long long coin = 0;
        long long clearCount = 0;
        bool clearBoss = false;
        int pet = 0;
        double xpRate = 0;
        std::string useItemData;
    };

    // The clock plays the loading clip; it outlives the screen. `makeTimer` gives the runtime's timers,
    // which measure the wait for the server.
    explicit ResultWindow(engine::AnimationClock& clips, MakeTimer makeTimer = {});
    ~ResultWindow() override;

    void init(std::function<void()> callback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    // Resets the play data for the next game and hides the screen; pending writes go on.
    void endEvent() override;

    State state() const { return state_; }

    // The chain
    void checkedHighScore(bool isNew);
    void loadedTop100Data();
    void checkedCoin(bool ok);
    void checkedXp(bool ok);
    void checkedDayCount(bool ok);
    void checkedDayCountError();
    void addedBonusCash(bool ok);
    void updateResultText();

    // Controls
    void closeAct();
    void btCloseAct();
    void startGameAct();
    void requestStoryAct();
    void viewLevelUp();
    void addedCash(bool ok);
    void rewardedSendLife(bool ok);

    std::function<void()> selectedCallBack;
    int preLevel = 0;
    long long bonusScore = 0;
    long long resultScore = 0;
    bool isHighScore = false;
    int myRanking = 0;
    long long resultCoin = 0;
    long long bonusCoin = 0;
    long long bonusLevelCoin = 0;
    long long resultXP = 0;
    long long bonusXP = 0;
    std::string petGoldBonus;
    std::string petXPBonus;
    bool isLevelup = false;
    double lastCoin = 0;
    long long nowClearData = 0;
    SettledGame settled;

    ResultTextData textData;
    std::shared_ptr<ResultViewText> infoViews;
    std::shared_ptr<engine::Container> monsterClearBase;
    std::unique_ptr<ClearMonsterView> monsterClearMap;

    std::shared_ptr<engine::Image> closeBt;
    std::shared_ptr<engine::FrameClip> loading;
    std::shared_ptr<engine::Image> storyBt;
    std::shared_ptr<engine::Button> btStart;  // play again
    std::shared_ptr<engine::Button> btOk;
    std::shared_ptr<engine::TextField> clearMonText;
    std::shared_ptr<engine::TextField> rankingText;
    std::shared_ptr<engine::TextField> rewardLevelUpText;
    std::shared_ptr<engine::TextField> rewardLevelUpSubText;
    std::shared_ptr<engine::TextField> storyText;

    double sx = 0;  // the panel's top-left corner
    double sy = 0;

private:
    void build();
    std::shared_ptr<engine::TextField> textField(const std::string& place, const std::string& font,
                                                 engine::HAlign align);
    void showLoading();
    void hideLoading();
    void armControls();
    void disarmControls();
    void hideButtons();
    void leave();
    // The wait for the server while the screen settles or grants the reward.
    void startWaiting();
    void stopWaiting();
    void gaveUpWaiting();
    void settlementFailed();
    // A step of the chain that runs only while this screen lives.
    template <typename... Args>
    std::function<void(Args...)> step(void (ResultWindow::*member)(Args...));
    // The best clear count and the analytics event: they carry their own copy of the game, since the
    // player may have left the screen, or started the next game, before they run.
    // `failed` runs when the write fails.
    static void checkMaxCount(const SettledGame& game, long long best, double coins, long long score,
                              std::function<void()> failed);
    static void savedData(const SettledGame& game, double coins, long long score);

    engine::AnimationClock& clips_;
    std::weak_ptr<engine::Container> _base;
    State state_ = State::Hidden;
    bool rewardFailed_ = false;
    bool settleFailed_ = false;
    bool gaveUp_ = false;       // the chain no longer waits for the server's answers
    bool askedGiveUp_ = false;  // the queue was asked to end the call in flight
    std::string reward_;        // the reward's operation in the outbox
    MakeTimer makeTimer_;
    std::shared_ptr<engine::Timer> waitTimer_;
    engine::ListenerId closeListener_ = 0;
    engine::ListenerId storyListener_ = 0;
};
