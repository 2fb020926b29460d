// The pictures of the ground: each book's earth layers and their edges,
// the transitions between layers, the sixteen styles' backgrounds and
// walls, the energy's water frames, the water styles' caustics and the
// creatures that swim behind the field.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/Config.h"
#include "tools/fieldmaker/Pictures.h"
#include "tools/fieldmaker/Styles.h"

namespace fieldmaker {

using namespace painter;

namespace {

constexpr float kPi = 3.14159265f;

Rgba Of(Rgb c, int a = 255) { return Colour(c.r, c.g, c.b, a); }

// Distance from (x, y) to the quarter plane of a 2 x 2 block of 44-pixel
// squares that square q (0 lower left, 1 lower right, 2 upper left, 3
// upper right) stands for; the block's centre is at (cx, cy).
float ToQuarter(float x, float y, int q, float cx, float cy)
{
    const float dx = (q & 1) ? std::max(0.0f, cx - x) : std::max(0.0f, x - cx);
    const float dy = (q & 2) ? std::max(0.0f, cy - y) : std::max(0.0f, y - cy);
    return std::hypot(dx, dy);
}

int QuarterOf(float x, float y, float cx, float cy) { return (x >= cx ? 1 : 0) + (y >= cy ? 2 : 0); }

float Nearest(float x, float y, int mask, bool raised, float cx, float cy)
{
    float d = 1e9f;
    for (int q = 0; q < 4; ++q)
        if (bool(mask & (1 << q)) == raised)
            d = std::min(d, ToQuarter(x, y, q, cx, cy));
    return d;
}

// Earth edges (the style's "transh"): 44-pixel tiles centred on a corner
// between four squares, 11 to a row from the top-left. Tile for each mask of
// earth (bit 1 lower left, 2 lower right, 4 upper left, 8 upper right): a
// soft shadow cast from the earth onto the open squares.
Canvas EarthEdges()
{
    static const int kTiles[][2] = {{1, 5}, {2, 3}, {3, 23}, {4, 27}, {5, 16}, {7, 22},
                                    {8, 25}, {10, 14}, {11, 24}, {12, 26}, {13, 0}, {14, 2}};
    Canvas atlas(512, 256);
    for (const auto& [mask, tile] : kTiles) {
        Canvas cell(44, 44);
        Paint(cell, [mask = mask](float x, float y) {
            if (mask & (1 << QuarterOf(x, y, 22, 22)))
                return Colour(0, 0, 0, 0);
            const float d = Nearest(x, y, mask, true, 22, 22);
            const float k = std::max(0.0f, 1.0f - d / 10.0f);
            return Colour(200, 200, 200, int(235 * k * k));
        });
        atlas.Place(cell, (tile % 11) * 44, 256 - (tile / 11 + 1) * 44);
    }
    return atlas;
}

// Transitions between earth levels ("#Strata_1"): for each mask of raised
// squares, the piece of the 256 x 256 picture the field draws over that
// corner: a light rim on the raised side, a shadow on the lower side.
Canvas EarthTransitions()
{
    struct Piece {
        int mask;
        float u0, v0;  // texture left and bottom
        float x, y, w, h;  // where it lies from the lower-left square's corner
    };
    static const Piece kPieces[] = {
        {3, 0.171875f, 0.52734375f, 22, 33, 44, 22},   {5, 0.04296875f, 0.65625f, 33, 22, 22, 44},
        {7, 0.0f, 0.484375f, 22, 22, 44, 44},          {10, 0.38671875f, 0.65625f, 33, 22, 22, 44},
        {11, 0.34375f, 0.52734375f, 22, 33, 33, 33},   {12, 0.171875f, 0.87109375f, 22, 33, 44, 22},
        {13, 0.0f, 0.828125f, 22, 22, 44, 44},         {14, 0.34375f, 0.828125f, 22, 22, 33, 33},
        {1, 0.7734375f, 0.828125f, 22, 22, 33, 44},    {2, 0.47265625f, 0.828125f, 33, 22, 33, 44},
        {4, 0.7734375f, 0.484375f, 22, 22, 33, 44},    {8, 0.47265625f, 0.484375f, 33, 22, 33, 44},
    };
    Canvas atlas(256, 256);
    for (const Piece& p : kPieces) {
        Canvas cell(int(p.w), int(p.h));
        Paint(cell, [p](float x, float y) {
            const float lx = p.x + x, ly = p.y + y;  // in the 88 x 88 block, corner at (44, 44)
            if (p.mask & (1 << QuarterOf(lx, ly, 44, 44))) {
                const float d = Nearest(lx, ly, p.mask, false, 44, 44);
                return Colour(255, 250, 235, int(150 * std::max(0.0f, 1.0f - d / 4.0f)));
            }
            const float k = std::max(0.0f, 1.0f - Nearest(lx, ly, p.mask, true, 44, 44) / 9.0f);
            return Colour(20, 12, 5, int(170 * k * k));
        });
        atlas.Place(cell, int(std::lround(p.u0 * 256)), int(std::lround(p.v0 * 256)));
    }
    return atlas;
}

// A book's earth, light and grainy, tiling every 128 pixels; `level` 1..3
// grows coarser, 0 is the floor of the open squares.
Canvas Earth(int book, int level)
{
    Canvas c(128, 128);
    const uint32_t seed = uint32_t(book * 10 + level);
    Paint(c, [=](float x, float y) {
        const float fine = TileFractal(x / 4, y / 4, 32, seed, 2);
        const float coarse = TileFractal(x / 16, y / 16, 8, seed + 50, 2);
        float v = 0;
        switch (book) {
        case 0:  // soil with pebbles
            v = 0.72f + 0.18f * fine + (coarse > 0.72f - 0.04f * float(level) ? 0.12f : 0.0f);
            break;
        case 1:  // ash crust with cracks
            v = 0.7f + 0.2f * coarse - (std::fabs(coarse - 0.5f) < 0.03f + 0.01f * float(level) ? 0.35f : 0.0f);
            break;
        case 2:  // cloud puffs
            v = 0.78f + 0.22f * std::pow(coarse, 1.5f) + 0.05f * fine;
            break;
        default:  // rippled sand
            v = 0.74f + 0.12f * std::sin((y / 128.0f * 6 + coarse * 1.5f) * 2 * kPi) + 0.1f * fine;
            break;
        }
        if (level == 0)  // the floor under the water: darker flagstones
            v = 0.45f + 0.25f * fine - (std::fabs(coarse - 0.5f) < 0.025f ? 0.2f : 0.0f);
        v *= 1.0f - 0.07f * float(level);
        static const Rgb kHue[kBooks] = {{255, 245, 230}, {255, 238, 228}, {245, 248, 255}, {255, 250, 235}};
        return Tint(Of(kHue[book]), v);
    });
    return c;
}

// A style's background, tiling every 256 pixels: its book's pattern in the
// style's two colours.
Canvas Background(int index)
{
    const Style& s = kStyles[size_t(index)];
    Canvas c(256, 256);
    const uint32_t seed = uint32_t(200 + index);
    Paint(c, [=](float x, float y) {
        const float n = TileFractal(x / 32, y / 32, 8, seed, 3);
        float k = n;
        switch (s.book) {
        case 0: {  // meadow: grass and a few flowers
            const float grass = TileFractal(x / 4, y / 16, 64, seed + 1, 2);
            k = 0.6f * n + 0.4f * grass;
            if (TileNoise(x / 6, y / 6, 42, seed + 2) > 0.93f)
                return Mix(Of(s.backLight), Colour(255, 240, 120), 0.7f);
            break;
        }
        case 1:  // lava: glowing veins in dark rock
            k = std::fabs(n - 0.5f) < 0.04f ? 1.0f : 0.3f * n;
            break;
        case 2:  // sky with clouds
            k = std::clamp((n - 0.45f) * 3.0f, 0.0f, 1.0f) * 0.8f + 0.2f * y / 256.0f;
            break;
        default:  // the deep with bands of light
            k = 0.5f * n + 0.5f * std::pow(std::fabs(std::sin((x + 40 * n) / 256.0f * 4 * kPi)), 8.0f);
            break;
        }
        return Mix(Of(s.backDark), Of(s.backLight), std::clamp(k, 0.0f, 1.0f));
    });
    return c;
}

// A style's walls: cells 46 pixels apart with a one-pixel border, five to a
// row from the top-left. Drawn for a square below the cell; turned by the
// field for the other sides.
Canvas Walls(int index)
{
    const Style& s = kStyles[size_t(index)];
    Canvas atlas(256, 256);
    auto place = [&](const Canvas& tile, int id) { atlas.Place(tile, 46 * (id % 5) + 1, 256 - (46 * (id / 5) + 45)); };
    const float thick = 13;
    for (int variant = 0; variant < 3; ++variant) {
        Canvas tile(44, 44);
        tile.Fill(RoundRect(-4, 0, 48, thick + 3, 2), Colour(0, 0, 0, 70));  // shadow beyond the wall
        tile.Fill(RoundRect(-4, 0, 48, thick, 2), [&](float x, float y) {
            // Stones of the wall: joints at places that differ by variant.
            const float seam = float(11 + 9 * variant);
            const bool joint = std::fabs(x - seam) < 0.8f || std::fabs(x - seam - 22) < 0.8f || std::fabs(y - 6.5f) < 0.6f;
            const float n = TileFractal(x / 5, y / 5, 16, uint32_t(index * 3 + variant), 2);
            return joint ? Tint(Of(s.wall), 0.55f) : Tint(Of(s.wall), 0.8f + 0.35f * n);
        });
        tile.Fill(RoundRect(-4, thick - 2.5f, 48, thick, 1), Of(s.wallRim));
        place(tile, kWallEdges[variant]);
    }
    Canvas corner(44, 44);
    corner.Fill(Circle(0, 0, thick + 3), Colour(0, 0, 0, 70));
    corner.Fill(Circle(0, 0, thick), [&](float x, float y) {
        return Tint(Of(s.wall), 0.8f + 0.35f * TileFractal(x / 5, y / 5, 16, uint32_t(index), 2));
    });
    corner.Fill(Except(Circle(0, 0, thick), Circle(0, 0, thick - 2.5f)), Of(s.wallRim));
    place(corner, kWallCorner);
    return atlas;
}

// Moving light in water, seamless across the 64-pixel tile and over the 32
// frames of a loop.
float Caustic(float x, float y, int frame)
{
    const float t = 2 * kPi * float(frame) / 32.0f;
    const float u = 2 * kPi * x / 64.0f, v = 2 * kPi * y / 64.0f;
    const float a = std::sin(u * 2 + std::sin(v + t) * 1.5f + t);
    const float b = std::sin(v * 2 + std::sin(u * 1 - t) * 1.5f - t);
    const float c = std::sin((u + v) * 1 + t * 2);
    return std::clamp(1.0f - std::fabs(a + b + c) / 2.2f, 0.0f, 1.0f);
}

Canvas WaterFrame(Rgb dark, Rgb bright, int frame)
{
    Canvas c(64, 64);
    Paint(c, [=](float x, float y) {
        const float k = Caustic(x, y, frame);
        return Mix(Of(dark), Of(bright), k * k);
    });
    return c;
}

// The creatures of the water styles: 16 frames of a swim stroke.
Canvas Creature(int kind, int frame)
{
    Canvas c(64, 32);
    const float wag = std::sin(2 * kPi * float(frame) / 16.0f) * 4;
    const Rgba body[3] = {Colour(250, 130, 30), Colour(200, 60, 50), Colour(250, 220, 60)};
    c.Fill(Polygon({14, 16, 2, 16 + 9 + wag, 2, 16 - 9 + wag}), Tint(body[kind], 0.8f));  // tail
    if (kind == 2)
        c.Fill(Polygon({12, 16, 54, 28, 54, 4}), body[kind]);
    else
        c.Fill(Ellipse(34, 16, 22, kind == 1 ? 9 : 11), body[kind]);
    for (int stripe = 0; stripe < (kind == 2 ? 0 : 3); ++stripe) {
        const float sx = 24 + 9 * float(stripe);
        c.Fill(Both(Ellipse(34, 16, 22, kind == 1 ? 9 : 11), Ellipse(sx, 16, 2.2f, 14)), Colour(255, 255, 255, 230));
    }
    if (kind == 1)  // the lionfish's fins
        for (int k = 0; k < 5; ++k)
            c.Fill(Capsule(24 + 6 * float(k), 24, 20 + 6 * float(k) + wag * 0.3f, 31, 1.2f, 0.5f), Colour(240, 200, 190));
    c.Fill(Circle(48, 19, 2.6f), Colour(255, 255, 255));
    c.Fill(Circle(48.6f, 19, 1.4f), Colour(10, 10, 10));
    return c;
}

std::string Three(int i)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%03d", i);
    return text;
}

}  // namespace

