/*
 * Drives an audio object whose device opens later than the first calls to it, with the test
 * holding the opening back behind a promise. Loads and the wanted music are remembered and passed
 * on when the device arrives, while effects asked for too early are lost. The tests poll until
 * open() turns true, then read the backend's log to see what arrived and in what order. The last
 * test lets the real device open without a gate.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "engine/audio/BackgroundAudio.h"

namespace {

using engine::SoundKind;

// Only the presence of a name matters to the recording backend, so contents such as "music" need
// not be real audio.
engine::AssetReader files(std::map<std::string, std::string> named) {
    return [named = std::move(named)](std::string_view name) -> std::optional<std::string> {
        auto it = named.find(std::string(name));
        if (it == named.end()) return std::nullopt;
        return it->second;
    };
}

// The device opens when the test says so, as a recording backend whose log the test reads.
struct Device {
    // A promise can be fulfilled once, so open() may be called once for each Device.
    std::promise<void> opened;
    // Initialised from `opened`, so it must stay declared after it.
    std::shared_future<void> gate = opened.get_future().share();
    // Not owned: the audio object holds the backend. It is null until the opener has run, so read
    // it only after open() has returned.
    engine::RecordingAudio* backend = nullptr;
    engine::BackgroundAudio::Opener opener() {
        // The lambda keeps `this`, so the Device must outlive the audio; the tests declare it
        // first. Waiting on the gate must not hold up the test's thread, which is the one that
        // opens it.
        return [this](engine::AssetReader) -> std::unique_ptr<engine::Audio> {
            gate.wait();
            auto made = std::make_unique<engine::RecordingAudio>();
            made->missing = {"broken.wav"};
            backend = made.get();
            return made;
        };
    }
    void open(engine::BackgroundAudio& audio) {
        opened.set_value();
        // Opening the gate only lets the opener go on; the device counts as open some polls later,
        // hence the loop.
        while (!audio.open()) {
            audio.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST(BackgroundAudio, WhatIsAskedBeforeTheDeviceOpensHappensWhenItDoes) {
    Device device;
    engine::BackgroundAudio audio(files({{"snBg.ogg", "music"}, {"snM1.wav", "effect"}, {"broken.wav", "?"}}),
                                  device.opener());
    EXPECT_EQ(audio.backendName(), "opening");
    const engine::Sound music = audio.load("snBg.ogg", SoundKind::Music);
    const engine::Sound effect = audio.load("snM1.wav", SoundKind::Effect);
    // A file that is not there is an empty handle at once, as with the device open.
    EXPECT_TRUE(audio.load("missing.wav", SoundKind::Effect).empty());
    EXPECT_FALSE(music.empty());
    audio.playEffect(effect);  // no device yet: dropped
    audio.playMusic(music);
    // Before the device opens this reports what was asked for, not what can be heard.
    EXPECT_TRUE(audio.musicPlaying());
    // With the gate still shut, poll() has to return at once instead of waiting for the device.
    audio.poll();
    EXPECT_FALSE(audio.open());

    device.open(audio);
    EXPECT_EQ(audio.backendName(), "recording");
    // Loads come before the music that needs them. The early effect and the absent file leave no
    // entry.
    EXPECT_EQ(device.backend->log(),
              (std::vector<std::string>{"load snBg.ogg", "load snM1.wav", "playMusic snBg.ogg"}));
    EXPECT_TRUE(audio.musicPlaying());
    audio.playEffect(effect);
    audio.stopMusic();
    // Once open, loads go straight to the device; one it cannot load is an empty handle.
    EXPECT_TRUE(audio.load("broken.wav", SoundKind::Effect).empty());
    // Opening left entries 0 to 2, so the effect is 3, the stop is 4 and this load is last at 5.
    EXPECT_EQ(device.backend->log().back(), "load broken.wav");
    EXPECT_EQ(device.backend->log()[3], "playEffect snM1.wav");
    EXPECT_EQ(device.backend->log()[4], "stopMusic");
}

TEST(BackgroundAudio, MusicStoppedBeforeTheDeviceOpensNeverStarts) {
    Device device;
    engine::BackgroundAudio audio(files({{"snBg.ogg", "music"}}), device.opener());
    const engine::Sound music = audio.load("snBg.ogg", SoundKind::Music);
    audio.playMusic(music);
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    device.open(audio);
    // Stopping withdraws the music but not the load, since the handle may still be played later.
    EXPECT_EQ(device.backend->log(), (std::vector<std::string>{"load snBg.ogg"}));
    EXPECT_FALSE(audio.musicPlaying());
}

TEST(BackgroundAudio, OpensTheRealDeviceOnItsOwn) {
    ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    engine::BackgroundAudio audio(files({}));
    // At a millisecond or more a turn, this allows the device at least a minute before the test
    // fails.
    for (int i = 0; i < 60000 && !audio.open(); ++i) {
        audio.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(audio.open());
    EXPECT_EQ(audio.backendName(), "SDL_mixer");
}

}  // namespace
