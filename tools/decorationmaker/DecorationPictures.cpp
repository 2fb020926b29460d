// The decorations' pictures, one set per book's look, each drawn to show
// what it is: rocks, a shell, a plant, a torch, a tree trunk with three
// leaves, a floating leaf, a banner, a lamp with its glow, a lava rock with
// two streams, a cave with its eyes, a bush with an animal's face and eyes,
// and a turtle.
#include <cmath>

#include "tools/decorationmaker/DecorationMaker.h"
#include "tools/fieldmaker/Common.h"

using namespace painter;
using fieldmaker::Tint;

namespace decorationmaker {

// Paints every decoration picture from simple shapes and saves it as a PNG. For each book, a look
// supplies three colours, and one drawing routine picks the shapes by the picture's name and the
// canvas size from the table. The book's index ties the parts together: it selects the folder name
// here and the colours in the look, so both must keep the same order. The editor palette's
// highlight and tab buttons are drawn once, after the books, as they depend on no look.
const char* const kBookNames[kBooks] = {"Ground", "Fire", "Air", "Water"};

// Drives both the drawing and the resource list, so a new row is saved and registered at once. It
// also needs a branch in Draw, or its canvas is saved with nothing drawn on it.
const std::vector<PictureSpec> kPictures = {
    {"Rock", 96, 64},     {"Shell", 48, 40},    {"Plant", 48, 80},    {"Torch", 32, 96},
    {"Trunk", 48, 128},   {"Leaf1", 40, 24},    {"Leaf2", 40, 24},    {"Leaf3", 40, 24},
    {"FlyLeaf", 40, 28},  {"Banner", 96, 64},   {"Lamp", 40, 72},     {"LampGlow", 40, 72},
    {"LavaRock", 128, 96}, {"Lava1", 64, 32},   {"Lava2", 64, 32},    {"Cave", 256, 256},
    {"CaveEyes", 64, 32}, {"Bush", 128, 128},   {"Face", 64, 64},     {"FaceEyes", 32, 16},
    {"Turtle", 64, 64},
};

namespace {

// The colours of a look: stone, growth, accent.
struct Look {
    // LookOf fills these by position, so their order matters to each of its braces.
    Rgba stone, growth, accent;
};

// Book 0, Ground, is the default case, and an index outside 0..3 would get its colours too.
Look LookOf(int book)
{
    switch (book) {
    case 1: return {Colour(112, 62, 48), Colour(210, 96, 32), Colour(250, 200, 40)};
    case 2: return {Colour(172, 182, 204), Colour(150, 210, 236), Colour(250, 250, 255)};
    case 3: return {Colour(70, 102, 124), Colour(40, 164, 144), Colour(70, 130, 230)};
    default: return {Colour(124, 104, 82), Colour(64, 156, 52), Colour(214, 170, 64)};
    }
}

// A vertical gradient over `height` pixels: the weight y / height is 0 at the bottom edge and 1 at
// the top. The lambda captures by value because it is used after this call has returned.
Paint Shaded(Rgba c, float height)
{
    return [=](float, float y) { return Mix(Tint(c, 0.7f), Tint(c, 1.15f), y / height); };
}

// Coordinates start at the bottom left with y going up, and later fills cover earlier ones, so the
// order of the fills matters. Shapes given as fractions of w and h follow a size change in
// kPictures; those with plain pixel numbers, such as the cave, bush, face and turtle, do not.
Canvas Draw(const PictureSpec& p, const Look& look)
{
    Canvas c(p.width, p.height);
    const float w = float(p.width), h = float(p.height);
    const std::string name = p.name;
    const Rgba dark = Colour(20, 16, 14);
    if (name == "Rock") {
        c.Fill(Ellipse(w / 2, h * 0.45f, w * 0.47f, h * 0.42f), Shaded(look.stone, h));
        c.Fill(Ellipse(w * 0.35f, h * 0.6f, w * 0.12f, h * 0.08f), Tint(look.stone, 1.3f));
    } else if (name == "Shell") {
        // Five ribs fan out from one point, at 0.35, 0.95, 1.55, 2.15 and 2.75 radians, which is
        // nearly even about the vertical at 1.57.
        for (int i = 0; i < 5; ++i) {
            const float a = 0.35f + 0.6f * float(i);
            c.Fill(Capsule(w / 2, 4, w / 2 + std::cos(a) * w * 0.42f, 4 + std::sin(a) * h * 0.85f, 3, 6),
                   Mix(look.accent, Colour(255, 200, 200), 0.5f));
        }
        // Drawn after the ribs to cover the point where they all meet.
        c.Fill(Ellipse(w / 2, 5, 6, 4), Tint(look.accent, 0.7f));
    } else if (name == "Plant") {
        c.Fill(Capsule(w / 2, 0, w / 2, h * 0.9f, 2, 2), Tint(look.growth, 0.7f));
        // Leaves alternate left and right up the stem. On the 80-pixel picture they start at 20,
        // 34.4, 48.8 and 63.2, below the stem's end at 72.
        for (int i = 0; i < 4; ++i) {
            const float y = h * (0.25f + 0.18f * float(i));
            const float side = i % 2 ? 1.0f : -1.0f;
            c.Fill(Capsule(w / 2, y, w / 2 + side * w * 0.4f, y + 10, 2, 5), look.growth);
        }
    } else if (name == "Torch") {
        // The bowl ends at 0.88 of the height, 84.5 of 96, and no flame is painted: the fire is
        // the TorchFire effect that Decoration adds.
        c.Fill(Capsule(w / 2, 2, w / 2, h * 0.75f, 3, 4), Colour(110, 70, 36));
        c.Fill(Polygon({w * 0.15f, h * 0.75f, w * 0.85f, h * 0.75f, w * 0.7f, h * 0.88f, w * 0.3f, h * 0.88f}),
               Colour(90, 90, 100));
    } else if (name == "Trunk") {
        c.Fill(Polygon({w * 0.3f, 0, w * 0.7f, 0, w * 0.6f, h * 0.8f, w * 0.4f, h * 0.8f}), Colour(112, 74, 44));
        c.Fill(Capsule(w / 2, h * 0.6f, w * 0.9f, h * 0.85f, 3, 2), Colour(100, 66, 40));
        c.Fill(Capsule(w / 2, h * 0.5f, w * 0.1f, h * 0.75f, 3, 2), Colour(100, 66, 40));
    } else if (name.rfind("Leaf", 0) == 0 || name == "FlyLeaf") {
        // The prefix test catches Leaf1 to Leaf3; FlyLeaf does not start with "Leaf" and is named
        // apart. The factor makes the second leaf lighter and the third darker, and FlyLeaf
        // ignores it by taking the accent colour.
        const float k = name == "Leaf2" ? 1.2f : name == "Leaf3" ? 0.85f : 1.0f;
        const Rgba colour = name == "FlyLeaf" ? look.accent : Tint(look.growth, k);
        c.Fill(Ellipse(w / 2, h / 2, w * 0.45f, h * 0.4f), colour);
        c.Fill(Capsule(w * 0.1f, h / 2, w * 0.9f, h / 2, 0.8f, 0.8f), Tint(colour, 0.6f));
    } else if (name == "Banner") {
        c.Fill(RoundRect(0, 0, w, h, 3), look.accent);
        c.Fill(RoundRect(0, h * 0.4f, w, h * 0.6f, 0), Tint(look.stone, 0.8f));
        c.Fill(Star(w / 2, h / 2, h * 0.3f, h * 0.13f, 5, 90), Colour(250, 250, 250));
    } else if (name == "Lamp") {
        c.Fill(Capsule(w / 2, 0, w / 2, h * 0.5f, 2, 2), Colour(60, 60, 66));
        c.Fill(RoundRect(w * 0.2f, h * 0.45f, w * 0.8f, h * 0.9f, 4), Colour(90, 86, 70));
        c.Fill(RoundRect(w * 0.3f, h * 0.5f, w * 0.7f, h * 0.85f, 3), Colour(250, 230, 150));
    } else if (name == "LampGlow") {
        // Centred at 0.67 of the height, about the middle of the lit pane (0.5 to 0.85) in the
        // Lamp picture. Both pictures are 40 x 72, so the glow fits over the lamp when they share
        // a centre; change their sizes together.
        c.Glow(w / 2, h * 0.67f, w * 0.5f, Colour(255, 240, 170, 230));
    } else if (name == "LavaRock") {
        // Two cracks down its sides, where the lava streams drawn beneath
        // it show through (their paths: LevelDressing's LavaImage).
        const Inside cracks = Either(Either(Capsule(60, 88, 34, 56, 3, 5), Capsule(34, 56, 12, 8, 5, 7)),
                                     Either(Capsule(68, 88, 98, 52, 3, 5), Capsule(98, 52, 120, 6, 5, 7)));
        // The cracks are cut out of the rock and stay unpainted. Their points are the Path keys in
        // Decoration counted from the centre (64, 48): key (-30, 8) is (34, 56) here, and key (56,
        // -42) is (120, 6). Moving one without the other takes the lava out of its crack.
        c.Fill(Except(Polygon({0, 0, w, 0, w * 0.85f, h * 0.7f, w * 0.55f, h, w * 0.4f, h * 0.95f, w * 0.1f,
                               h * 0.6f}),
                      cracks),
               Shaded(Tint(look.stone, 0.7f), h));
        c.Fill(Ellipse(w * 0.48f, h * 0.92f, w * 0.1f, h * 0.05f), Colour(255, 120, 20));
    } else if (name == "Lava1" || name == "Lava2") {
        const bool first = name == "Lava1";
        // The shape accepts every point, so the whole picture is covered. The sine makes 2 or 3
        // whole turns across the width, which lets the left and right edges join without a seam;
        // the y term slants the stripes.
        c.Fill([](float, float) { return true; }, [=](float x, float y) {
            const float wave = 0.5f + 0.5f * std::sin(x / w * 6.2831853f * (first ? 2 : 3) + y * 0.2f);
            return Mix(Colour(200, 40, 10), Colour(255, first ? 200 : 150, 40), wave);
        });
    } else if (name == "Cave") {
        c.Fill(Ellipse(128, 124, 110, 100), Shaded(look.stone, 256));
        // The dark mouth is 128 x 100, leaving room for the CaveEyes picture of 64 x 32, which is
        // kept separate.
        c.Fill(Ellipse(127, 126, 64, 50), dark);
    } else if (name == "CaveEyes") {
        for (float x : {18.0f, 46.0f}) {
            c.Fill(Ellipse(x, 16, 12, 9), Colour(250, 240, 40));
            c.Fill(Ellipse(x, 16, 4, 7), Colour(10, 10, 10));
        }
    } else if (name == "Bush") {
        // 1.047 is about a sixth of a full turn, so six circles close a ring. With offset 30 and
        // radius 34 the ring spans x from 0 to 128, the full width. Each circle is slightly
        // lighter than the one before.
        for (int i = 0; i < 6; ++i) {
            const float a = float(i) * 1.047f;
            c.Fill(Circle(64 + std::cos(a) * 30, 60 + std::sin(a) * 26, 34), Tint(look.growth, 0.8f + 0.05f * float(i)));
        }
    } else if (name == "Face") {
        // The ears go first so that the head overlaps their inner edges. The eyes are left out, as
        // they are the separate FaceEyes picture.
        c.Fill(Circle(14, 52, 10), Tint(look.accent, 0.6f));
        c.Fill(Circle(50, 52, 10), Tint(look.accent, 0.6f));
        c.Fill(Circle(32, 30, 27), Tint(look.accent, 0.8f));
        c.Fill(Ellipse(32, 14, 6, 4), dark);
    } else if (name == "FaceEyes") {
        for (float x : {8.0f, 24.0f}) {
            c.Fill(Circle(x, 8, 6.5f), Colour(255, 255, 255));
            c.Fill(Circle(x, 8, 3), Colour(10, 10, 10));
        }
    } else if (name == "Turtle") {
        const Rgba body = Mix(look.growth, Colour(120, 200, 90), 0.5f);
        // Four legs at (32 ± 17, 32 ± 14); the shell is filled later and hides their inner ends.
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                c.Fill(Ellipse(32 + sx * 17, 32 + sy * 14, 8, 5), body);
        c.Fill(Circle(54, 32, 7), body);  // the head points along +x, its heading
        c.Fill(Ellipse(32, 32, 20, 16), Tint(body, 0.7f));
        c.Fill(Ellipse(32, 32, 12, 9), Tint(body, 1.2f));
    }
    return c;
}

}  // namespace

// One flag carries the result through all steps. Once it is false, the && tests skip every further
// drawing and save, but files already written remain.
bool MakePictures(const std::string& data)
{
    // Parent folders come first, since the book folders are made inside them.
    bool ok = fieldmaker::MakeFolder(data + "/textures") && fieldmaker::MakeFolder(data + "/textures/Decorations");
    for (int b = 0; b < kBooks && ok; ++b) {
        const std::string folder = data + "/textures/Decorations/" + kBookNames[b];
        ok = fieldmaker::MakeFolder(folder);
        for (const PictureSpec& p : kPictures)
            ok = ok && fieldmaker::Save(Draw(p, LookOf(b)), folder + "/" + p.name + ".png");
    }
    // The highlight of the palette's current tab.
    // Both 32 x 32, a power of two: the highlight is drawn at its padded size.
    Canvas active(32, 32);
    // Cutting the inner rectangle out leaves a frame 4 pixels wide, so what lies under its middle
    // stays visible.
    active.Fill(Except(RoundRect(0, 0, 32, 32, 6), RoundRect(4, 4, 28, 28, 4)), Colour(255, 230, 120, 220));
    ok = ok && fieldmaker::Save(active, data + "/textures/Decorations/editor_active.png");
    // The palette's tab buttons: at rest, under the mouse, pressed.
    const Rgba faces[3] = {Colour(70, 80, 110), Colour(90, 110, 170), Colour(50, 60, 90)};
    // Paired with the face colours above by index.
    const char* const states[3] = {"tab_normal", "tab_active", "tab_pressed"};
    for (int i = 0; i < 3; ++i) {
        Canvas tab(32, 32);
        // The dark plate is 2 pixels larger on each side than the face filled next, which leaves a
        // rim.
        tab.Fill(RoundRect(2, 2, 30, 30, 5), Colour(20, 20, 30));
        tab.Fill(RoundRect(4, 4, 28, 28, 4), faces[i]);
        ok = ok && fieldmaker::Save(tab, data + "/textures/Decorations/" + states[i] + ".png");
    }
    return ok;
}

}  // namespace decorationmaker
