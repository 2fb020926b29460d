// bookmaker: makes the book shelf's data under <data folder>: the pictures
// (textures/Books, and the shelf lights' light.jpg), the meshes (meshes/),
// the sounds (sound/books_*.wav) and the data files (Books*.xml).
//
//   bookmaker <data folder>
//
// The pictures, meshes and files come out byte for byte the same on every run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/bookmaker/BookMaker.h"
#include "tools/common/Synth.h"

namespace bookmaker {

bool MakeSounds(const std::string& data)
{
    using namespace synth;
    // A soft thud: a low tone with a little noise.
    auto thud = [](double frequency, double length) {
        Mono out = Silence(length);
        Noise noise;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate;
            out[i] = float(Envelope(t, 0.004, length / 4) * (0.7 * std::sin(2 * kPi * frequency * t) + 0.2 * noise.Next()));
        }
        return out;
    };
    // Air rushing by: noise swelling and fading, lightly smoothed.
    auto whoosh = [](double length, bool rising) {
        Mono out = Silence(length);
        Noise noise;
        double smooth = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate / length;
            const double shape = std::sin(kPi * (rising ? t * t : t));
            smooth += 0.25 * (noise.Next() - smooth);
            out[i] = float(0.6 * shape * smooth);
        }
        return out;
    };
    struct Item {
        const char* file;
        std::function<Mono()> make;
    } items[] = {
        {"books_drop.wav", [&] { return thud(110, 0.25); }},
        {"books_fly_open.wav", [&] { return whoosh(0.9, true); }},
        {"books_close_fly.wav", [&] { return whoosh(0.8, false); }},
        {"books_take.wav", [&] { return thud(220, 0.15); }},
        {"books_locked.wav", [&] { Mono m = thud(160, 0.2); AddTone(m, 0.05, 0.15, 900, 0.2, 0.03); return m; }},
        {"books_page.wav", [&] { return whoosh(0.35, false); }},
        {"books_focus.wav", [] { return Chime({79}, 0.05, 0.25); }},
        {"books_unfocus.wav", [] { return Chime({72}, 0.05, 0.15); }},
        {"books_text.wav", [] { return Chime({72, 76, 79, 84, 88}, 0.12, 0.3); }},
        {"books_layer.wav", [] { return Chime({67, 71, 74, 79}, 0.15, 0.35); }},
        {"books_light.wav", [] { return Chime({88, 91}, 0.08, 0.3); }},
        {"books_ring.wav", [] { return Chime({72, 79, 84, 91}, 0.07, 0.3); }},
        {"books_key.wav", [&] { Mono m = thud(300, 0.3); AddTone(m, 0.1, 0.25, 1400, 0.3, 0.05); return m; }},
    };
    bool ok = true;
    for (const Item& item : items)
        ok = WriteSound(data + "sound/" + item.file, item.make()) && ok;
    return ok;
}

}  // namespace bookmaker

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bookmaker <data folder>\n");
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/";
    for (const char* folder : {"textures/Books/Pages", "textures/Particles", "meshes", "sound"})
        std::filesystem::create_directories(data + folder);
    bool ok = bookmaker::MakePictures(data);
    ok = bookmaker::MakeMeshes(data) && ok;
    ok = bookmaker::MakeSounds(data) && ok;
    ok = bookmaker::MakeFiles(data) && ok;
    return ok ? 0 : 1;
}
