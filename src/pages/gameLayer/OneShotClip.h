#pragma once

#include <memory>
#include <string>

#include "engine/display/AnimationClock.h"
#include "engine/display/Container.h"
#include "engine/display/FrameClip.h"

// Where a one-shot clip rests once it has played: back on its first frame, or on its last.
enum class OneShotEnd { Rewind, Hold };

// A clip of the atlas's frames `prefix` that plays once each time it is started on `clips`. It is made
// stopped, hidden and untouchable on top of `layer`; at its end it leaves the clock and hides. Null, and
// nothing added, when the atlas has no such frames.
std::shared_ptr<engine::FrameClip> oneShotClip(const std::string& atlas, const std::string& prefix,
                                               double fps, double scale, engine::Container& layer,
                                               engine::AnimationClock& clips, OneShotEnd end);
