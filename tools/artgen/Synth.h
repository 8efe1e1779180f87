#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small additive synthesiser for the game's sounds: everything is rendered into float buffers at
// 44.1 kHz, then peak-normalised and written as 16-bit WAV or OGG Vorbis.
namespace artgen::synth {

inline constexpr int kRate = 44100;

using Buffer = std::vector<float>;

// Deterministic white noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed | 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xffffff) / float(0x800000) - 1.0f;
    }

private:
    uint32_t s_;
};

double noteHz(int midi);
// Adds a voice into buf at time t (seconds); samples past the end wrap to the start when wrap is set.
void addPluck(Buffer& buf, double t, double hz, double dur, double gain, bool wrap = false);
void addBell(Buffer& buf, double t, double hz, double dur, double gain, bool wrap = false);
void addTone(Buffer& buf, double t, double hz0, double hz1, double dur, double gain, double square = 0,
             bool wrap = false);
void addKick(Buffer& buf, double t, double gain, bool wrap = false);
void addNoise(Buffer& buf, double t, double dur, double gain, double lowpass0, double lowpass1, uint32_t seed,
              double attack = 0.005, bool wrap = false);

void normalise(Buffer& buf, double peak);
void writeWav(const Buffer& buf, const std::string& path);
void writeOgg(const Buffer& buf, const std::string& path);

}  // namespace artgen::synth
