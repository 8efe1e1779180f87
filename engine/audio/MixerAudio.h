#pragma once

#include <memory>

#include "engine/audio/Audio.h"

namespace engine {

class MixerSession;

// openAudio() in its two parts: the hints, which belong on the main thread, then the device, which may
// be opened on another thread while the main one starts nothing else of SDL's.
void setAudioHints();
std::unique_ptr<Audio> openAudioDevice(AssetReader reader);

// SDL_mixer on an opened audio device; made by openAudio().
class MixerAudio final : public Audio {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 16;

    MixerAudio(std::shared_ptr<MixerSession> session, AssetReader reader);
    ~MixerAudio() override;

    Sound load(const std::string& name, SoundKind kind) override;
    void playMusic(const Sound& music) override;
    void stopMusic() override;
    bool musicPlaying() const override;
    void playEffect(const Sound& effect) override;
    std::string_view backendName() const override { return "SDL_mixer"; }

    // How many effects cut the oldest one because every channel was busy.
    int channelsReused() const { return channelsReused_; }

private:
    std::shared_ptr<void> loadMusic(std::string bytes);
    std::shared_ptr<void> loadEffect(const std::string& bytes);

    std::shared_ptr<MixerSession> session_;
    AssetReader reader_;
    int channelsReused_ = 0;
};

}  // namespace engine
