/*
 * Renders the background music and the sound effects from code and writes them as audio files into
 * a given directory. Each sound takes the same path: a silent buffer of fixed length, voices mixed
 * into it by addition, a scale to a target peak, then the file. Scaling comes after the last voice
 * and before writing, because summed voices can pass full scale. Music voices are added with
 * wrapping on and effect voices with it off, so an effect voice that outlasts its buffer is simply
 * cut.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "tools/artgen/Jobs.h"
#include "tools/artgen/Synth.h"

namespace artgen {

using namespace synth;

namespace {

// The sample count is rounded down, so 0.25 s gives 11025 samples. They start at zero because the
// voices add to what is already there.
Buffer seconds(double s) {
    return Buffer(size_t(s * kRate), 0.0f);
}

constexpr double kEffectPeak = 0.89;  // -1 dBFS, the same for every effect

}  // namespace

void writeMusic(const std::string& dir) {
    // 16 bars at 120 bpm (32 s) of C - G - Am - F: pizzicato bass and chords, a bell tune and a soft beat.
    // Every voice wraps around the end, so the loop point is seamless.
    const double beat = 0.5, bar = 4 * beat;
    // The length has to stay a whole number of bars, here 32 s or 1411200 samples, or the beat
    // would stumble at the loop point.
    Buffer b = seconds(16 * bar);
    const int roots[4] = {48, 43, 45, 41};  // C3 G2 A2 F2
    // MIDI notes, one row per root above. The chords are inverted where needed so that they stay
    // between 59 and 69 and change with small steps.
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    // A tune over the pentatonic scale: two phrases, each answered an octave lower-brighter.
    const int tune[2][16] = {{76, 79, 81, 79, 76, 74, 72, 74, 76, 76, 79, 76, 74, 72, 74, 0},
                             {72, 74, 76, 79, 81, 79, 76, 74, 72, 69, 72, 74, 76, 74, 72, 0}};
    for (int barI = 0; barI < 16; ++barI) {
        const int c = barI % 4;
        const double t0 = barI * bar;
        for (int k = 0; k < 4; ++k) {
            // The bass alternates between the root and the fifth, 7 semitones up: bar 0 plays 48,
            // 55, 48, 55.
            addPluck(b, t0 + k * beat, noteHz(roots[c] + (k % 2 ? 7 : 0)), 0.45, 0.5, true);
            addKick(b, t0 + k * beat, k % 2 ? 0.18 : 0.32, true);
            // The short noise tick falls half a beat after each kick, on the off-beat.
            addNoise(b, t0 + k * beat + beat / 2, 0.06, 0.06, 6000, 9000, 100 + barI * 4 + k, 0.002, true);
        }
        // Chords sound on the second and fourth beats, with their notes 20 ms apart like a light
        // strum.
        for (int k = 0; k < 3; ++k)
            addPluck(b, t0 + beat + k * 0.02, noteHz(chords[c][k]), 0.35, 0.2, true);
        for (int k = 0; k < 3; ++k)
            addPluck(b, t0 + 3 * beat + k * 0.02, noteHz(chords[c][k]), 0.35, 0.2, true);
        // The first four bars have no tune. After that barI / 4 picks the phrase and barI % 4 its
        // group of four notes: bar 6 plays tune[1][8..11], which is 72, 69, 72, 74.
        if (barI >= 4) {
            const int* phrase = tune[(barI / 4) % 2];
            for (int e = 0; e < 4; ++e) {
                const int note = phrase[(barI % 4) * 4 + e];
                // A 0 in the tune is a rest.
                if (note > 0) addBell(b, t0 + e * beat, noteHz(note), 0.9, 0.22, true);
            }
        }
    }
    // Slightly below kEffectPeak, so the effects peak above the music.
    normalise(b, 0.8);
    writeOgg(b, dir + "/snBg.ogg");
}

void writeEffects(const std::string& dir) {
    // Each name becomes the file name, and its function builds the buffer only when the loop below
    // calls it.
    const std::pair<const char*, std::function<Buffer()>> effects[] = {
        {"snStart",
         [] {
             Buffer b = seconds(0.8);
             const int notes[4] = {72, 76, 79, 84};
             for (int i = 0; i < 4; ++i)
                 addTone(b, i * 0.11, noteHz(notes[i]), noteHz(notes[i]), i == 3 ? 0.45 : 0.14, 0.5, 0.5);
             // Starts together with the last of the four rising notes (3 * 0.11 = 0.33 s) and ends
             // at 0.78 s, inside the buffer.
             addBell(b, 0.33, noteHz(96), 0.45, 0.3);
             return b;
         }},
        {"snM1",
         [] {
             Buffer b = seconds(0.6);
             addKick(b, 0, 1.0);
             addNoise(b, 0, 0.55, 0.8, 3000, 200, 7);
             return b;
         }},
        {"snM2",
         [] {
             Buffer b = seconds(0.5);
             addTone(b, 0, 2400, 300, 0.3, 0.5, 0.6);
             // Starts before the falling sweep ends, so the two cross for 0.18 s.
             addTone(b, 0.12, 300, 2400, 0.3, 0.5, 0.6);
             return b;
         }},
        {"snM3",
         [] {
             Buffer b = seconds(0.7);
             const int notes[6] = {96, 93, 91, 88, 84, 81};
             for (int i = 0; i < 6; ++i)
                 addBell(b, i * 0.06, noteHz(notes[i]), 0.35, 0.4);
             return b;
         }},
        {"snM4",
         [] {
             Buffer b = seconds(0.5);
             addNoise(b, 0, 0.5, 1.0, 400, 4000, 11, 0.15);
             addTone(b, 0, 300, 900, 0.45, 0.25);
             return b;
         }},
        {"snM5",
         [] {
             Buffer b = seconds(0.6);
             addNoise(b, 0, 0.18, 1.0, 9000, 2000, 13, 0.003);
             addNoise(b, 0.08, 0.5, 0.7, 800, 2500, 17, 0.05);
             addTone(b, 0, 1800, 600, 0.15, 0.3);
             return b;
         }},
        {"effect3",
         [] {
             Buffer b = seconds(1.0);
             addKick(b, 0, 1.0);
             addNoise(b, 0, 0.95, 0.9, 1500, 120, 19, 0.01);
             addNoise(b, 0.15, 0.8, 0.5, 300, 80, 23, 0.1);
             for (int i = 0; i < 4; ++i)
                 addBell(b, 0.05 + i * 0.08, noteHz(84 + i * 4), 0.5, 0.25);
             return b;
         }},
        {"magicIT",
         [] {
             Buffer b = seconds(0.4);
             addBell(b, 0, noteHz(93), 0.38, 0.8);
             addBell(b, 0.07, noteHz(100), 0.3, 0.4);
             return b;
         }},
        {"boomEf",
         [] {
             Buffer b = seconds(0.25);
             addTone(b, 0, 140, 55, 0.24, 0.9);
             addNoise(b, 0, 0.1, 0.3, 1200, 300, 29);
             return b;
         }},
        {"effect4",
         [] {
             Buffer b = seconds(0.6);
             // The slow 0.2 s attack and the rising cutoff make the noise swell towards the kick
             // at 0.42 s.
             addNoise(b, 0, 0.45, 0.7, 300, 3000, 31, 0.2);
             addKick(b, 0.42, 1.0);
             return b;
         }},
        {"effect2",
         [] {
             Buffer b = seconds(0.15);
             addTone(b, 0, 1320, 1320, 0.08, 0.6, 0.3);
             addNoise(b, 0, 0.02, 0.4, 8000, 8000, 37, 0.001);
             return b;
         }},
        {"snBad",
         [] {
             Buffer b = seconds(0.4);
             addTone(b, 0, 330, 110, 0.38, 0.8, 0.7);
             return b;
         }},
    };
    for (const auto& [name, make] : effects) {
        Buffer b = make();
        // Every effect ends at the same peak, so the gains above only set the balance between
        // voices inside one effect. For a single voice such as snBad the gain does not change the
        // loudness.
        normalise(b, kEffectPeak);
        writeWav(b, dir + "/" + name + ".wav");
    }
    // The combo ladder: C5 D5 E5 F5 G5 A5 B5 on snB2..snB8.
    const int scale[7] = {72, 74, 76, 77, 79, 81, 83};
    for (int i = 0; i < 7; ++i) {
        Buffer b = seconds(0.2);
        addPluck(b, 0, noteHz(scale[i]), 0.2, 0.8);
        // The bell doubles the pluck an octave higher.
        addBell(b, 0, noteHz(scale[i] + 12), 0.18, 0.25);
        normalise(b, kEffectPeak);
        writeWav(b, dir + "/snB" + std::to_string(i + 2) + ".wav");
    }
}

}  // namespace artgen
