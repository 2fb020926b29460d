// The field's sounds: short samples as WAV, the looping tracks as Ogg.
#include "tools/fieldmaker/Sounds.h"

#include <cmath>

#include "tools/common/Synth.h"

namespace fieldmaker {

using namespace synth;

namespace {

// A tone gliding from f0 to f1.
void AddSweep(Mono& out, double start, double length, double f0, double f1, double volume, double decay)
{
    // Phase is summed sample by sample because the frequency changes; computing it as frequency
    // times time would make the glide overshoot f1.
    double phase = 0;
    const int first = int(start * kRate);
    // A sweep that runs past the end of the buffer is cut there, so the caller's Silence length
    // sets the sound's length.
    for (int i = 0; i < int(length * kRate) && first + i < int(out.size()); ++i) {
        const double t = double(i) / kRate;
        phase += 2 * kPi * (f0 + (f1 - f0) * t / length) / kRate;
        // Samples are added, not assigned, which lets several layers share one buffer.
        out[size_t(first + i)] += float(Envelope(t, 0.01, decay) * volume * std::sin(phase));
    }
}

// Noise smoothed by a one-pole filter: `smooth` near 1 is dull, near 0 bright.
void AddNoise(Mono& out, double start, double length, double volume, double decay, double smooth, uint32_t seed)
{
    Noise noise(seed);
    double low = 0;
    const int first = int(start * kRate);
    for (int i = 0; i < int(length * kRate) && first + i < int(out.size()); ++i) {
        const double t = double(i) / kRate;
        // Each step keeps `smooth` of the last value and takes the rest from new noise: at 0.92,
        // 92% old and 8% new.
        low = low * smooth + noise.Next() * (1 - smooth);
        // Smoothing also makes the noise quieter, so the division wins back part of the level. At
        // 0.95 it divides by 0.145, at 0.2 by 0.82, and it stays above zero even at 1.
        out[size_t(first + i)] += float(Envelope(t, 0.003, decay) * volume * low / (1 - smooth * 0.9));
    }
}

// Layers dull noise over a tone that falls to 0.4 of its pitch, for example 90 to 36. Both decay
// times are fractions of the length, so a longer boom also fades more slowly.
Mono Boom(double length, double pitch, uint32_t seed)
{
    Mono out = Silence(length);
    AddNoise(out, 0, length, 0.9, length / 3, 0.92, seed);
    AddSweep(out, 0, length, pitch, pitch * 0.4, 0.8, length / 4);
    return out;
}

// Overlaps five short noise bursts 0.035 s apart, with volumes falling from 0.7 to 0.3. The last
// starts at 0.14 s, so the length has to be greater than that for all five to sound. Each call
// uses five seeds in a row, from seed to seed + 4, so callers space theirs by at least five to
// keep the bursts different.
Mono Crumble(double length, double smooth, uint32_t seed)
{
    Mono out = Silence(length);
    for (int k = 0; k < 5; ++k)
        AddNoise(out, 0.035 * k, length - 0.035 * k, 0.7 - 0.1 * k, 0.05, smooth, seed + uint32_t(k));
    return out;
}

// Fills the buffer straight from the wave, with no fade at either end. The last sample is followed
// by the first when the track repeats, so the wave itself has to complete whole cycles within the
// length.
Mono Loop(double length, const std::function<double(double)>& wave)
{
    Mono out = Silence(length);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(wave(double(i) / kRate));
    return out;
}

}  // namespace

// The table holds recipes, not samples: each entry's function synthesises its sound only when
// WriteSounds calls it.
std::vector<Sound> FieldSounds()
{
    std::vector<Sound> sounds = {
        {"AddChipInChain", "field_chain.wav", [] { Mono m = Silence(0.12); AddTone(m, 0, 0.12, 660, 0.5, 0.04); return m; }},
        {"ChipSelect", "field_select.wav", [] { Mono m = Silence(0.08); AddTone(m, 0, 0.08, 1320, 0.4, 0.02); return m; }},
        {"ChipWrongSelect", "field_wrong.wav",
         [] {
             Mono m = Silence(0.25);
             AddSweep(m, 0, 0.25, 180, 140, 0.6, 0.1);
             // Both ends are double those of the sweep above, so the two layers stay an octave
             // apart all the way down.
             AddSweep(m, 0, 0.25, 360, 280, 0.3, 0.1);
             return m;
         }},
        {"ClickBonus", "field_bonus_click.wav", [] { return Chime({79, 86}, 0.06, 0.4); }},
        {"CancelBonus", "field_bonus_cancel.wav", [] { return Chime({84, 77}, 0.07, 0.4); }},
        {"ChipRemove", "field_remove.wav",
         [] {
             Mono m = Silence(0.4);
             // The layers end before the 0.4 s buffer does, leaving a short silent tail.
             AddSweep(m, 0, 0.35, 500, 1400, 0.4, 0.12);
             AddNoise(m, 0, 0.3, 0.15, 0.08, 0.3, 3);
             return m;
         }},
        {"ClearEarth", "field_earth.wav", [] { return Crumble(0.3, 0.85, 11); }},
        {"IceBreak", "field_ice.wav",
         [] {
             // Low smoothing makes the crumble bright; the two high tones then ring over it, the
             // second 0.04 s late.
             Mono m = Crumble(0.35, 0.2, 21);
             AddTone(m, 0, 0.3, 2300, 0.25, 0.08);
             AddTone(m, 0.04, 0.3, 3100, 0.2, 0.06);
             return m;
         }},
        {"WallBreak", "field_wall.wav", [] { return Crumble(0.5, 0.95, 31); }},
        {"ChipKnock", "field_knock.wav",
         [] {
             Mono m = Silence(0.08);
             AddTone(m, 0, 0.08, 310, 0.6, 0.02);
             // A noise burst of 0.03 s gives the tone a hard attack.
             AddNoise(m, 0, 0.03, 0.2, 0.01, 0.5, 41);
             return m;
         }},
        {"LineBonus", "field_line_bonus.wav", [] { Mono m = Silence(0.6); AddSweep(m, 0, 0.6, 1800, 300, 0.6, 0.2); return m; }},
        {"CrossBonus", "field_cross_bonus.wav",
         [] {
             Mono m = Silence(0.8);
             AddSweep(m, 0, 0.6, 1800, 300, 0.5, 0.2);
             // The three notes start together just after the sweep and end at 0.75 s, inside the
             // 0.8 s buffer.
             for (int n : {72, 76, 79})
                 AddTone(m, 0.05, 0.7, NoteFrequency(n), 0.2, 0.25);
             return m;
         }},
        {"DoBonus1", "field_shovel.wav", [] { return Crumble(0.45, 0.6, 51); }},
        {"DoBonus2", "field_bomb.wav", [] { return Boom(0.9, 90, 61); }},
        {"DoBonus3", "field_swap.wav", [] { Mono m = Silence(0.5); AddSweep(m, 0, 0.5, 400, 900, 0.5, 0.2); AddSweep(m, 0, 0.5, 900, 400, 0.3, 0.2); return m; }},
        {"DoBonus4", "field_reshuffle.wav",
         [] {
             Mono m = Silence(0.7);
             for (int i = 0; i < 4; ++i)
                 AddSweep(m, 0.15 * i, 0.15 * i + 0.2, 300, 1200, 0.35, 0.15);
             return m;
         }},
        {"BonusComplete", "field_bonus_complete.wav", [] { return Chime({76, 79, 84, 88}, 0.08, 0.4); }},
        {"MoveHint", "field_move_hint.wav", [] { return Chime({84, 88}, 0.1, 0.25); }},
        {"Start", "field_start.wav", [] { return Chime({67, 72, 76, 79, 84}, 0.09, 0.4); }},
        {"ShowStat", "field_stat.wav", [] { return Chime({72, 79, 84}, 0.12, 0.35); }},
        {"TimeUp", "field_time_up.wav", [] { return Chime({81, 77, 81, 77}, 0.15, 0.45); }},
        {"LevelComplete", "field_complete.wav", [] { return Chime({72, 76, 79, 84, 79, 84, 88}, 0.11, 0.4); }},
    };
    // Higher tiers are longer and deeper: 0.55 s at 115, 0.75 s at 90, 0.95 s at 65. The tier is
    // captured by value because the function runs after this loop has ended.
    for (int tier = 1; tier <= 3; ++tier)
        sounds.push_back({"BombExplode" + std::to_string(tier), "field_explode" + std::to_string(tier) + ".wav",
                          [tier] { return Boom(0.35 + 0.2 * tier, 140 - 25 * tier, uint32_t(70 + tier)); }});
    // The energy's first breath, one per element (the same numbering as the
    // field's: 1 earth, 2 fire, 3 water, 4 air).
    static const int kRoot[4] = {60, 64, 67, 72};
    for (int element = 1; element <= 4; ++element)
        sounds.push_back({"EnergyBegin" + std::to_string(element), "field_energy_begin" + std::to_string(element) + ".wav",
                          [element] {
                              Mono m = Silence(1.2);
                              // Elements count from 1, the table from 0.
                              const int root = kRoot[element - 1];
                              // Glides up to the root from 12 notes below, for example from 48 to
                              // 60.
                              AddSweep(m, 0, 1.0, NoteFrequency(root - 12), NoteFrequency(root), 0.4, 0.5);
                              // Four notes enter 0.15 s apart, climbing by 4 each time: root 60
                              // gives 60, 64, 68, 72.
                              for (int k = 0; k < 4; ++k)
                                  AddTone(m, 0.15 * k, 0.8, NoteFrequency(root + 4 * k), 0.2, 0.3);
                              return m;
                          }});
    return sounds;
}

std::vector<Sound> FieldTracks()
{
    std::vector<Sound> tracks = {
        // The clock that ticks while time runs out: a tick and a tock a second.
        {"TimeOut", "field_time_out.ogg",
         [] {
             // With beats at 0 and 0.5 s in a buffer of exactly 1 s, the gap across the loop point
             // equals the gap inside it. Changing the length would make the clock limp.
             Mono m = Silence(1.0);
             AddTone(m, 0, 0.06, 1900, 0.6, 0.015);
             AddTone(m, 0.5, 0.06, 1400, 0.6, 0.015);
             return m;
         }},
    };
    // The hum of flowing energy, in each book's own pitch; whole cycles in
    // two seconds, so that it loops without a seam.
    static const double kHum[4] = {110, 138, 165, 98};
    for (int book = 1; book <= 4; ++book)
        tracks.push_back({"EnergyMove" + std::to_string(book), "field_energy" + std::to_string(book) + ".ogg",
                          [book] {
                              const double f = kHum[book - 1];
                              return Loop(2.0, [f](double t) {
                                  // Loudness moves between 0.5 and 1.0 once a second, so two full
                                  // swells fit the loop.
                                  const double swell = 0.75 + 0.25 * std::sin(2 * kPi * t);
                                  // The fundamental and its second and third harmonics add up to
                                  // at most 0.87, which stays below full scale. The third is
                                  // wobbled in phase twice a second, four whole turns per loop. A
                                  // pitch in kHum has to be a multiple of 0.5 to close after two
                                  // seconds: 138 gives 276 cycles.
                                  return swell * (0.5 * std::sin(2 * kPi * f * t) + 0.25 * std::sin(2 * kPi * 2 * f * t) +
                                                  0.12 * std::sin(2 * kPi * 3 * f * t + std::sin(2 * kPi * 2 * t)));
                              });
                          }});
    return tracks;
}

bool WriteSounds(const std::string& folder, const std::vector<Sound>& sounds)
{
    bool ok = true;
    // Synthesis happens here, one sound at a time. WriteSound stands before `ok` so that a failure
    // is remembered but the remaining sounds are still written; an empty list counts as success.
    for (const Sound& sound : sounds)
        ok = WriteSound(folder + "/" + sound.file, sound.make()) && ok;
    return ok;
}

}  // namespace fieldmaker
