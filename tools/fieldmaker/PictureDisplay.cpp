// The pictures around and over the field: the display's frame, the time
// gauge, the bonus tools, the map buttons, the receivers and their
// symbols, the receiver arrow, the chain's ribbon, the praise words and
// the small sprites of the effects.
#include <algorithm>
#include <cmath>

#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/Pictures.h"
#include "tools/fieldmaker/Styles.h"

namespace fieldmaker {

using namespace painter;

namespace {

constexpr float kPi = 3.14159265f;

Inside Box(float x0, float y0, float x1, float y1)
{
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// ---------------------------------------------------------------- display

const Rgba kPanel = Colour(58, 44, 70), kPanelLight = Colour(96, 78, 110), kGold = Colour(235, 195, 90);

// The strip under the field (44 pixels) with a golden lip above it.
Canvas PanelDown()
{
    Canvas c(1024, 64);
    c.Fill(Box(0, 0, 1024, 44), [](float x, float y) {
        return Mix(kPanel, kPanelLight, y / 44.0f * 0.6f + 0.15f * TileNoise(x / 8, y / 8, 128, 3));
    });
    c.Fill(Box(0, 42, 1024, 46), kGold);
    c.Fill(Box(0, 46, 1024, 50), Colour(0, 0, 0, 90));
    return c;
}

Canvas PanelUp()
{
    Canvas c(1024, 32);
    c.Fill(Box(0, 26, 1024, 32), kPanel);
    c.Fill(Box(0, 24, 1024, 26), kGold);
    c.Fill(Box(0, 18, 1024, 24), [](float, float y) { return Colour(0, 0, 0, int(90 * (y - 18) / 6)); });
    return c;
}

Canvas PanelSide(bool left)
{
    Canvas c(16, 512);
    const float x0 = left ? 0 : 10, x1 = left ? 6 : 16;
    c.Fill(Box(x0, 0, x1, 512), kPanel);
    c.Fill(Box(left ? 6 : 8, 0, left ? 8 : 10, 512), kGold);
    return c;
}

// The time gauge: a glass tube (x 6..30) whose liquid (x 8..28) shows as
// high as the time left; drawn 36 pixels low, so its bottom is out of sight.
Canvas Tube()
{
    Canvas c(32, 1024);
    const Inside glass = RoundRect(6, 24, 30, 640, 11);
    c.Fill(glass, Colour(220, 240, 255, 55));
    c.Fill(Both(glass, Box(10, 0, 13, 1024)), Colour(255, 255, 255, 90));
    return c;
}

Canvas TubeFill()
{
    Canvas c(32, 1024);
    c.Fill(RoundRect(8, 26, 28, 1024, 9), [](float x, float y) {
        const float shade = 0.8f + 0.3f * std::sin((x - 8) / 20 * kPi);
        return Tint(Mix(Colour(40, 170, 150), Colour(110, 235, 200), std::min(1.0f, y / 600.0f)), shade);
    });
    return c;
}

Canvas TubeSurface()
{
    Canvas c(32, 16);
    c.Fill(Ellipse(11, 8, 10, 5), Colour(170, 255, 230, 230));
    c.Fill(Ellipse(9, 9.5f, 5, 2), Colour(255, 255, 255, 200));
    return c;
}

Canvas TubeFrame()
{
    Canvas c(32, 1024);
    c.Fill(Box(4, 0, 7, 566), kGold);
    c.Fill(Box(29, 0, 32, 566), kGold);
    c.Fill(RoundRect(2, 556, 32, 572, 4), Tint(kGold, 0.85f));
    c.Fill(Box(5, 566, 31, 569), Colour(255, 240, 190));
    return c;
}

// The warning glow in four 16-pixel bands: bottom, (unused), middle, top.
Canvas TubeGlow()
{
    Canvas c(64, 64);
    Paint(c, [](float x, float y) {
        const float across = std::max(0.0f, 1.0f - std::fabs(x - 50) / 16);
        float along = 1;
        if (y < 16)
            along = y / 16;
        else if (y >= 48)
            along = (64 - y) / 16;
        else if (y < 32)
            along = 0;
        return Colour(255, 255, 255, int(255 * across * across * along));
    });
    return c;
}

Canvas Bubble()
{
    Canvas c(64, 64);
    c.Fill(Except(Circle(32, 32, 30), Circle(32, 32, 24)), Colour(230, 255, 250, 200));
    c.Fill(Circle(32, 32, 24), Colour(200, 255, 240, 50));
    c.Fill(Ellipse(24, 42, 7, 4), Colour(255, 255, 255, 220));
    return c;
}

// ---------------------------------------------------------------- tools

// The four tools of the bonus panel: shovel, bomb, swap, reshuffle.
void Tool(Canvas& c, int tool, float cx, float cy, float s)
{
    switch (tool) {
    case 0:
        c.Fill(Capsule(cx + 10 * s, cy + 14 * s, cx - 2 * s, cy - 2 * s, 2.6f * s, 2.6f * s), Colour(150, 95, 45));
        Gem(c, [=](float g) { return Polygon({cx - 2 * s - g, cy + 2 * s + g, cx + 2 * s + g, cy - 2 * s - g, cx - 8 * s, cy - 16 * s - g,
                                             cx - 16 * s - g, cy - 8 * s}); },
            cx - 7 * s, cy - 7 * s, 9 * s, Colour(190, 195, 205));
        break;
    case 1:
        Gem(c, [=](float g) { return Circle(cx - 2 * s, cy - 3 * s, 12 * s + g); }, cx - 2 * s, cy - 3 * s, 12 * s,
            Colour(70, 70, 85));
        c.Fill(Capsule(cx + 5 * s, cy + 6 * s, cx + 10 * s, cy + 13 * s, 1.6f * s, 1.2f * s), Colour(170, 130, 80));
        c.Glow(cx + 11 * s, cy + 15 * s, 6 * s, Colour(255, 210, 80));
        break;
    case 2:
        for (int k = 0; k < 2; ++k) {
            const float dir = k == 0 ? 1.0f : -1.0f, y = cy + dir * 6 * s;
            const Rgba colour = k == 0 ? Colour(250, 150, 50) : Colour(80, 150, 250);
            c.Fill(Capsule(cx - 12 * s * dir, y, cx + 6 * s * dir, y, 3 * s, 3 * s), colour);
            c.Fill(Polygon({cx + 15 * s * dir, y, cx + 5 * s * dir, y + 8 * s, cx + 5 * s * dir, y - 8 * s}), colour);
        }
        break;
    default:
        for (int k = 0; k < 3; ++k) {
            const float a = 2 * kPi * float(k) / 3;
            const float x0 = cx + 12 * s * std::cos(a), y0 = cy + 12 * s * std::sin(a);
            const float x1 = cx + 12 * s * std::cos(a + 1.6f), y1 = cy + 12 * s * std::sin(a + 1.6f);
            c.Fill(Capsule(x0, y0, x1, y1, 2.6f * s, 2.6f * s), Colour(90, 210, 110));
            const float ta = a + 2.0f;
            c.Fill(Polygon({cx + 12 * s * std::cos(ta), cy + 12 * s * std::sin(ta), x1 + 6 * s * std::cos(a + 1.6f),
                            y1 + 6 * s * std::sin(a + 1.6f), x1 - 6 * s * std::cos(a + 1.6f), y1 - 6 * s * std::sin(a + 1.6f)}),
                   Colour(90, 210, 110));
        }
        break;
    }
}

Canvas ToolFilled(int tool)
{
    Canvas c(64, 64);
    static const Rgba kDisc[4] = {Colour(120, 90, 50), Colour(150, 60, 60), Colour(60, 90, 160), Colour(50, 130, 80)};
    Gem(c, [](float g) { return Circle(32, 32, 27 + g); }, 32, 32, 27, kDisc[tool]);
    Tool(c, tool, 32, 32, 1.1f);
    return c;
}

Canvas ToolSmall(int tool)
{
    Canvas c(32, 32);
    Tool(c, tool, 16, 16, 0.75f);
    return c;
}

// The empty slot, centred 36 pixels from the picture's lower-left corner
// (the field draws it 36 pixels left of and below the slot's centre).
Canvas ToolEmpty()
{
    Canvas c(64, 64);
    c.Fill(Circle(36, 36, 27), Colour(25, 20, 35, 230));
    c.Fill(Except(Circle(36, 36, 27), Circle(36, 36, 24)), kGold);
    return c;
}

Canvas ToolActive()
{
    Canvas c(64, 64);
    c.Glow(32, 32, 32, Colour(255, 240, 160, 255));
    c.Fill(Except(Circle(32, 32, 30), Circle(32, 32, 27)), Colour(255, 250, 200));
    return c;
}

// The map buttons: a round button with a scroll, and one with a cross.
Canvas RoundButton(bool map, int state)
{
    Canvas c(64, 64);
    const float press = state == 2 ? 1.0f : 0.0f;
    const Rgba face = state == 1 ? Colour(130, 100, 160) : state == 2 ? Colour(70, 55, 90) : Colour(100, 80, 125);
    Gem(c, [=](float g) { return Circle(32, 32 - press, 26 + g); }, 32, 32 - press, 26, face);
    if (map) {
        c.Fill(RoundRect(18, 22 - press, 46, 44 - press, 3), Colour(240, 220, 170));
        c.Fill(Capsule(23, 35 - press, 40, 30 - press, 1.2f, 1.2f), Colour(190, 70, 60));
        c.Fill(Circle(40, 30 - press, 2.5f), Colour(190, 70, 60));
    } else {
        c.Fill(Capsule(22, 22 - press, 42, 42 - press, 3.5f, 3.5f), Colour(250, 240, 230));
        c.Fill(Capsule(22, 42 - press, 42, 22 - press, 3.5f, 3.5f), Colour(250, 240, 230));
    }
    return c;
}

// The screen's menu button: a tab with the word on it (the caption comes
// from the layer).
Canvas MenuTab(int state)
{
    Canvas c(128, 32);
    const Rgba face = state == 1 ? Colour(120, 95, 145) : state == 2 ? Colour(60, 45, 75) : Colour(88, 68, 108);
    c.Fill(RoundRect(1, 1, 127, 31, 8), Tint(kGold, 0.8f));
    c.Fill(RoundRect(3, 3, 125, 29, 7), [=](float, float y) { return Mix(Tint(face, 0.8f), face, y / 32); });
    return c;
}

// ---------------------------------------------------------------- map

Canvas Parchment(int w, int h, uint32_t seed)
{
    Canvas c(w, h);
    Paint(c, [=](float x, float y) {
        return Tint(Colour(235, 215, 170), 0.8f + 0.25f * TileFractal(x / 16, y / 16, w / 16, seed, 3));
    });
    return c;
}

// ---------------------------------------------------------------- map

// The overview map's panel: parchment in a dark wooden frame.
Canvas MapPanel()
{
    Canvas c = Parchment(560, 512, 1);
    c.Fill(Except(Box(0, 0, 560, 512), Box(10, 10, 550, 502)), Colour(92, 60, 34));
    return c;
}

// The map's ground: green meadow under the map's squares.
Canvas MapEarth()
{
    Canvas c(128, 128);
    Paint(c, [](float x, float y) {
        return Mix(Colour(70, 120, 60), Colour(120, 160, 80), TileNoise(x / 8, y / 8, 16, 7));
    });
    return c;
}

// The map's border: every 32-pixel tile a dark corner post.
Canvas MapScope()
{
    Canvas c(256, 256);
    for (int n = 0; n < 64; ++n) {
        const float cx = float(n % 8) * 32 + 16, cy = 256 - float(n / 8) * 32 - 16;
        c.Fill(Circle(cx, cy, 7), Colour(80, 50, 30));
    }
    return c;
}

// The source arrow (bottom-left quarter, pointing up) and the receivers'
// symbols of the four books along the top half.
Canvas MapSymbols()
{
    Canvas c(256, 128);
    c.Fill(Polygon({32, 60, 54, 24, 40, 24, 40, 4, 24, 4, 24, 24, 10, 24}), Colour(250, 230, 60));
    const Rgba books[4] = {Colour(60, 200, 80), Colour(230, 70, 40), Colour(235, 240, 255), Colour(50, 120, 230)};
    for (int b = 0; b < 4; ++b) {
        c.Fill(Circle(float(b) * 64 + 32, 96, 26), Colour(40, 30, 20));
        c.Fill(Circle(float(b) * 64 + 32, 96, 21), books[b]);
    }
    return c;
}

// The four books' pictures in a 2 x 2 atlas: earth, fire (bottom row), air, water.
Canvas MapImages()
{
    Canvas c(256, 256);
    const Rgba books[4] = {Colour(60, 150, 70), Colour(200, 70, 40), Colour(210, 220, 240), Colour(50, 110, 210)};
    for (int b = 0; b < 4; ++b) {
        const float x = float(b % 2) * 128, y = float(b / 2) * 128;
        c.Fill(RoundRect(x + 16, y + 10, x + 112, y + 118, 8), Tint(books[b], 0.6f));
        c.Fill(RoundRect(x + 24, y + 10, x + 112, y + 118, 6), books[b]);
        c.Fill(Box(x + 24, y + 60, x + 112, y + 66), Colour(240, 210, 120));
    }
    return c;
}

Canvas Glow(int size, Rgba colour)
{
    Canvas c(size, size);
    c.Glow(float(size) / 2, float(size) / 2, float(size) / 2, colour);
    return c;
}

// ---------------------------------------------------------------- receivers

const Rgba kBookColour[kBooks] = {Colour(110, 230, 90), Colour(255, 120, 40), Colour(150, 210, 255), Colour(60, 150, 255)};

// The receiver of each book: a wide ring round a glowing heart, plain to
// see against any earth. 132 x 132 at the book's cell of a 512 x 512
// picture (cells of 44 pixels from the top-left).
Canvas ReceiverPicture(int book)
{
    Canvas c(132, 132);
    static const Rgba kRing[kBooks] = {Colour(130, 120, 110), Colour(90, 60, 55), Colour(235, 240, 250), Colour(230, 210, 180)};
    c.Fill(Circle(66, 66, 64), Colour(0, 0, 0, 90));
    Gem(c, [](float g) { return Circle(66, 66, 60 + g); }, 66, 66, 60, kRing[book]);
    for (int k = 0; k < 8; ++k) {  // studs round the ring
        const float a = kPi / 4 * float(k);
        c.Fill(Circle(66 + 52 * std::cos(a), 66 + 52 * std::sin(a), 4), Tint(kRing[book], 0.6f));
    }
    c.Fill(Circle(66, 66, 44), Colour(15, 15, 25));
    c.Glow(66, 66, 44, kBookColour[book]);
    c.Glow(66, 66, 22, Colour(255, 255, 255, 220));
    return c;
}

Canvas Receivers()
{
    Canvas atlas(512, 512);
    static const int kCell[kBooks][2] = {{0, 3}, {3, 0}, {0, 0}, {3, 3}};
    for (int book = 0; book < kBooks; ++book)
        atlas.Place(ReceiverPicture(book), kCell[book][0] * 44, 512 - (kCell[book][1] + 3) * 44);
    return atlas;
}

// The symbol over each book's receiver, 40 frames of a pulse: a leaf, a
// flame, a whirl and a drop. 52 x 52 cells, 19 to a row, counted from the
// picture's lower-left corner.
Canvas Symbol(int book, int frame)
{
    Canvas c(52, 52);
    const float t = float(frame) / 40.0f, pulse = 0.85f + 0.15f * std::sin(2 * kPi * t);
    const float s = 14 * pulse;
    const Rgba colour = kBookColour[book];
    c.Glow(26, 26, 24 * pulse, Colour(255, 255, 255, 120));
    switch (book) {
    case 0:
        Gem(c, [=](float g) { return Both(Circle(26 - s * 0.5f, 26, s + g), Circle(26 + s * 0.5f, 26, s + g)); }, 26, 26, s,
            colour);
        break;
    case 1:
        Gem(c, [=](float g) { return Either(Circle(26, 22, s * 0.7f + g), Polygon({26, 26 + s * 1.3f + g, 26 - s * 0.7f - g, 22, 26 + s * 0.7f + g, 22})); },
            26, 26, s, colour);
        break;
    case 2: {
        const float turn = 2 * kPi * t;
        for (int k = 0; k < 3; ++k) {
            const float a = turn + 2 * kPi * float(k) / 3;
            c.Fill(Capsule(26, 26, 26 + s * std::cos(a), 26 + s * std::sin(a), 4, 2), colour);
            c.Fill(Circle(26 + s * std::cos(a + 0.4f), 26 + s * std::sin(a + 0.4f), 3), colour);
        }
        break;
    }
    default:
        Gem(c, [=](float g) { return Either(Circle(26, 22, s * 0.7f + g), Polygon({26, 26 + s * 1.2f + g, 26 - s * 0.62f - g, 24, 26 + s * 0.62f + g, 24})); },
            26, 26, s, colour);
        break;
    }
    return c;
}

Canvas Symbols()
{
    Canvas atlas(1024, 512);
    for (int frame = 0; frame < 4 * 40; ++frame)
        atlas.Place(Symbol(frame / 40, frame % 40), 52 * (frame % 19), 52 * (frame / 19));
    return atlas;
}

// The tree that grows over the first book's receiver, in five layers, its
// foot at (107, 11).
Canvas Tree(int layer)
{
    Canvas c(256, 256);
    switch (layer) {
    case 1:
        c.Fill(Polygon({97, 11, 117, 11, 112, 120, 102, 120}), Colour(120, 80, 45));
        break;
    case 2:
        c.Fill(Capsule(107, 90, 60, 140, 5, 3), Colour(120, 80, 45));
        c.Fill(Capsule(107, 100, 155, 150, 5, 3), Colour(120, 80, 45));
        c.Fill(Capsule(107, 115, 107, 190, 5, 3), Colour(120, 80, 45));
        break;
    case 3:
        for (const auto& p : {std::pair{65.0f, 145.0f}, std::pair{150.0f, 155.0f}, std::pair{107.0f, 150.0f}})
            c.Fill(Circle(p.first, p.second, 34), Colour(70, 160, 60));
        break;
    case 4:
        for (const auto& p : {std::pair{85.0f, 185.0f}, std::pair{130.0f, 190.0f}, std::pair{107.0f, 215.0f}})
            c.Fill(Circle(p.first, p.second, 30), Colour(100, 190, 70));
        break;
    default: {
        Random random(5);
        for (int k = 0; k < 18; ++k) {
            const float a = random.Range(0, 2 * kPi), r = random.Range(0, 70);
            const float x = 107 + r * std::cos(a), y = 170 + r * 0.7f * std::sin(a);
            c.Fill(Star(x, y, 6, 3, 5, 0), Colour(255, 200, 230));
            c.Fill(Circle(x, y, 1.8f), Colour(255, 230, 120));
        }
        break;
    }
    }
    return c;
}

Canvas TreeGlow()
{
    Canvas c(256, 256);
    c.Glow(107, 150, 110, Colour(230, 255, 170, 200));
    return c;
}

// The fourth book's waterfall, falling onto the receiver at (73, 259).
Canvas WaterFall()
{
    Canvas c(128, 512);
    c.Fill(Box(45, 259, 101, 512), [](float x, float y) {
        const float streak = 0.5f + 0.5f * std::sin(x * 1.3f + std::sin(y / 30) * 2);
        return Colour(160, 210, 255, int(120 + 100 * streak));
    });
    c.Glow(73, 262, 40, Colour(230, 245, 255, 230));
    return c;
}

// The arrow that points the way to the receiver: pointing up in the left
// half, its shadow in the right half.
Canvas ReceiverArrow()
{
    Canvas c(256, 128);
    const std::vector<float> arrow = {64, 118, 104, 70, 78, 70, 78, 12, 50, 12, 50, 70, 24, 70};
    std::vector<float> shadow(arrow);
    for (size_t i = 0; i < shadow.size(); i += 2)
        shadow[i] += 128;
    c.Fill(Polygon(shadow), Colour(0, 0, 0, 110));
    Gem(c, [&](float g) {
        std::vector<float> grown(arrow);
        for (size_t i = 0; i < grown.size(); i += 2) {
            grown[i] = 64 + (grown[i] - 64) * (1 + g / 40);
            grown[i + 1] = 64 + (grown[i + 1] - 64) * (1 + g / 50);
        }
        return Polygon(grown);
    }, 64, 64, 40, Colour(255, 210, 60));
    return c;
}

// ---------------------------------------------------------------- sprites

// The ribbon that runs along a removed chain: bright in its middle.
Canvas Ribbon()
{
    Canvas c(64, 32);
    Paint(c, [](float x, float y) {
        const float across = std::max(0.0f, 1.0f - std::fabs(y - 16) / 16);
        const float sparkle = 0.75f + 0.25f * std::sin(x / 64 * 4 * kPi);
        return Colour(255, 245, 200, int(255 * across * across * sparkle));
    });
    return c;
}

// Praise for a long chain: eight words of 64-pixel rows; rows 1..4 for a
// long chain, 5..8 for a very long one.
Canvas Praise(const std::string& facePath)
{
    static const char* const kWords[8] = {"Хорошо!", "Неплохо!", "Здорово!", "Отлично!",
                                          "Великолепно!", "Потрясающе!", "Блестяще!", "Невероятно!"};
    Canvas c(256, 512);
    for (int row = 1; row <= 8; ++row) {
        const Rgba colour = row <= 4 ? Colour(255, 230, 110) : Colour(255, 160, 220);
        Letter(c, facePath, kWords[row - 1], row <= 4 ? 32 : 27, 128, float(512 - 64 * row + 20), colour, 2,
               Colour(60, 20, 40, 230));
    }
    return c;
}

// The first level's pointer: four frames of a mouse, the second with its
// left button pressed.
Canvas Mouse()
{
    Canvas c(128, 32);
    for (int frame = 0; frame < 4; ++frame) {
        const float x = 32.0f * float(frame) + 16;
        c.Fill(RoundRect(x - 9, 3, x + 9, 29, 8), Colour(235, 235, 240));
        c.Fill(RoundRect(x - 8, 17, x - 0.5f, 28, 6), frame == 1 ? Colour(255, 120, 80) : Colour(200, 200, 210));
        c.Fill(Box(x - 0.5f, 17, x + 0.5f, 29), Colour(120, 120, 130));
    }
    return c;
}

Canvas Tail()
{
    Canvas c(64, 64);
    Paint(c, [](float x, float y) {
        const float along = x / 64, across = std::max(0.0f, 1.0f - std::fabs(y - 32) / (4 + 12 * along));
        return Colour(255, 240, 200, int(220 * along * across));
    });
    return c;
}

Canvas Ring()
{
    Canvas c(128, 128);
    Paint(c, [](float x, float y) {
        const float d = std::fabs(std::hypot(x - 64, y - 64) - 52) / 10;
        const float k = std::max(0.0f, 1.0f - d);
        return Colour(int(255 * k), int(230 * k), int(160 * k));
    });
    return c;
}

Canvas Ray()
{
    Canvas c(64, 32);
    Paint(c, [](float x, float y) {
        const float across = std::max(0.0f, 1.0f - std::fabs(y - 16) / 16), along = 1 - x / 64;
        return Colour(255, 255, 255, int(255 * across * across * along));
    });
    return c;
}

Canvas Flame()
{
    Canvas c(32, 32);
    c.Glow(16, 13, 16, Colour(255, 200, 120, 255));
    c.Fill(Either(Circle(16, 12, 6), Polygon({16, 28, 10, 12, 22, 12})), Colour(255, 250, 220, 200));
    return c;
}

Canvas Spark()
{
    Canvas c(32, 32);
    c.Glow(16, 16, 16, Colour(255, 255, 255, 200));
    c.Fill(Star(16, 16, 14, 2.5f, 4, 0), Colour(255, 255, 255));
    return c;
}

}  // namespace

std::vector<Picture> DisplayPictures(const std::string& facePath)
{
    const std::string folder = "textures/Field/";
    std::vector<Picture> pictures = {
        {"PanelDown", folder + "panel_down.png", "Field", PanelDown},
        {"PanelUp", folder + "panel_up.png", "Field", PanelUp},
        {"PanelLeft", folder + "panel_left.png", "Field", [] { return PanelSide(true); }},
        {"PanelRight", folder + "panel_right.png", "Field", [] { return PanelSide(false); }},
        {"Probirka", folder + "gauge_tube.png", "Field", Tube},
        {"ProbFill", folder + "gauge_fill.png", "Field", TubeFill},
        {"ProbUp", folder + "gauge_surface.png", "Field", TubeSurface},
        {"ProbRamka", folder + "gauge_frame.png", "Field", TubeFrame},
        {"ProbFillBlur", folder + "gauge_glow.png", "Field", TubeGlow},
        {"Bubble", folder + "gauge_bubble.png", "Field", Bubble},
    };
    for (int tool = 0; tool < 4; ++tool) {
        const std::string n = std::to_string(tool + 1);
        pictures.push_back({"IBonus" + n + "Small", folder + "tool" + n + "_small.png", "Field", [tool] { return ToolSmall(tool); }});
        pictures.push_back({"IBonus" + n + "Filled", folder + "tool" + n + "_filled.png", "Field", [tool] { return ToolFilled(tool); }});
        pictures.push_back({"IBonus" + n + "Active", folder + "tool" + n + "_active.png", "Field", ToolActive});
        pictures.push_back({"IBonus" + n + "Empty", folder + "tool" + n + "_empty.png", "Field", ToolEmpty});
    }
    static const char* const kStates[3] = {"Normal", "Active", "Pressed"};
    for (int state = 0; state < 3; ++state) {
        const std::string s = kStates[state], lower = state == 0 ? "normal" : state == 1 ? "active" : "pressed";
        pictures.push_back({"GameMap" + s, folder + "map_" + lower + ".png", "Field", [state] { return RoundButton(true, state); }});
        pictures.push_back({"MapClose" + s, folder + "map_close_" + lower + ".png", "Field", [state] { return RoundButton(false, state); }});
        pictures.push_back({"FieldMenu" + s, folder + "menu_" + lower + ".png", "Field", [state] { return MenuTab(state); }});
    }
    const std::vector<Picture> rest = {
        {"Map", folder + "map.png", "Field", MapPanel},
        {"MapEarth", folder + "map_earth.png", "Field", MapEarth},
        {"MapScope", folder + "map_scope.png", "Field", MapScope},
        {"MapImages", folder + "map_images.png", "Field", MapImages},
        {"MapSymbols", folder + "map_symbols.png", "Field", MapSymbols},
        {"LightBall", folder + "light_ball.png", "Field", [] { return Glow(64, Colour(255, 250, 210)); }},
        {"Receivers_1", folder + "receivers.png", "Field", Receivers},
        {"ReceiversSymbols", folder + "receiver_symbols.png", "Field", Symbols},
        {"RecTreeGlow", folder + "receiver_tree_glow.png", "Field", TreeGlow},
        {"RecWaterFall", folder + "receiver_waterfall.png", "Field", WaterFall},
        {"RecArrow", folder + "receiver_arrow.png", "Field", ReceiverArrow},
        {"Wonder1", folder + "chain_ribbon.png", "Field", Ribbon},
        {"Superb", folder + "praise.png", "Field", [facePath] { return Praise(facePath); }},
        {"EnergyPart", folder + "energy_cell.png", "Field", [] { return Glow(32, Colour(255, 255, 255)); }},
        {"FramePiece", folder + "frame_glow.png", "Field", [] { return Glow(32, Colour(255, 255, 255)); }},
        {"Mouse", folder + "mouse.png", "Field", Mouse},
        {"Hvost1", folder + "tail.png", "Field", Tail},
        // Read by path: the chain's rings, the bonus rays and the sprites of
        // the field's effects (the coin and the letters' dots are the main
        // menu's, made by its maker).
        {"", "textures/Particles/ring.jpg", "", Ring},
        {"", "textures/Particles/ray.png", "", Ray},
        {"", "textures/Particles/field_flame.png", "", Flame},
        {"", "textures/Particles/field_spark.png", "", Spark},
    };
    pictures.insert(pictures.end(), rest.begin(), rest.end());
    for (int layer = 1; layer <= 5; ++layer)
        pictures.push_back({"RecTree" + std::to_string(layer), folder + "receiver_tree" + std::to_string(layer) + ".png", "Field",
                            [layer] { return Tree(layer); }});
    return pictures;
}

}  // namespace fieldmaker
