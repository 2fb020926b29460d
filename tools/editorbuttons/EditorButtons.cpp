// editorbuttons: draws the three pictures of the animation editor's plain
// button (normal, under the mouse, pressed) into
// <game data folder>/textures/FaerieEditor. The captions are the buttons'
// own text, so one picture serves every button.
//
//   editorbuttons <game data folder>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tools/common/Canvas.h"

using namespace painter;

namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 20;

Canvas Button(Rgba face, Rgba rim)
{
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(RoundRect(0, 0, kWidth, kHeight, 5), rim);
    const Rgba light = Mix(face, Colour(255, 255, 255), 0.35f);
    canvas.Fill(RoundRect(1.5f, 1.5f, kWidth - 1.5f, kHeight - 1.5f, 4),
                [=](float, float y) { return Mix(face, light, y / kHeight); });
    return canvas;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <game data folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/textures/FaerieEditor";
    mkdir((std::string(argv[1]) + "/textures").c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    const struct {
        const char* name;
        Canvas canvas;
    } pictures[] = {
        {"button_normal", Button(Colour(70, 80, 110), Colour(20, 20, 30))},
        {"button_active", Button(Colour(90, 110, 170), Colour(230, 210, 120))},
        {"button_pressed", Button(Colour(50, 60, 90), Colour(230, 210, 120))},
    };
    bool ok = true;
    for (const auto& picture : pictures) {
        const std::string path = folder + "/" + picture.name + ".png";
        if (!picture.canvas.WritePng(path)) {
            std::fprintf(stderr, "editorbuttons: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
