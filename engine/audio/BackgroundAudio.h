#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// The sound of openAudio(), with the device opened on a worker thread so that start-up never waits for
// it (a machine without a device can take a tenth of a second to say so). Until it is open, a sound
// loads as a handle that takes the opened backend's sound when it comes (a missing file is still an
// empty handle at once), an effect played meanwhile is dropped, and music asked for starts then. Every
// call and poll() look whether the device is open; the main loop polls, so music asked for starts even
// while nothing else calls. All calls on the main thread.
class BackgroundAudio final : public Audio {
public:
    // Starts opening at once. Make it after SDL's own start (the window), since SDL's subsystems are
    // started from two threads only when neither is starting the same one.
    using Opener = std::function<std::unique_ptr<Audio>(AssetReader)>;
    // `open` (run on the worker) is openAudioDevice unless a test gives its own.
    explicit BackgroundAudio(AssetReader reader, Opener open = {});
    // Waits for the opening to finish.
    ~BackgroundAudio() override;
    BackgroundAudio(const BackgroundAudio&) = delete;
    BackgroundAudio& operator=(const BackgroundAudio&) = delete;

    // Takes the backend over once it is open: loads the sounds asked for meanwhile, starts the music.
    void poll();
    bool open() const { return backend_ != nullptr; }

    Sound load(const std::string& name, SoundKind kind) override;
    void playMusic(const Sound& music) override;
    void stopMusic() override;
    bool musicPlaying() const override;
    void playEffect(const Sound& effect) override;
    std::string_view backendName() const override;

private:
    // A sound as this returns it: the backend's own once it exists.
    struct Handle {
        std::string name;
        SoundKind kind;
        Sound real;
    };
    const Sound& real(const Sound& sound);

    AssetReader reader_;
    std::future<std::unique_ptr<Audio>> opening_;
    std::unique_ptr<Audio> backend_;
    std::vector<std::shared_ptr<Handle>> waiting_;  // loaded before the device was open
    Sound music_;                                   // asked for before the device was open
};

}  // namespace engine
