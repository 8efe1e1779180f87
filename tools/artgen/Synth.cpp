/*
 * Computes the synthesiser's voices and writes finished buffers as WAV or Ogg Vorbis. Each voice
 * turns its start time into a sample index, works out one enveloped sample at a time and hands it
 * to put, which adds it to the buffer and deals with indices outside it. Because voices only add,
 * several can overlap in one buffer, but nothing limits their sum. Callers therefore run normalise
 * once after the last voice and before writing.
 */
#include "tools/artgen/Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace artgen::synth {

namespace {

// With wrap, the double remainder brings any index into 0..n-1: for n = 10, 12 becomes 2 and -3
// becomes 7. The buffer must not be empty then, as n is the divisor. Without wrap, samples outside
// the buffer are dropped.
void put(Buffer& buf, long i, double v, bool wrap) {
    const long n = static_cast<long>(buf.size());
    if (wrap) i = ((i % n) + n) % n;
    if (i >= 0 && i < n) buf[i] += static_cast<float>(v);
}

}  // namespace

// Equal temperament around note 69 = 440 Hz: 81 gives 880 Hz and 60 about 261.6 Hz.
double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void addPluck(Buffer& buf, double t, double hz, double dur, double gain, bool wrap) {
    // Karplus-Strong: a noise burst through a damped delay line sounds like a plucked string.
    const int period = std::max(2, int(std::lround(kRate / hz)));
    // The line holds one period of the note in whole samples, 100 for 440 Hz, so high notes are
    // tuned more coarsely than low ones.
    std::vector<float> line(period);
    // Seeding from the pitch makes the same note sound the same on every run.
    Noise n(uint32_t(hz * 1000));
    for (float& v : line)
        v = n.next();
    const long start = long(t * kRate), len = long(dur * kRate);
    float prev = 0;
    for (long i = 0; i < len; ++i) {
        const int k = int(i % period);
        const float v = line[k];
        // Each pass replaces a sample by just under the average of itself and its old neighbour.
        // High harmonics fade first, and the factor 2 * 0.498 = 0.996 keeps the loop from growing.
        line[k] = 0.498f * (v + prev);
        prev = v;
        // Fades the last 20 ms to avoid a click where the string is cut off.
        const double env = std::min(1.0, (len - i) / (0.02 * kRate));
        put(buf, start + i, v * gain * env, wrap);
    }
}

void addBell(Buffer& buf, double t, double hz, double dur, double gain, bool wrap) {
    // FM with an inharmonic ratio gives a soft glockenspiel.
    const long start = long(t * kRate), len = long(dur * kRate);
    for (long i = 0; i < len; ++i) {
        const double s = double(i) / kRate;
        // The decay reaches e^-6, about 0.0025, at the end of dur, and the 2 ms ramp softens the
        // onset.
        const double env = std::exp(-s * 6 / dur) * std::min(1.0, s / 0.002);
        // The modulation fades at a fixed rate, whatever dur is: its depth falls from 2 to about
        // 0.74 after 0.1 s. The strike is bright and the tail close to a plain sine.
        const double mod = std::sin(2 * M_PI * hz * 3.5 * s) * 2.0 * std::exp(-s * 10);
        put(buf, start + i, std::sin(2 * M_PI * hz * s + mod) * env * gain, wrap);
    }
}

void addTone(Buffer& buf, double t, double hz0, double hz1, double dur, double gain, double square,
             bool wrap) {
    const long start = long(t * kRate), len = long(dur * kRate);
    double phase = 0;
    for (long i = 0; i < len; ++i) {
        const double f = double(i) / len;
        // Glides by equal ratios, so halfway from 2400 to 300 Hz is about 849 Hz, not 1350. Both
        // frequencies must be above zero.
        const double hz = hz0 * std::pow(hz1 / hz0, f);
        // The phase is summed step by step because the frequency changes. Multiplying the current
        // frequency by the elapsed time would give the wrong pitch.
        phase += 2 * M_PI * hz / kRate;
        const double sine = std::sin(phase);
        // A softened square wave. The square argument blends from pure sine at 0 to this at 1.
        const double sq = std::tanh(sine * 4);
        const double env = std::min(1.0, i / (0.004 * kRate)) * std::min(1.0, (len - i) / (0.03 * kRate));
        put(buf, start + i, ((1 - square) * sine + square * sq) * env * gain, wrap);
    }
}

