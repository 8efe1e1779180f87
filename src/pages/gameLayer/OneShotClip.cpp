#include "pages/gameLayer/OneShotClip.h"

#include "data/GameAsset.h"

std::shared_ptr<engine::FrameClip> oneShotClip(const std::string& atlas, const std::string& prefix,
                                               double fps, double scale, engine::Container& layer,
                                               engine::AnimationClock& clips, OneShotEnd end) {
    const auto frames = GameAsset::_ins().getMovieTexturesFromAtlas(atlas, prefix);
    if (frames->empty()) return nullptr;
    auto clip = std::make_shared<engine::FrameClip>(*frames, fps);
    clip->setLoop(false);
    clip->stop();
    clip->setScale(scale);
    clip->setVisible(false);
    clip->setTouchable(false);
    engine::FrameClip* raw = clip.get();
    clip->setOnComplete([&clips, raw, end] {
        if (end == OneShotEnd::Rewind) raw->stop();
        clips.remove(raw);
        raw->setVisible(false);
    });
    layer.addChild(clip);
    return clip;
}
