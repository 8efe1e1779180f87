/*
 * Checks the sound files named in the manifest at three levels. A small parser turns a WAV file
 * into raw samples, from which one test judges the format, length and loudness of the effects and
 * another the pitch of seven notes. The last test loads every manifest entry through SDL_mixer
 * without playing it, and is the only one to look at music.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tests/artgen/AssetFiles.h"
#include "tools/artgen/AssetManifest.h"

namespace artgen_test {
namespace {

namespace manifest = artgen::manifest;

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// A missing, short or non-WAVE file gives a Wav with no samples, so callers must check for that
// first.
Wav readWav(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(f)), {});
    Wav w;
    if (d.size() < 44 || std::string(d.data(), 4) != "RIFF" || std::string(d.data() + 8, 4) != "WAVE")
        return w;
    // The uint8_t casts stop a signed char from spreading its sign bit: bytes 0x44, 0xAC give
    // 0xAC44 = 44100.
    auto u16 = [&](size_t o) { return int(uint8_t(d[o]) | uint8_t(d[o + 1]) << 8); };
    auto u32 = [&](size_t o) { return uint32_t(u16(o)) | uint32_t(u16(o + 2)) << 16; };
    for (size_t o = 12; o + 8 <= d.size();) {
        const std::string id(d.data() + o, 4);
        const uint32_t len = u32(o + 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's start: its 8-byte header, then channels at +2, rate
            // at +4 and bits at +14.
            w.channels = u16(o + 10);
            w.rate = int(u32(o + 12));
            w.bits = u16(o + 22);
        } else if (id == "data") {
            // Bounded by the file as well as by len, so an overstated length ends at the last
            // whole sample.
            for (size_t i = o + 8; i + 1 < o + 8 + len && i + 1 < d.size(); i += 2)
                w.samples.push_back(int16_t(u16(i)));
        }
        o += 8 + len;
    }
    return w;
}

// How long each effect may last, from what it accompanies on screen.
double maxSeconds(std::string_view name) {
    if (name == "effect3") return 1.05;
    if (name == "effect2") return 0.2;
    if (name == "boomEf") return 0.3;
    // snBad and snBg share the prefix but take the general limit below.
    if (name.starts_with("snB") && name != "snBad" && name != "snBg") return 0.25;
    return 0.85;
}

TEST(Sounds, EffectsAreShortMonoWavesPeakingAlike) {
    std::vector<double> peaks;
    for (const auto& s : manifest::kSounds) {
        if (s.music) continue;
        const Wav w = readWav(assetDir() / std::string(s.file));
        ASSERT_FALSE(w.samples.empty()) << s.file;
        EXPECT_EQ(w.channels, 1) << s.file;
        EXPECT_EQ(w.rate, 44100) << s.file;
        EXPECT_EQ(w.bits, 16) << s.file;
        const double secs = double(w.samples.size()) / w.rate;
        EXPECT_GT(secs, 0.1) << s.file;
        EXPECT_LE(secs, maxSeconds(s.name)) << s.file;
        int peak = 0;
        for (int16_t v : w.samples)
            peak = std::max(peak, std::abs(int(v)));
        // Decibels below full scale: a peak of 16384 gives about -6.02.
        peaks.push_back(20 * std::log10(peak / 32767.0));
    }
    EXPECT_EQ(peaks.size(), 19u);
    // Each is held to the first, so two others may differ by up to 1 dB.
    for (double p : peaks)
        EXPECT_NEAR(p, peaks.front(), 0.5);
}

TEST(Sounds, ComboLadderClimbsOneMajorScale) {
    // The fundamental of each pluck by autocorrelation: C5 D5 E5 F5 G5 A5 B5 on snB2..snB8.
    const double expected[7] = {523.25, 587.33, 659.26, 698.46, 783.99, 880.0, 987.77};
    for (int i = 0; i < 7; ++i) {
        const Wav w = readWav(assetDir() / ("snB" + std::to_string(i + 2) + ".wav"));
        ASSERT_GT(w.samples.size(), 4200u);
        int bestLag = 0;
        double best = -1e300;
        // Lags 40 to 110 search from 1102.5 Hz down to about 401 Hz.
        for (int lag = 40; lag <= 110; ++lag) {
            double sum = 0;
            for (int k = 200; k < 4200; ++k)
                sum += double(w.samples[k]) * w.samples[k + lag];
            if (sum > best) best = sum, bestLag = lag;
        }
        // Lags are whole samples, so the pitch is rounded: B5 has a period of 44.65, and lag 45
        // reads as 980 Hz, inside the 29.6 Hz allowed.
        EXPECT_NEAR(44100.0 / bestLag, expected[i], expected[i] * 0.03) << "snB" << i + 2;
    }
}

TEST(Sounds, TheMixerPlaysEverySound) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_OGG);
    for (const auto& s : manifest::kSounds) {
        const std::string path = (assetDir() / std::string(s.file)).string();
        if (s.music) {
            Mix_Music* m = Mix_LoadMUS(path.c_str());
            ASSERT_NE(m, nullptr) << s.file << ": " << Mix_GetError();
            EXPECT_EQ(Mix_GetMusicType(m), MUS_OGG);
            // The duration is negative on error, which the lower bound also catches.
            const double d = Mix_MusicDuration(m);
            EXPECT_GE(d, 30.0);
            EXPECT_LE(d, 45.0);
            Mix_FreeMusic(m);
        } else {
            // Needs the open device, since the chunk is converted to its format on loading.
            Mix_Chunk* c = Mix_LoadWAV(path.c_str());
            ASSERT_NE(c, nullptr) << s.file << ": " << Mix_GetError();
            EXPECT_GT(c->alen, 0u);
            Mix_FreeChunk(c);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

}  // namespace
}  // namespace artgen_test