void addKick(Buffer& buf, double t, double gain, bool wrap) {
    const long start = long(t * kRate), len = long(0.3 * kRate);
    double phase = 0;
    for (long i = 0; i < len; ++i) {
        const double s = double(i) / kRate;
        // The pitch drops from 170 Hz at the start to about 56 Hz after 0.1 s, which gives the
        // thump.
        phase += 2 * M_PI * (50 + 120 * std::exp(-s * 30)) / kRate;
        put(buf, start + i, std::sin(phase) * std::exp(-s * 12) * gain, wrap);
    }
}

void addNoise(Buffer& buf, double t, double dur, double gain, double lowpass0, double lowpass1, uint32_t seed,
              double attack, bool wrap) {
    Noise n(seed);
    const long start = long(t * kRate), len = long(dur * kRate);
    double y = 0;
    for (long i = 0; i < len; ++i) {
        const double f = double(i) / len;
        const double cutoff = lowpass0 + (lowpass1 - lowpass0) * f;
        // One-pole low-pass coefficient for the current cutoff: 6000 Hz gives about 0.57, and
        // lower cutoffs smooth more.
        const double a = 1 - std::exp(-2 * M_PI * cutoff / kRate);
        y += a * (n.next() - y);
        // attack is a divisor and must be above zero. The squared fall brings the noise down to
        // nothing at the end.
        const double env = std::min(1.0, (double(i) / kRate) / attack) * (1 - f) * (1 - f);
        put(buf, start + i, y * env * gain, wrap);
    }
}

void normalise(Buffer& buf, double peak) {
    float m = 0;
    for (float v : buf)
        m = std::max(m, std::abs(v));
    // Silence has no peak to scale by, so it stays as it is.
    if (m <= 0) return;
    const float k = float(peak / m);
    for (float& v : buf)
        v *= k;
}

void writeWav(const Buffer& buf, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    // Writing the low byte first gives the little-endian order WAV needs on any host.
    auto u32 = [&](uint32_t v) { f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
    const uint32_t bytes = uint32_t(buf.size() * 2);
    f.write("RIFF", 4);
    // 36 counts the header bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk header. One second of sound gives 36 + 88200.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float v : buf)
        u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    if (!f) throw std::runtime_error("cannot write " + path);
}

void writeOgg(const Buffer& buf, const std::string& path) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0)
        throw std::runtime_error("vorbis: cannot set up the encoder");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x6d62);  // a fixed serial keeps the file reproducible
    std::ofstream f(path, std::ios::binary);
    ogg_page og;
    ogg_packet op;
    auto flushPages = [&](bool all) {
        // A flush also forces out a partly filled page, while pageout waits until a page is full.
        while ((all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) != 0) {
            f.write(reinterpret_cast<const char*>(og.header), og.header_len);
            f.write(reinterpret_cast<const char*>(og.body), og.body_len);
        }
    };
    {
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        // The three header packets must come before the audio, and flushing them makes the audio
        // start on a new page.
        flushPages(true);
    }
    const size_t chunk = 4096;
    // There is no end condition because one more pass with n = 0 has to tell the encoder that the
    // input is over. 10000 samples run as 4096, 4096, 1808 and 0.
    for (size_t pos = 0;; pos += chunk) {
        const size_t n = pos < buf.size() ? std::min(chunk, buf.size() - pos) : 0;
        if (n > 0) {
            float** in = vorbis_analysis_buffer(&vd, int(n));
            std::copy_n(buf.begin() + long(pos), n, in[0]);
        }
        vorbis_analysis_wrote(&vd, int(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                flushPages(false);
            }
        }
        // Leaves only after the loop above has drained the last blocks, or the end of the sound
        // would be missing.
        if (n == 0) break;
    }
    flushPages(true);
    // Clears in the reverse order of setup, since the encoder state relies on vi until it is
    // cleared.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace artgen::synth
