/*
 * Checks the loop's calling order, its three states, and what happens when units come and go
 * inside a frame. The units write to one shared string, so a log such as "CBA" records both who
 * was called and in what order. The manager is a single global instance, so the fixture
 * initialises it before a test and destroys it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/controller/GameLoopManager.h"

namespace {

struct Unit : GameLoopUnit {
    Unit(std::string n, std::string& log) : name(std::move(n)), log(log) {}
    void loop() override {
        log += name;
        // The name is logged before the callback runs, so a unit that removes itself or stops the
        // loop still shows up in that frame.
        if (onLoop) onLoop();
    }
    void pause() override { log += "p" + name; }
    void resume() override { log += "r" + name; }
    std::string name;
    std::string& log;
    std::function<void()> onLoop;
};

class GameLoopManagerTest : public ::testing::Test {
public:
    void SetUp() override { loop().init(); }
    void TearDown() override { GameLoopManager::destroy(); }
    GameLoopManager& loop() { return GameLoopManager::_ins(); }
    std::string log;
    // Declared after log, which the units hold by reference, so the string outlives them.
    Unit a{"A", log}, b{"B", log}, c{"C", log}, d{"D", log};
};

TEST_F(GameLoopManagerTest, LastRegisteredRunsFirstAndPauseGoesInOrder) {
    loop().addUnit(&a);
    loop().addUnit(&b);
    loop().addUnit(&c);
    // A second add of the same unit neither doubles nor moves it: the count stays 3 and the frame
    // logs "CBA", not "ACBA".
    loop().addUnit(&a);
    EXPECT_EQ(loop().unitCount(), 3u);
    loop().frame();
    EXPECT_EQ(log, "");  // not playing yet
    loop().playGame();
    loop().frame();
    EXPECT_EQ(log, "CBA");
    log.clear();
    loop().pause();
    EXPECT_EQ(log, "pApBpC");
    loop().frame();
    // playGame must not end a pause; the state stays PAUSE until resume.
    loop().playGame();
    EXPECT_EQ(loop().isPlay, GameLoopManager::PAUSE);
    log.clear();
    loop().resume();
    EXPECT_EQ(log, "rArBrC");
    EXPECT_EQ(loop().isPlay, GameLoopManager::PLAY);
}

TEST_F(GameLoopManagerTest, StateMachineIgnoresCallsInTheWrongState) {
    loop().addUnit(&a);
    loop().pause();
    loop().resume();
    EXPECT_EQ(log, "");
    EXPECT_EQ(loop().isPlay, GameLoopManager::STOPED);
    loop().playGame();
    loop().pause();
    log.clear();
    // Stopping from a pause sends the units no resume call, so the log stays empty.
    loop().stopPlay();
    EXPECT_EQ(log, "");
    EXPECT_EQ(loop().isPlay, GameLoopManager::STOPED);
    loop().frame();
    EXPECT_EQ(log, "");
    EXPECT_TRUE(loop().hasUnit(&a));  // units stay registered across a stop
    // b was never added, so removing it leaves the count at 1.
    loop().removeUnit(&b);
    EXPECT_EQ(loop().unitCount(), 1u);
}

TEST_F(GameLoopManagerTest, ChangesDuringAFrameSkipAndRepeatNothing) {
    struct Case {
        const char* what;
        std::function<void(GameLoopManagerTest&)> arrange;
        // Log of the frame in which the change happens; second is the log of the next frame, with
        // the callbacks off.
        const char* first;
        const char* second;
    } cases[] = {
        {"unit leaves in its own loop",
         [](GameLoopManagerTest& t) { t.c.onLoop = [&t] { t.loop().removeUnit(&t.c); }; }, "CBA", "BA"},
        {"unit removes one above it",
         [](GameLoopManagerTest& t) { t.b.onLoop = [&t] { t.loop().removeUnit(&t.c); }; }, "CBA", "BA"},
        {"unit removes one below it",
         [](GameLoopManagerTest& t) { t.c.onLoop = [&t] { t.loop().removeUnit(&t.a); }; }, "CB", "CB"},
        {"unit adds another: it runs from the next frame",
         [](GameLoopManagerTest& t) { t.b.onLoop = [&t] { t.loop().addUnit(&t.d); }; }, "CBA", "DCBA"},
        {"unit removes itself and one above, then a newcomer joins",
         [](GameLoopManagerTest& t) {
             t.b.onLoop = [&t] {
                 t.loop().removeUnit(&t.b);
                 t.loop().removeUnit(&t.c);
                 t.loop().addUnit(&t.d);
             };
         },
         "CBA", "DA"},
        {"unit stops the loop (the end of a game): the frame ends there",
         [](GameLoopManagerTest& t) { t.c.onLoop = [&t] { t.loop().stopPlay(); }; }, "C", ""},
        {"unit pauses the loop: the frame ends there",
         [](GameLoopManagerTest& t) { t.b.onLoop = [&t] { t.loop().pause(); }; }, "CBpApBpC", ""},
        {"unit leaves and joins again: one call per frame",
         [](GameLoopManagerTest& t) {
             // The frame has already passed the top when a rejoins there, so a misses this frame
             // ("CB") and leads the next ("ACB").
             t.c.onLoop = [&t] {
                 t.loop().removeUnit(&t.a);
                 t.loop().addUnit(&t.a);
             };
         },
         "CB", "ACB"},
    };
    for (const Case& k : cases) {
        log.clear();
        a.onLoop = b.onLoop = c.onLoop = d.onLoop = nullptr;
        // Earlier cases leave the loop stopped, paused or with other units, so each case starts
        // from an empty list.
        loop().init();
        loop().playGame();
        loop().addUnit(&a);
        loop().addUnit(&b);
        loop().addUnit(&c);
        k.arrange(*this);
        loop().frame();
        EXPECT_EQ(log, k.first) << k.what;
        log.clear();
        // Without callbacks the second frame shows just the list and state that the first one left
        // behind.
        a.onLoop = b.onLoop = c.onLoop = d.onLoop = nullptr;
        loop().frame();
        EXPECT_EQ(log, k.second) << k.what;
    }
}

}  // namespace
