/*
 * Checks frame clips and the clock that moves them. The clock takes elapsed microseconds and
 * passes them to the clips added to it; a clip turns its accumulated time into a frame index and
 * calls its completion callback at the end of a run. Callbacks may add, remove, purge or destroy
 * clips in the middle of a pass, and several tests pin down what the rest of that pass then does.
 * The clock does not own its clips, so the tests must hold them.
 */
#include <gtest/gtest.h>

#include "TestImages.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Renderer.h"
#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {

// Frames advance in the 60 Hz steps the main loop gives: step k ends at floor(k * 1000 / 60) ms.
class ClipTest : public testing::Test {
protected:
    SoftwareRenderer renderer{8, 8};
    std::shared_ptr<Texture> texture = renderer.createTexture(test::solidPng(64, 8, 0xFFFFFFFF));
    AnimationClock clock;
    // Carries on across calls of steps, so that the rounding continues where the last call left
    // it.
    int step = 0;

    // Makes n regions of 8 x 8 side by side, named "f0", "f1" and so on. The texture is 64 wide,
    // so at most 8 lie within it.
    std::vector<std::shared_ptr<SubTexture>> frames(int n) {
        std::vector<std::shared_ptr<SubTexture>> r;
        for (int i = 0; i < n; ++i) {
            r.push_back(
                std::make_shared<SubTexture>(texture, Rect{i * 8.0, 0, 8, 8}, "f" + std::to_string(i)));
        }
        return r;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i, ++step) {
            // The difference of two rounded-down end times, so rounding errors do not pile up: the
            // first three steps are 16, 17 and 17 ms and end at 16, 33 and 50 ms.
            std::int64_t ms = (step + 1) * 1000 / 60 - step * 1000 / 60;
            clock.advance(ms * 1000);
        }
    }
};