std::vector<Picture> GroundPictures()
{
    std::vector<Picture> pictures;
    const std::string folder = "textures/Field/";
    pictures.push_back({"Strata_1", folder + "strata.png", "Field", EarthTransitions});
    // Each book's earth and edges, uploaded by the style that uses them.
    for (int book = 0; book < kBooks; ++book) {
        const std::string n = std::to_string(book + 1);
        pictures.push_back({BookTexture("Transh", book), folder + "edges" + n + ".png", "FieldStyles", EarthEdges});
        const struct {
            const char* stem;
            int level;
        } layers[] = {{"EarthBottom", 1}, {"EarthMiddle", 2}, {"EarthTop", 3}, {"EarthEmpty", 0}};
        for (const auto& layer : layers)
            pictures.push_back({BookTexture(layer.stem, book), folder + "earth" + n + "_" + std::to_string(layer.level) + ".jpg",
                                "FieldStyles", [book, level = layer.level] { return Earth(book, level); }});
    }
    for (int index = 0; index < 16; ++index) {
        const std::string n = std::to_string(index + 1);
        pictures.push_back({"Fon" + n, folder + "styles/back" + n + ".jpg", "FieldStyles", [index] { return Background(index); }});
        pictures.push_back({"LevelScope" + n, folder + "styles/walls" + n + ".png", "FieldStyles", [index] { return Walls(index); }});
    }
    // The energy's water, 32 frames for each book, read by path.
    static const Rgb kWater[kBooks][2] = {{{120, 80, 10}, {255, 230, 120}},
                                   {{130, 25, 5}, {255, 170, 60}},
                                   {{90, 130, 180}, {245, 250, 255}},
                                   {{10, 60, 140}, {120, 220, 255}}};
    for (int book = 0; book < kBooks; ++book)
        for (int f = 1; f <= 32; ++f)
            pictures.push_back({"", std::string("textures/energy/") + kBookKinds[book] + "/caustics_" + Three(f) + ".jpg", "",
                                [book, f] { return WaterFrame(kWater[book][0], kWater[book][1], f - 1); }});
    // The water styles' caustics, by the folder each of them names.
    for (int folderIndex = 1; folderIndex <= 4; ++folderIndex)
        for (int f = 1; f <= 32; ++f)
            pictures.push_back({"", "textures/fields/styles/" + std::to_string(folderIndex) + "/caustics/caustic_" + Three(f) + ".jpg", "",
                                [folderIndex, f] {
                                    return WaterFrame({10, 50 + 10 * folderIndex, 110}, {110, 200, 240}, f - 1);
                                }});
    static const char* const kCreatures[3] = {"clown", "lion", "treug"};
    for (int kind = 0; kind < 3; ++kind)
        for (int f = 0; f < 16; ++f)
            pictures.push_back({kCreatures[kind] + std::to_string(f),
                                folder + "creatures/" + kCreatures[kind] + std::to_string(f) + ".png", "Fish",
                                [kind, f] { return Creature(kind, f); }});
    return pictures;
}

}  // namespace fieldmaker
