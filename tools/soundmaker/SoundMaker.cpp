// soundmaker: synthesises the sample game's sounds into <output folder>:
// short effect samples as 16-bit WAV and the music loops as Ogg Vorbis.
//
//   soundmaker <output folder>
//
// Everything is made from sines, a little noise and simple envelopes, so
// each sound is recognisable (a click, a tick, a chime, a tune) and the
// files stay small.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/common/Synth.h"

using namespace synth;

namespace {

// Noise through a one-pole low-pass (`smooth` near 1: dull), swelling
// `swells` times over the loop so that it repeats without a seam.
Mono Rush(double seconds, double smooth, int swells, double crackle)
{
    Mono out = Silence(seconds);
    Noise noise(7u);
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        low = low * smooth + noise.Next() * (1 - smooth);
        const double swell = 0.6 + 0.4 * std::sin(2 * kPi * swells * t / seconds);
        const double pop = crackle > 0 && noise.Next() > 1 - crackle ? noise.Next() : 0;
        out[i] = float(swell * low + pop);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundmaker <output folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    struct Item {
        const char* file;
        std::function<Mono()> make;
    } items[] = {
        {"click.wav", Click},
        {"hover.wav", Tick},
        {"dialog.wav", [] { return Chime({76, 83}, 0.08, 0.4); }},
        {"create.wav", [] { return Chime({72, 76, 79, 84}, 0.09, 0.4); }},
        {"delete.wav", [] { return Chime({76, 72, 67}, 0.1, 0.4); }},
        {"locked_book.wav", Rattle},
        // The end of a level: a falling chime when it is lost, the tally's
        // pings, and the receivers' wake-ups (a rising chime for the tree;
        // loops of crackling fire, wind and falling water).
        {"level_lose.wav", [] { return Chime({67, 63, 60, 55}, 0.16, 0.45); }},
        {"stat_value.wav", [] { return Chime({84, 88}, 0.05, 0.35); }},
        {"stat_total.wav", [] { return Chime({72, 76, 79, 84, 88}, 0.07, 0.5); }},
        {"rec_tree.wav", [] { return Chime({60, 64, 67, 72, 76, 79}, 0.1, 0.45); }},
        {"rec_fire.ogg", [] { return Rush(3.0, 0.85, 3, 0.002); }},
        {"rec_air.ogg", [] { return Rush(4.0, 0.97, 2, 0.0); }},
        {"waterfall.ogg", [] { return Rush(3.0, 0.5, 6, 0.0); }},
        // Two loops: a calm one for the menus, a livelier one for the game.
        {"menu_theme.ogg",
         [] {
             return Tune({60, 57, 53, 55}, {72, 0, 74, 76, 79, 0, 76, 74, 72, 0, 69, 72, 69, 0, 67, 0,
                                            65, 0, 69, 72, 74, 0, 72, 69, 67, 0, 71, 74, 72, 0, 0, 0},
                         0.5);
         }},
        {"game_theme.ogg",
         [] {
             return Tune({62, 62, 58, 60, 62, 62, 65, 64},
                         {74, 77, 81, 77, 74, 77, 81, 84, 86, 84, 81, 77, 74, 0, 72, 74,
                          70, 74, 77, 74, 72, 76, 79, 76, 74, 77, 81, 77, 74, 0, 0, 0,
                          74, 77, 81, 77, 74, 77, 81, 84, 86, 84, 81, 77, 74, 0, 72, 74,
                          77, 81, 84, 81, 76, 79, 83, 79, 74, 0, 73, 0, 74, 0, 0, 0},
                         0.3);
         }},
    };
    bool ok = true;
    for (const Item& item : items)
        ok = WriteSound(folder + item.file, item.make()) && ok;
    return ok ? 0 : 1;
}
