#pragma once
// Sound synthesis for the generated sample sounds: sines, a little noise and
// simple envelopes, mono at 22050 Hz, written through libsndfile. The output
// is the same on every run (the noise has a fixed seed), except that Ogg
// Vorbis streams differ between encoder runs.
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<float>;

// A fixed generator, so the noise is the same every time.
class Noise {
public:
    explicit Noise(uint32_t seed = 20261214u) : state_(seed) {}
    double Next();  // -1..1

private:
    uint32_t state_;
};

double NoteFrequency(int midi);
// Attack and exponential decay.
double Envelope(double t, double attack, double decay);
Mono Silence(double seconds);
// Adds a bell-like tone (fundamental and two partials) starting at `start`.
void AddTone(Mono& out, double start, double length, double frequency, double volume, double decay);

Mono Click();
Mono Tick();
Mono Chime(std::vector<int> notes, double gap, double volume);
// Bursts of noise, looping without a seam.
Mono Rattle();
// A looping tune: a bass line, chords and a melody over one bar per root;
// every note ends inside the loop so that it repeats cleanly.
Mono Tune(const std::vector<int>& roots, const std::vector<int>& melody, double beat);

void Normalise(Mono& sound, double peak);

// Normalised to a peak of 0.8 and written as 16-bit WAV or, for names ending
// in ".ogg", as Ogg Vorbis; false (with a line on stderr) on failure.
bool WriteSound(const std::string& path, Mono sound);

}  // namespace synth
