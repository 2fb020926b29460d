// picturemaker: draws the pictures of the sample game's menus into a data
// folder: the backgrounds of the profiles and options screens, buttons,
// check boxes, the slider, the list and entry panels, the dialog frame
// atlas, the hint window's buttons and the particles' dot.
//
//   picturemaker <data folder>
//
// Each screen has a colour of its own (profiles blue, options green) so that
// a person, or a test looking at a screenshot, tells them apart at a glance.
// Coordinates are pixels from the bottom-left corner, y up.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/common/Canvas.h"

using painter::Canvas;
using painter::Inside;
using painter::Mix;
using painter::Rgba;
using painter::RoundRect;

namespace {

Rgba Rgb(int r, int g, int b, float a = 1.0f) { return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, a}; }

Inside Everything() { return [](float, float) { return true; }; }

// A vertical gradient from `bottom` to `top` over the whole canvas.
void Gradient(Canvas& c, Rgba bottom, Rgba top)
{
    const float h = float(c.height);
    c.Fill(Everything(), [=](float, float y) { return Mix(bottom, top, y / h); });
}

bool Save(const Canvas& c, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    if (c.WritePng(path.string()))
        return true;
    std::fprintf(stderr, "picturemaker: cannot write %s\n", path.string().c_str());
    return false;
}

// A screen background: gradient, a band for the caption, a few soft glows,
// and a darker panel where the screen's controls stand.
Canvas Background(Rgba deep, Rgba light, Rgba glow)
{
    Canvas c(800, 600);
    Gradient(c, deep, light);
    c.Fill(RoundRect(150, 500, 650, 580, 20), Mix(deep, Rgb(0, 0, 0), 0.4f));
    c.Fill(RoundRect(150, 500, 650, 580, 20), [=](float, float y) {
        return Rgba{glow.r, glow.g, glow.b, 0.25f * (y - 500) / 80};
    });
    for (int i = 0; i < 6; ++i) {
        const float x = 80.0f + 130.0f * float(i);
        const float y = 60.0f + 40.0f * float((i * 7) % 4);
        c.Glow(x, y, 70, Rgba{glow.r, glow.g, glow.b, 0.35f});
    }
    c.Fill(RoundRect(120, 90, 680, 480, 24), Rgba{0, 0, 0, 0.35f});
    return c;
}

// A rounded button face, lit from above; `tint` tells normal, hovered and
// pressed apart.
Canvas ButtonFace(int w, int h, Rgba tint)
{
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    c.Fill(RoundRect(1, 1, fw - 1, fh - 1, fh / 2 - 2), Rgb(40, 25, 10));
    c.Fill(RoundRect(3, 3, fw - 3, fh - 3, fh / 2 - 4),
           [=](float, float y) { return Mix(Mix(tint, Rgb(0, 0, 0), 0.35f), tint, y / fh); });
    c.Fill(RoundRect(8, fh * 0.55f, fw - 8, fh - 6, fh / 4), Rgba{1, 1, 1, 0.25f});
    return c;
}

// A small square button with a symbol, for the hint window.
Canvas SymbolButton(Rgba tint, const Inside& symbol)
{
    Canvas c(48, 32);
    c.Fill(RoundRect(1, 1, 47, 31, 8), Rgb(30, 20, 10));
    c.Fill(RoundRect(3, 3, 45, 29, 6), [=](float, float y) { return Mix(Mix(tint, Rgb(0, 0, 0), 0.4f), tint, y / 32); });
    c.Fill(symbol, Rgb(255, 255, 240));
    return c;
}

Inside Tick(float ox, float oy, float s)
{
    return painter::Polygon({ox + 0 * s, oy + 6 * s, ox + 3 * s, oy + 9 * s, ox + 7 * s, oy + 4 * s,
                                ox + 15 * s, oy + 13 * s, ox + 18 * s, oy + 10 * s, ox + 7 * s, oy - 2 * s});
}

Inside Cross(float cx, float cy, float r)
{
    return painter::Either(painter::Capsule(cx - r, cy - r, cx + r, cy + r, 2.5f, 2.5f),
                              painter::Capsule(cx - r, cy + r, cx + r, cy - r, 2.5f, 2.5f));
}

Inside Arrow(float cx, float cy)
{
    return painter::Polygon({cx - 9, cy - 3, cx + 1, cy - 3, cx + 1, cy - 8, cx + 10, cy, cx + 1, cy + 8,
                                cx + 1, cy + 3, cx - 9, cy + 3});
}

