#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SoundKind { Music, Effect };

// A loaded sound. A sound that failed to load is an empty handle: playing it does nothing.
class Sound {
public:
    Sound() = default;
    Sound(std::string name, SoundKind kind, std::shared_ptr<void> payload)
        : name_(std::move(name)), kind_(kind), payload_(std::move(payload)) {}

    const std::string& name() const { return name_; }
    SoundKind kind() const { return kind_; }
    bool empty() const { return !payload_; }
    void* payload() const { return payload_.get(); }

private:
    std::string name_;
    SoundKind kind_ = SoundKind::Effect;
    std::shared_ptr<void> payload_;
};

// Sound playback: one looping music track and any number of overlapping one-shot effects.
class Audio {
public:
    virtual ~Audio() = default;

    virtual Sound load(const std::string& name, SoundKind kind) = 0;
    // From the start, looped for ever; a new play always starts at position 0.
    virtual void playMusic(const Sound& music) = 0;
    virtual void stopMusic() = 0;
    virtual bool musicPlaying() const = 0;
    // Once, over the effects still sounding; with every channel busy the oldest is cut.
    virtual void playEffect(const Sound& effect) = 0;
    virtual std::string_view backendName() const = 0;
};

// Reads an asset's bytes by its fixed relative name; nullopt when it cannot.
using AssetReader = std::function<std::optional<std::string>(std::string_view name)>;

// Files under `folder`; absolute names and names with ".." or backslashes are refused.
AssetReader folderAssetReader(std::string folder);

// SDL_mixer at 44.1 kHz, stereo, 16 channels. When there is no audio device or opening fails, a
// silent backend takes over, so start-up never waits on audio.
std::unique_ptr<Audio> openAudio(AssetReader reader);

class NullAudio final : public Audio {
public:
    Sound load(const std::string& name, SoundKind kind) override;
    void playMusic(const Sound& music) override;
    void stopMusic() override { playing_ = false; }
    bool musicPlaying() const override { return playing_; }
    void playEffect(const Sound&) override {}
    std::string_view backendName() const override { return "null"; }

private:
    bool playing_ = false;
};

// For tests: logs every call with the sound's name ("load snBg", "playMusic snBg", "stopMusic",
// "playEffect snM1"). Names in `missing` fail to load.
class RecordingAudio final : public Audio {
public:
    Sound load(const std::string& name, SoundKind kind) override;
    void playMusic(const Sound& music) override;
    void stopMusic() override;
    bool musicPlaying() const override { return playing_; }
    void playEffect(const Sound& effect) override;
    std::string_view backendName() const override { return "recording"; }

    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    std::vector<std::string> missing;

private:
    std::vector<std::string> log_;
    bool playing_ = false;
};

}  // namespace engine
