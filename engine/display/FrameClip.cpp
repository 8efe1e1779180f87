/*
 * Turns elapsed microseconds into a frame index and a count of completed runs. time_ is the source
 * of truth while playing, and show() passes the matching frame to Image. Setting the frame or the
 * rate moves time_ to a frame's start and raises changes_, which lets advanceTime() notice that a
 * completion handler altered the clip.
 */
#include "engine/display/FrameClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// The base is built before frames_, so front() is read before the vector is moved from.
FrameClip::FrameClip(std::vector<std::shared_ptr<SubTexture>> frames, double fps)
    : Image(frames.empty() ? nullptr : frames.front()), frames_(std::move(frames)), fps_(fps) {
    if (frames_.empty()) throw std::invalid_argument("FrameClip: no frames");
    // Written as a negation so that NaN is rejected too.
    if (!(fps_ > 0)) throw std::invalid_argument("FrameClip: the rate must be above 0");
}

std::int64_t FrameClip::startOf(int frame) const {
    // Rounds up so that flooring gives the same frame back. At 30 fps frame 1 starts at 33334,
    // which yields 1.00002; 33333 would yield 0.99999, still frame 0.
    return static_cast<std::int64_t>(std::ceil(frame * 1e6 / fps_));
}

void FrameClip::show(int frame) {
    if (frame != frame_ || texture() != frames_[static_cast<std::size_t>(frame)]) {
        frame_ = frame;
        setTexture(frames_[static_cast<std::size_t>(frame)]);
    }
}

void FrameClip::setFps(double fps) {
    if (!(fps > 0)) throw std::invalid_argument("FrameClip: the rate must be above 0");
    fps_ = fps;
    time_ = startOf(frame_);
    ++changes_;
}

void FrameClip::setCurrentFrame(int frame) {
    frame = std::clamp(frame, 0, numFrames() - 1);
    time_ = startOf(frame);
    finished_ = false;
    show(frame);
    ++changes_;
}

void FrameClip::play() {
    if (finished_ && !loop_) return;
    playing_ = true;
}

void FrameClip::stop() {
    playing_ = false;
    setCurrentFrame(0);
}

void FrameClip::restart() {
    setCurrentFrame(0);
    playing_ = true;
}

void FrameClip::advanceTime(std::int64_t microseconds) {
    if (!playing_ || microseconds <= 0) return;
    const double n = numFrames();
    const auto runs = [&](std::int64_t t) {
        // Whole runs finished by time t: 4 frames at 10 fps and t = 850000 give 8.5 / 4, so 2.
        return static_cast<std::int64_t>(std::floor(t * fps_ / 1e6 / n));
    };
    const std::int64_t wrapsBefore = runs(time_);
    time_ += microseconds;
    const std::int64_t wrapsAfter = runs(time_);
    if (!loop_) {
        if (wrapsAfter > 0) {
            show(numFrames() - 1);
            time_ = startOf(numFrames());
            playing_ = false;
            finished_ = true;
            // The state is settled first, so the handler may call restart(). Calling a copy lets
            // it replace onComplete_ while it runs.
            auto fn = onComplete_;
            if (fn) fn();
            return;
        }
        show(static_cast<int>(std::floor(time_ * fps_ / 1e6)));
        return;
    }
    auto frame = static_cast<std::int64_t>(std::floor(time_ * fps_ / 1e6)) % numFrames();
    show(static_cast<int>(frame));
    // One completion per wrap; a handler that changes the clip ends the rest of this advance.
    const std::uint64_t seen = changes_;
    for (std::int64_t w = wrapsBefore; w < wrapsAfter; ++w) {
        auto fn = onComplete_;
        if (fn) fn();
        if (changes_ != seen || !playing_) return;
    }
}

}  // namespace engine
