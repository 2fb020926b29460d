// soundmaker: synthesises the sample game's sounds into <output folder>:
// short effect samples as 16-bit WAV and the music loops as Ogg Vorbis.
//
//   soundmaker <output folder>
//
// Everything is made from sines, a little noise and simple envelopes, so
// each sound is recognisable (a click, a tick, a chime, a tune) and the
// files stay small.
#include <cstdio>
#include <functional>
#include <string>

#include "tools/common/Synth.h"

using namespace synth;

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