// The dialog frame atlas (texels counted up from the bottom, as the pieces
// are cut). The small frame's nine pieces come from texels 25..155 across
// and 5..70 up; above them, 80..256 up, lies the hint window's speech
// bubble: a dark body cut at 64 and 128 across (and at 160 and 192 up on the
// right), its tail leaving the lower right corner towards the fairy. The
// middle pieces are stretched, so they stay uniform.
Canvas DialogFrame()
{
    Canvas c(256, 256);
    // The tip box's text is white: its frame is as dark as the bubble.
    c.Fill(RoundRect(25, 5, 155, 70, 14), Rgb(230, 190, 100));
    c.Fill(RoundRect(28, 8, 152, 67, 11), Rgb(38, 30, 78));

    const Inside outer = painter::Either(RoundRect(8, 88, 184, 248, 24),
                                            painter::Polygon({148, 96, 252, 82, 182, 132}));
    const Inside inner = painter::Either(RoundRect(12, 92, 180, 244, 20),
                                            painter::Polygon({154, 100, 240, 87, 178, 126}));
    c.Fill(outer, Rgb(230, 190, 100));
    c.Fill(inner, Rgb(38, 30, 78));
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: picturemaker <data folder>\n");
        return 2;
    }
    const std::filesystem::path menu = std::filesystem::path(argv[1]) / "textures" / "menu";
    const std::filesystem::path particles = std::filesystem::path(argv[1]) / "textures" / "Particles";
    bool ok = true;

    ok &= Save(Background(Rgb(14, 24, 70), Rgb(60, 100, 190), Rgb(150, 190, 255)), menu / "profiles_back.png");
    ok &= Save(Background(Rgb(10, 50, 24), Rgb(60, 150, 80), Rgb(190, 255, 170)), menu / "options_back.png");

    ok &= Save(ButtonFace(170, 44, Rgb(220, 170, 60)), menu / "button_normal.png");
    ok &= Save(ButtonFace(170, 44, Rgb(255, 215, 110)), menu / "button_active.png");
    ok &= Save(ButtonFace(170, 44, Rgb(190, 120, 40)), menu / "button_pressed.png");
    ok &= Save(ButtonFace(170, 44, Rgb(130, 130, 130)), menu / "button_disabled.png");

    {
        Canvas off(32, 32);
        off.Fill(RoundRect(2, 2, 30, 30, 6), Rgb(40, 25, 10));
        off.Fill(RoundRect(5, 5, 27, 27, 4), Rgb(250, 240, 215));
        ok &= Save(off, menu / "check_off.png");
        Canvas on(32, 32);
        on.Fill(Tick(7, 12, 1.1f), Rgb(30, 140, 40));
        ok &= Save(on, menu / "check_on.png");
    }
    {
        Canvas track(260, 20);
        track.Fill(RoundRect(1, 3, 259, 17, 7), Rgb(30, 20, 10));
        track.Fill(RoundRect(3, 5, 257, 15, 5), Rgb(90, 80, 70));
        ok &= Save(track, menu / "slider_track.png");
        Canvas fill(260, 20);
        fill.Fill(RoundRect(3, 5, 257, 15, 5), [](float, float y) { return Mix(Rgb(200, 120, 20), Rgb(255, 220, 90), (y - 5) / 10); });
        ok &= Save(fill, menu / "slider_fill.png");
        Canvas knob(22, 30);
        knob.Fill(RoundRect(1, 1, 21, 29, 6), Rgb(40, 25, 10));
        knob.Fill(RoundRect(3, 3, 19, 27, 4), [](float, float y) { return Mix(Rgb(200, 200, 210), Rgb(255, 255, 255), y / 30); });
        ok &= Save(knob, menu / "slider_knob.png");
    }
    {
        Canvas list(300, 170);
        list.Fill(RoundRect(0, 0, 300, 170, 14), Rgba{0.05f, 0.05f, 0.15f, 0.6f});
        list.Fill(RoundRect(0, 0, 300, 170, 14), [](float x, float) { return Rgba{1, 1, 1, 0.05f + 0.05f * std::sin(x / 30)}; });
        ok &= Save(list, menu / "list_panel.png");
        Canvas entry(300, 44);
        // Dark, so that the typed name (white) shows.
        entry.Fill(RoundRect(0, 0, 300, 44, 10), Rgb(220, 170, 60));
        entry.Fill(RoundRect(3, 3, 297, 41, 8), Rgb(20, 22, 45));
        ok &= Save(entry, menu / "entry_panel.png");
    }

    // The list's scroll buttons.
    for (const bool up : {true, false}) {
        const Inside arrow = up ? painter::Polygon({10, 12, 24, 26, 38, 12}) : painter::Polygon({10, 20, 24, 6, 38, 20});
        const char* name = up ? "scroll_up" : "scroll_down";
        ok &= Save(SymbolButton(Rgb(60, 110, 190), arrow), menu / (std::string(name) + "_normal.png"));
        ok &= Save(SymbolButton(Rgb(110, 160, 230), arrow), menu / (std::string(name) + "_active.png"));
        ok &= Save(SymbolButton(Rgb(40, 70, 130), arrow), menu / (std::string(name) + "_pressed.png"));
        ok &= Save(SymbolButton(Rgb(90, 90, 100), arrow), menu / (std::string(name) + "_disabled.png"));
    }

    ok &= Save(DialogFrame(), menu / "dialog_frame.png");
    const struct {
        const char* name;
        Rgba tint;
        Inside symbol;
    } hintButtons[] = {
        {"ok", Rgb(70, 160, 60), Tick(15, 13, 1.0f)},
        {"yes", Rgb(70, 160, 60), Tick(15, 13, 1.0f)},
        {"no", Rgb(190, 60, 50), Cross(24, 16, 6)},
        {"continue", Rgb(60, 110, 190), Arrow(24, 16)},
        {"dontshow", Rgb(120, 120, 120), Cross(24, 16, 5)},
    };
    for (const auto& b : hintButtons) {
        ok &= Save(SymbolButton(b.tint, b.symbol), menu / (std::string("hint_") + b.name + "_normal.png"));
        ok &= Save(SymbolButton(Mix(b.tint, Rgb(255, 255, 255), 0.3f), b.symbol),
                   menu / (std::string("hint_") + b.name + "_active.png"));
        ok &= Save(SymbolButton(Mix(b.tint, Rgb(0, 0, 0), 0.3f), b.symbol),
                   menu / (std::string("hint_") + b.name + "_pressed.png"));
    }

    {
        Canvas dot(32, 32);
        dot.Glow(16, 16, 16, Rgb(255, 255, 255));
        ok &= Save(dot, particles / "dot.png");
    }
    return ok ? 0 : 1;
}
