/*
 * Checks the audio backends through the interface they share: SDL_mixer on SDL's dummy driver, the
 * silent one that takes over when no device opens, and the recording one that logs calls. Sounds
 * are built in memory and reach a backend by name through an asset reader, which answers with
 * bytes or with nothing. The tests lean on SDL_AUDIODRIVER in the process environment: the first
 * requires "dummy", and the one that changes it puts it back for those that follow.
 */
#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/MixerAudio.h"

namespace {

using engine::SoundKind;

// A mono 16-bit PCM WAV of `ms` milliseconds of a quiet square wave.
std::string makeWav(int ms) {
    const std::uint32_t rate = 44100;
    // The product is formed in 32 bits before the division, so `ms` may be at most 97,391; 3000 ms
    // gives 132,300 samples.
    const std::uint32_t samples = rate * static_cast<std::uint32_t>(ms) / 1000;
    std::string wav;
    // Shifting writes the low byte first, as WAV requires, whatever the byte order of the host.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        for (int i = 0; i < 2; ++i)
            wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    wav += "RIFF";
    // The RIFF size counts what follows this field: 36 more header bytes and two bytes a sample.
    // For 100 ms that is 36 + 4410 * 2 = 8856.
    put32(36 + samples * 2);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(samples * 2);
    // The sign flips every 50 samples, so one wave takes 100 samples, or 441 Hz. -500 wraps to
    // 65036, whose 16 bits read back as -500.
    for (std::uint32_t i = 0; i < samples; ++i)
        put16((i / 50) % 2 ? 500 : static_cast<std::uint16_t>(-500));
    return wav;
}

engine::AssetReader memoryAssets(std::map<std::string, std::string> files) {
    return [files = std::move(files)](std::string_view name) -> std::optional<std::string> {
        auto it = files.find(std::string(name));
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Audio, MixerPlaysOnTheDummyDevice) {
    ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    auto audio = engine::openAudio(memoryAssets({{"snBg.wav", makeWav(3000)}, {"snM1.wav", makeWav(2000)}}));
    ASSERT_EQ(audio->backendName(), "SDL_mixer");
    // The cast holds only because the backend name was asserted just above.
    auto& mixer = static_cast<engine::MixerAudio&>(*audio);

    engine::Sound music = audio->load("snBg.wav", SoundKind::Music);
    ASSERT_FALSE(music.empty());
    audio->playMusic(music);
    EXPECT_TRUE(audio->musicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->musicPlaying());
    audio->playMusic(music);
    EXPECT_TRUE(audio->musicPlaying());

    // Sixteen channels; the seventeenth and eighteenth effects cut the oldest instead of failing.
    engine::Sound effect = audio->load("snM1.wav", SoundKind::Effect);
    ASSERT_FALSE(effect.empty());
    // Each effect lasts two seconds, so none should run out before the counts are read: 18 starts
    // on 16 channels leave 2 reused.
    for (int i = 0; i < 18; ++i)
        audio->playEffect(effect);
    EXPECT_EQ(Mix_Playing(-1), engine::MixerAudio::kChannels);
    EXPECT_EQ(mixer.channelsReused(), 2);
}

TEST(Audio, AFailedLoadGivesAnEmptyHandleThatPlaysNothing) {
    auto audio = engine::openAudio(memoryAssets({{"broken.wav", "RIFF not really"}}));
    // Two ways to fail: the reader has no bytes, or it has bytes that do not decode.
    for (const char* name : {"absent.wav", "broken.wav"}) {
        engine::Sound effect = audio->load(name, SoundKind::Effect);
        EXPECT_TRUE(effect.empty()) << name;
        audio->playEffect(effect);
        engine::Sound music = audio->load(name, SoundKind::Music);
        EXPECT_TRUE(music.empty()) << name;
        audio->playMusic(music);
        EXPECT_FALSE(audio->musicPlaying());
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(Audio, WithoutAnAudioDeviceTheSilentBackendTakesOverAtOnce) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto start = std::chrono::steady_clock::now();
    auto audio = engine::openAudio(memoryAssets({{"snBg.wav", makeWav(100)}}));
    auto took = std::chrono::steady_clock::now() - start;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(audio->backendName(), "null");
    EXPECT_LT(took, std::chrono::seconds(2));
    engine::Sound music = audio->load("snBg.wav", SoundKind::Music);
    audio->playMusic(music);
    audio->playEffect(audio->load("snM1.wav", SoundKind::Effect));
    audio->stopMusic();
    EXPECT_FALSE(audio->musicPlaying());
}

TEST(Audio, RecordingBackendLogsCallsByName) {
    engine::RecordingAudio audio;
    // A load of a listed name is still logged but gives an empty handle, and playing that handle
    // leaves no line in the log.
    audio.missing = {"snBad"};
    auto bg = audio.load("snBg", SoundKind::Music);
    auto bad = audio.load("snBad", SoundKind::Effect);
    audio.playMusic(bg);
    audio.playEffect(bad);
    audio.stopMusic();
    EXPECT_EQ(audio.log(),
              (std::vector<std::string>{"load snBg", "load snBad", "playMusic snBg", "stopMusic"}));
}

TEST(Audio, FolderReaderRefusesNamesThatLeaveTheFolder) {
    auto reader = engine::folderAssetReader("/usr/share");
    for (const char* name : {"/etc/passwd", "../etc/passwd", "a/../../etc/passwd", "a\\b", ""}) {
        EXPECT_FALSE(reader(name).has_value()) << name;
    }
}

}  // namespace