TEST_F(ClipTest, FrameOneOnlyAfterOneTwentyFourthOfASecond) {
    auto clip = std::make_shared<FrameClip>(frames(5), 24);
    clock.add(clip);
    steps(2);  // 33 ms
    EXPECT_EQ(clip->currentFrame(), 0);
    steps(1);  // 50 ms >= 41.67 ms
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->textureName(), "f1");
    // 150 ms at 24 frames a second is 3.6 frames, so the index is 3; a long step must not be cut
    // down to one frame.
    clock.advance(100'000);  // 150 ms: crosses two frames at once, lands on frame 3 (125..166 ms)
    EXPECT_EQ(clip->currentFrame(), 3);

    auto twenty = std::make_shared<FrameClip>(frames(3), 20);
    clock.add(twenty);
    twenty->setCurrentFrame(0);
    // One microsecond short of the 50,000 that a frame lasts at 20 fps. The next call reaches it
    // exactly, and the boundary belongs to the new frame.
    clock.advance(49'999);
    EXPECT_EQ(twenty->currentFrame(), 0);
    clock.advance(1);
    EXPECT_EQ(twenty->currentFrame(), 1);  // exactly at 1/20 s
}

TEST_F(ClipTest, OneShotCompletesOnceAndPlayDoesNotRestartIt) {
    auto clip = std::make_shared<FrameClip>(frames(3), 30);
    clip->setLoop(false);
    int completes = 0;
    clip->setOnComplete([&] { ++completes; });
    clock.add(clip);
    // A run takes 100 ms, so this step overshoots it tenfold. The clip still completes once and
    // stays on its last frame, index 2.
    clock.advance(1'000'000);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->playing());
    EXPECT_TRUE(clip->finished());
    for (int i = 0; i < 5; ++i) {
        clip->play();  // every redraw calls play: the glow holds its last frame
        clock.advance(100'000);
    }
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(clip->currentFrame(), 2);

    // Unlike play, restart rewinds a finished clip and lets it complete again.
    clip->restart();
    EXPECT_EQ(clip->currentFrame(), 0);
    clock.advance(100'000);  // 3 frames at 30 fps end at 100 ms
    EXPECT_EQ(completes, 2);
}

TEST_F(ClipTest, LoopingClipWrapsAndCompletesAtEveryWrap) {
    auto clip = std::make_shared<FrameClip>(frames(4), 20);  // 200 ms a run
    int completes = 0;
    clip->setOnComplete([&] { ++completes; });
    clock.add(clip);
    // 210 ms is 10 ms into the second run, so frame 0 shows again after one completion.
    clock.advance(210'000);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(clip->currentFrame(), 0);
    // The wraps at 400 and 600 ms fall within one step, and the callback runs once for each of
    // them. The remaining 60 ms lie in frame 1, which covers 50 to 100 ms of a run.
    clock.advance(450'000);  // 660 ms: two more wraps; 650..700 ms is frame 1
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(ClipTest, StopPauseAndSetFrame) {
    auto clip = std::make_shared<FrameClip>(frames(5), 10);
    clock.add(clip);
    // Choosing a frame moves the clip's time to the start of that frame, 300 ms at 10 fps, so it
    // gets its full 100 ms.
    clip->setCurrentFrame(3);
    EXPECT_EQ(clip->textureName(), "f3");
    clock.advance(99'000);
    EXPECT_EQ(clip->currentFrame(), 3);  // shown from its start
    clock.advance(1'000);
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->pause();
    // Half a second would be a whole run of this clip, but time spent paused is not counted.
    clock.advance(500'000);
    EXPECT_EQ(clip->currentFrame(), 4);
    // stop also rewinds to the first frame, where pause keeps the current one.
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_FALSE(clip->playing());
    // An index past the end is clamped to the last frame, here 4, while a clip without frames
    // cannot be built at all.
    clip->setCurrentFrame(99);
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_THROW(FrameClip({}, 24), std::invalid_argument);
}

TEST_F(ClipTest, ClipOffTheClockStaysStill) {
    auto clip = std::make_shared<FrameClip>(frames(5), 24);
    clip->setCurrentFrame(2);
    // The order matters: stop rewinds to frame 0, so the frame has to be chosen again afterwards.
    clip->stop();
    clip->setCurrentFrame(2);  // a frame picker: stopped on a chosen frame
    clock.advance(1'000'000);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clock.contains(clip.get()));
    auto playingButOff = std::make_shared<FrameClip>(frames(5), 24);
    // play only marks the clip as playing; time reaches it through the clock, to which it was not
    // added.
    playingButOff->play();
    clock.advance(1'000'000);
    EXPECT_EQ(playingButOff->currentFrame(), 0);
}

TEST_F(ClipTest, ClockAddRemovePurgeAndChangesFromOnComplete) {
    auto a = std::make_shared<FrameClip>(frames(2), 20);
    auto b = std::make_shared<FrameClip>(frames(2), 20);
    auto c = std::make_shared<FrameClip>(frames(2), 20);
    a->setLoop(false);
    clock.add(a);
    // A second add of the same clip is ignored. Otherwise it would be advanced twice in each pass.
    clock.add(a);
    EXPECT_EQ(clock.size(), 1u);
    clock.add(b);
    // a's completion removes b (later in this pass) and adds c (first advanced in the next pass).
    a->setOnComplete([&] {
        clock.remove(b.get());
        clock.add(c);
        // The clip removes itself while its own callback is running, so the pass must tolerate
        // losing the entry it is on.
        clock.remove(a.get());
    });
    // Two frames at 20 fps last 100 ms, so this step ends the one-shot clip and fires its
    // callback.
    clock.advance(100'000);
    EXPECT_EQ(b->currentFrame(), 0);
    EXPECT_EQ(c->currentFrame(), 0);
    EXPECT_TRUE(clock.contains(c.get()));
    EXPECT_FALSE(clock.contains(a.get()));
    clock.advance(50'000);
    EXPECT_EQ(c->currentFrame(), 1);

    clock.add(b);
    // purge empties the clock without destroying the clips; the test still holds b, and its frame
    // no longer moves.
    clock.purge();
    EXPECT_EQ(clock.size(), 0u);
    EXPECT_FALSE(clock.contains(b.get()));
    clock.advance(50'000);
    EXPECT_EQ(b->currentFrame(), 0);
}

TEST_F(ClipTest, PurgeFromOnCompleteStopsTheRestOfThePass) {
    // A single frame at 20 fps makes a run of 50 ms, so the 60 ms step below completes it and
    // triggers the purge. The second clip would have moved to frame 1 in the same step had the
    // pass gone on.
    auto a = std::make_shared<FrameClip>(frames(1), 20);
    auto b = std::make_shared<FrameClip>(frames(2), 20);
    a->setOnComplete([&] { clock.purge(); });
    clock.add(a);
    clock.add(b);
    clock.advance(60'000);
    EXPECT_EQ(b->currentFrame(), 0);
    EXPECT_EQ(clock.size(), 0u);
}

TEST_F(ClipTest, DestroyedClipLeavesTheClock) {
    auto clip = std::make_shared<FrameClip>(frames(2), 20);
    const Animatable* raw = clip.get();
    clock.add(clip);
    // This was the last owner, so the clip is destroyed here, and it is off the clock before any
    // further advance.
    clip.reset();
    EXPECT_FALSE(clock.contains(raw));
    EXPECT_EQ(clock.size(), 0u);
    clock.advance(100'000);
}

TEST_F(ClipTest, ClipDestroyingItselfInOnCompleteIsSafe) {
    auto holder = std::make_shared<FrameClip>(frames(2), 20);
    holder->setLoop(false);
    // The callback drops the last reference to the clip that is calling it. The clip and its
    // stored callback must therefore survive until the call returns, and the clock must not use
    // the clip afterwards.
    holder->setOnComplete([&] { holder.reset(); });
    clock.add(holder);
    clock.advance(200'000);
    EXPECT_FALSE(holder);
}

TEST_F(ClipTest, ClockAndTweensAreIndependent) {
    TweenEngine tweens;
    auto clip = std::make_shared<FrameClip>(frames(5), 20);
    clock.add(clip);
    // The tween engine counts in milliseconds, the clock in microseconds. Halfway through the
    // linear 100 ms tween x is 50.
    tweens.to(clip, {.x = 100}, {.durationMs = 100, .ease = Ease::Linear});
    int called = 0;
    tweens.delayedCall(50, [&] { ++called; });
    clock.purge();  // the end of a game empties the clock only
    tweens.advance(50);
    EXPECT_EQ(called, 1);
    EXPECT_DOUBLE_EQ(clip->x(), 50);

    clock.add(clip);
    // x stays at 50 although the tweens are advanced, while the same 50 ms on the clock move the
    // clip to frame 1.
    tweens.pauseAll();  // the pause overlay: clips keep playing under it
    clock.advance(50'000);
    tweens.advance(50);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(clip->x(), 50);
}

}  // namespace
}  // namespace engine
