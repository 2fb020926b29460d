/*
 * Makes short mono sounds as float samples and writes them with libsndfile. Each maker starts from
 * Silence of the full length and then either sets the samples itself or mixes in tones with
 * AddTone, which shapes them with Envelope. Sums may go past 1 while mixing, because WriteSound
 * scales its copy with Normalise before writing.
 */
#include "tools/common/Synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth {

double Noise::Next()
{
    // The unsigned product wraps at 32 bits, which is the generator's modulus.
    state_ = state_ * 1103515245u + 12345u;
    // Takes the 16 bits above the lowest eight, as the low bits of such a generator repeat soon. 0
    // maps to -1 and 65535 to just below 1.
    return double((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
}

// Note 69 is 440 Hz and twelve steps double it, so 81 gives 880 Hz.
double NoteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Attack and exponential decay.
double Envelope(double t, double attack, double decay)
{
    // With an attack of 0 this is skipped from t = 0 on, so nothing is divided by zero.
    if (t < attack)
        return t / attack;
    // Starts at 1 where the attack ends and falls to about 0.37 after each further decay time.
    return std::exp(-(t - attack) / decay);
}

// Adds a bell-like tone (fundamental and two partials) starting at `start`.
void AddTone(Mono& out, double start, double length, double frequency, double volume, double decay)
{
    const int first = int(start * kRate);
    const int count = int(length * kRate);
    // A tone running past the buffer is cut off; a count of 0 or less adds nothing. The start must
    // not be negative, as only the upper end is checked.
    for (int i = 0; i < count && first + i < int(out.size()); ++i) {
        const double t = double(i) / kRate;
        const double e = Envelope(t, 0.005, decay) * volume;
        const double w = 2 * kPi * frequency * t;
        // Added rather than assigned, so that tones can sound together.
        out[first + i] += float(e * (std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w)));
    }
}

Mono Silence(double seconds) { return Mono(size_t(seconds * kRate), 0.0f); }

Mono Click()
{
    Mono out = Silence(0.06);
    Noise noise;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = float(std::exp(-t / 0.008) * (0.6 * std::sin(2 * kPi * 1800 * t) + 0.3 * noise.Next()));
    }
    return out;
}

Mono Tick()
{
    Mono out = Silence(0.04);
    AddTone(out, 0, 0.04, 2600, 0.25, 0.01);
    return out;
}

Mono Chime(std::vector<int> notes, double gap, double volume)
{
    // The last note starts one gap before the added 0.6 seconds, so its 0.6 second tone fits
    // whole.
    Mono out = Silence(gap * double(notes.size()) + 0.6);
    for (size_t i = 0; i < notes.size(); ++i)
        AddTone(out, gap * double(i), 0.6, NoteFrequency(notes[i]), volume, 0.18);
    return out;
}

// The rattle of a locked book: bursts of noise, looping without a seam.
Mono Rattle()
{
    Mono out = Silence(0.8);
    Noise noise;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The sine's absolute value repeats every 0.1 seconds, so 0.8 seconds hold eight bursts
        // and both ends are near silence. The sixth power narrows them: a quarter of the way
        // through, the level is only 0.125.
        const double burst = std::pow(std::fabs(std::sin(kPi * t / 0.1)), 6.0);
        out[i] = float(0.4 * burst * noise.Next());
    }
    return out;
}

// A looping tune: a bass line, chords and a melody over `bars` bars of four
// beats; every note ends inside the loop so that it repeats cleanly.
Mono Tune(const std::vector<int>& roots, const std::vector<int>& melody, double beat)
{
    const size_t bars = roots.size();
    Mono out = Silence(beat * 4 * double(bars));
    for (size_t bar = 0; bar < bars; ++bar) {
        const double start = beat * 4 * double(bar);
        const int root = roots[bar];
        for (int b = 0; b < 4; ++b)
            AddTone(out, start + beat * b, beat * 0.95, NoteFrequency(root - 12), 0.22, beat * 0.6);
        // Root, major third and fifth, an octave above the root given, while the bass lies an
        // octave below it.
        for (int n : {0, 4, 7})
            AddTone(out, start, beat * 3.9, NoteFrequency(root + 12 + n), 0.06, beat * 2.0);
    }
    const double step = beat / 2;
    // Melody entries are half beats, eight to a bar; 0 or less is a rest.
    for (size_t i = 0; i < melody.size(); ++i)
        if (melody[i] > 0)
            AddTone(out, step * double(i), std::min(step * 1.9, double(out.size()) / kRate - step * double(i)),
                    NoteFrequency(melody[i]), 0.18, step * 1.2);
    return out;
}

void Normalise(Mono& sound, double peak)
{
    float highest = 0;
    for (float s : sound)
        highest = std::max(highest, std::fabs(s));
    // An empty or silent sound has no peak to scale by.
    if (highest <= 0)
        return;
    const float k = float(peak / highest);
    for (float& s : sound)
        s *= k;
}

bool WriteSound(const std::string& path, Mono sound)
{
    // The ending is matched in lower case only; any other name gives a WAV.
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    const int format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Normalise(sound, 0.8);
    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // Without a file handle, sf_strerror(nullptr) reports why the open failed.
        std::fprintf(stderr, "sound maker: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (ogg) {
        double quality = 0.2;  // small files; these are placeholder tunes
        // Must come before the first samples are written, as the encoder is set up then.
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    const sf_count_t written = sf_write_float(file, sound.data(), sf_count_t(sound.size()));
    const bool ok = written == sf_count_t(sound.size()) && sf_close(file) == 0;
    if (!ok)
        std::fprintf(stderr, "sound maker: writing %s failed\n", path.c_str());
    return ok;
}

}  // namespace synth
