#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/AnimationClock.h"
#include "engine/display/Image.h"

namespace engine {

// Plays a list of frames at its own rate: frame i shows during [i/fps, (i+1)/fps) of the clip's
// time. It moves only while playing and on an animation clock; off the clock it keeps its frame.
class FrameClip : public Image, public Animatable {
public:
    // At least one frame; throws std::invalid_argument otherwise or for a rate <= 0.
    FrameClip(std::vector<std::shared_ptr<SubTexture>> frames, double fps);

    int numFrames() const { return static_cast<int>(frames_.size()); }
    const std::vector<std::shared_ptr<SubTexture>>& frames() const { return frames_; }
    double fps() const { return fps_; }
    void setFps(double fps);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    int currentFrame() const { return frame_; }
    // Shows that frame from its start (clamped to the frames there are); a finished one-shot clip
    // can run again from there.
    void setCurrentFrame(int frame);

    bool playing() const { return playing_; }
    // A one-shot clip that has run to its end stays there: play() does not restart it.
    void play();
    void pause() { playing_ = false; }
    // Pause and rewind to frame 0.
    void stop();
    // Frame 0, then play.
    void restart();
    bool finished() const { return finished_; }

    // One handler slot; a one-shot clip calls it once per run, a looping one at every wrap.
    void setOnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }

    void advanceTime(std::int64_t microseconds) override;

private:
    void show(int frame);
    std::int64_t startOf(int frame) const;

    std::vector<std::shared_ptr<SubTexture>> frames_;
    double fps_;
    bool loop_ = true;
    bool playing_ = true;
    bool finished_ = false;
    int frame_ = 0;
    std::int64_t time_ = 0;  // microseconds since the start of frame 0 of this run
    std::uint64_t changes_ = 0;
    std::function<void()> onComplete_;
};

}  // namespace engine
