// The pictures of what lies in the squares: chips and their shine, debris,
// stones, bonus squares, ice, cracks, flying pieces and the chain's arrows.
#include <algorithm>
#include <cmath>

#include "tools/fieldmaker/Chips.h"
#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/Pictures.h"

namespace fieldmaker {

using namespace painter;

namespace {

constexpr float kPi = 3.14159265f;

Inside ShapeInside(ChipShape shape, float cx, float cy, float r)
{
    switch (shape) {
    case ChipShape::Circle: return Circle(cx, cy, r);
    case ChipShape::Square: return RoundRect(cx - r * 0.84f, cy - r * 0.84f, cx + r * 0.84f, cy + r * 0.84f, r * 0.25f);
    case ChipShape::Triangle:
        return Polygon({cx, cy + r * 1.02f, cx - r * 1.02f, cy - r * 0.78f, cx + r * 1.02f, cy - r * 0.78f});
    case ChipShape::Diamond: return Polygon({cx, cy + r * 1.05f, cx + r * 0.82f, cy, cx, cy - r * 1.05f, cx - r * 0.82f, cy});
    case ChipShape::Star: return Star(cx, cy, r * 1.08f, r * 0.48f, 5, 0);
    case ChipShape::Hexagon: {
        std::vector<float> xy;
        for (int i = 0; i < 6; ++i)
            xy.insert(xy.end(), {cx + r * std::cos(kPi / 3 * float(i)), cy + r * std::sin(kPi / 3 * float(i))});
        return Polygon(xy);
    }
    case ChipShape::Heart:
        return Either(Either(Circle(cx - r * 0.47f, cy + r * 0.28f, r * 0.53f), Circle(cx + r * 0.47f, cy + r * 0.28f, r * 0.53f)),
                      Polygon({cx - r * 0.97f, cy + r * 0.16f, cx + r * 0.97f, cy + r * 0.16f, cx, cy - r * 0.98f}));
    case ChipShape::Drop:
        return Either(Circle(cx, cy - r * 0.32f, r * 0.66f),
                      Polygon({cx, cy + r * 1.02f, cx - r * 0.6f, cy - r * 0.1f, cx + r * 0.6f, cy - r * 0.1f}));
    case ChipShape::Cross:
        return Either(RoundRect(cx - r * 0.34f, cy - r, cx + r * 0.34f, cy + r, r * 0.12f),
                      RoundRect(cx - r, cy - r * 0.34f, cx + r, cy + r * 0.34f, r * 0.12f));
    case ChipShape::Moon: return Except(Circle(cx, cy, r), Circle(cx + r * 0.48f, cy + r * 0.3f, r * 0.76f));
    }
    return Circle(cx, cy, r);
}

Rgba Of(Rgb c, int a = 255) { return Colour(c.r, c.g, c.b, a); }

// One chip in a 44 x 44 cell.
Canvas ChipCell(int kind)
{
    Canvas cell(44, 44);
    const ChipLook look = kChipLooks[kind];
    Gem(cell, [=](float grow) { return ShapeInside(look.shape, 22, 22, 17 + grow); }, 22, 22, 17, Of(look.colour));
    return cell;
}

// 44 x 44 cells, five to a row from the top-left: kind n in column n mod 5,
// row n div 5.
Canvas Chips()
{
    Canvas atlas(256, 256);
    for (int kind = 0; kind < kChipKinds; ++kind)
        atlas.Place(ChipCell(kind), (kind % 5) * 44, 256 - (kind / 5 + 1) * 44);
    return atlas;
}

// One row per chip kind, 20 frames of a glint sweeping across the chip
// (42 x 42 pictures in 44-pixel steps), added over the chip.
Canvas ChipsBlik()
{
    Canvas atlas(1024, 1024);
    for (int kind = 0; kind < kChipKinds; ++kind) {
        const Inside shape = ShapeInside(kChipLooks[kind].shape, 21, 21, 17);
        for (int f = 0; f < 20; ++f) {
            Canvas frame(42, 42);
            const float band = -30.0f + 60.0f * float(f) / 19.0f;  // along the diagonal
            frame.Fill(shape, [=](float x, float y) {
                const float d = std::fabs((x - 21) + (y - 21) - band) / 7.0f;
                return Colour(255, 255, 255, int(230 * std::max(0.0f, 1.0f - d)));
            });
            atlas.Place(frame, 1 + 44 * f, 1024 - (kind * 44 + 43));
        }
    }
    return atlas;
}

// A cell of a 44-pixel atlas counted from the top-left, five to a row.
void PlaceCell(Canvas& atlas, const Canvas& cell, int index)
{
    atlas.Place(cell, (index % 5) * 44, atlas.height - (index / 5 + 1) * 44);
}

Canvas Debris()
{
    Canvas cell(44, 44);
    Random random(33);
    const Rgba stone = Of(kDebrisColour);
    // A heap of rubble, wide and low, unlike any chip.
    for (int i = 0; i < 9; ++i) {
        const float cx = random.Range(9, 35), cy = i < 5 ? random.Range(9, 18) : random.Range(17, 30);
        const float r = random.Range(7, 11);
        std::vector<float> xy;
        for (int k = 0; k < 6; ++k) {
            const float a = kPi / 3 * float(k) + random.Range(-0.3f, 0.3f), rr = r * random.Range(0.7f, 1.1f);
            xy.insert(xy.end(), {cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        cell.Fill(Polygon(xy), Tint(stone, 0.45f));
        std::vector<float> inner(xy);
        for (size_t k = 0; k < inner.size(); k += 2) {
            inner[k] = cx + (inner[k] - cx) * 0.82f;
            inner[k + 1] = cy + (inner[k + 1] - cy) * 0.82f;
        }
        cell.Fill(Polygon(inner), Tint(stone, random.Range(0.85f, 1.25f)));
    }
    return cell;
}

// The square bonuses: a dark disc under, a ray per direction, a sign over.
Canvas BonusUnder(Rgba colour)
{
    Canvas cell(44, 44);
    cell.Fill(Circle(22, 22, 19), Colour(20, 25, 40, 220));
    cell.Fill(Except(Circle(22, 22, 19), Circle(22, 22, 16)), colour);
    return cell;
}

Canvas BonusRay(float angleDegrees, Rgba colour)
{
    Canvas cell(44, 44);
    const float a = angleDegrees * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    auto at = [&](float along, float across) { return std::vector<float>{22 + along * c - across * s, 22 + along * s + across * c}; };
    std::vector<float> xy;
    for (const auto& p : {at(9, 0), at(-3, 7), at(0, 0), at(-3, -7)})
        xy.insert(xy.end(), p.begin(), p.end());
    cell.Fill(Polygon(xy), colour);
    return cell;
}

Canvas BonusSign(int kind)
{
    Canvas cell(44, 44);
    const Rgba gold = Colour(255, 220, 90), white = Colour(255, 255, 240);
    switch (kind) {
    case 0:  // star
        Gem(cell, [](float g) { return Star(22, 22, 12 + g, 5 + g * 0.5f, 8, 0); }, 22, 22, 12, gold);
        break;
    case 1:  // horizontal
        cell.Fill(RoundRect(9, 19, 35, 25, 3), white);
        cell.Fill(Polygon({4, 22, 12, 29, 12, 15}), white);
        cell.Fill(Polygon({40, 22, 32, 29, 32, 15}), white);
        break;
    case 2:  // cross
        cell.Fill(Either(RoundRect(19, 8, 25, 36, 3), RoundRect(8, 19, 36, 25, 3)), white);
        break;
    default:  // vertical
        cell.Fill(RoundRect(19, 9, 25, 35, 3), white);
        cell.Fill(Polygon({22, 40, 29, 32, 15, 32}), white);
        cell.Fill(Polygon({22, 4, 29, 12, 15, 12}), white);
        break;
    }
    return cell;
}

// A grey block, taken 4 pixels larger on every side than its cell.
Canvas Stone()
{
    Canvas cell(52, 52);
    cell.Fill(RoundRect(2, 2, 50, 50, 7), Colour(60, 60, 66));
    cell.Fill(RoundRect(4, 5, 48, 49, 6), [](float x, float y) {
        const float n = TileFractal(x / 6, y / 6, 16, 41, 3);
        return Tint(Colour(150, 150, 158), 0.75f + 0.45f * n + (y - 26) * 0.006f);
    });
    cell.Fill(Capsule(14, 40, 24, 28, 1.0f, 0.8f), Colour(70, 70, 78));
    cell.Fill(Capsule(24, 28, 20, 14, 0.8f, 0.6f), Colour(70, 70, 78));
    cell.Fill(Capsule(24, 28, 36, 22, 0.8f, 0.6f), Colour(70, 70, 78));
    return cell;
}

Canvas SquareExterns()
{
    Canvas atlas(256, 512);
    PlaceCell(atlas, Debris(), 3);
    // Under, sign and rays of cross (5..10), horizontal (15..18), vertical
    // (20..23) and star (25..34); the single rays of U, R, L, D reuse 7..10.
    const Rgba teal = Colour(80, 230, 220), amber = Colour(255, 190, 60), gold = Colour(255, 230, 120);
    PlaceCell(atlas, BonusUnder(teal), 5);
    PlaceCell(atlas, BonusSign(2), 6);
    const float kUpRightLeftDown[4] = {90, 0, 180, 270};
    for (int i = 0; i < 4; ++i)
        PlaceCell(atlas, BonusRay(kUpRightLeftDown[i], teal), 7 + i);
    PlaceCell(atlas, BonusUnder(amber), 15);
    PlaceCell(atlas, BonusSign(1), 16);
    PlaceCell(atlas, BonusRay(180, amber), 17);
    PlaceCell(atlas, BonusRay(0, amber), 18);
    PlaceCell(atlas, BonusUnder(amber), 20);
    PlaceCell(atlas, BonusSign(3), 21);
    PlaceCell(atlas, BonusRay(90, amber), 22);
    PlaceCell(atlas, BonusRay(270, amber), 23);
    PlaceCell(atlas, BonusUnder(gold), 25);
    PlaceCell(atlas, BonusSign(0), 26);
    for (int i = 0; i < 8; ++i)  // clockwise from up
        PlaceCell(atlas, BonusRay(90.0f - 45.0f * float(i), gold), 27 + i);
    atlas.Place(Stone(), 44 - 4, 512 - 9 * 44 - 4);  // cell 41
    return atlas;
}

// Ice: the cover (52 x 52 at 172, 40 from the top) and three crack stages
// in four variants (44-pixel cells, stage across, variant down).
Canvas Cracks(Rgba line, Rgba fill, uint32_t seed)
{
    Canvas atlas(256, 256);
    for (int variant = 0; variant < 4; ++variant) {
        Random random(seed + uint32_t(variant));
        std::vector<std::vector<float>> lines;
        for (int k = 0; k < 9; ++k) {
            const float a = random.Range(0, 2 * kPi), len = random.Range(8, 20);
            const float x0 = 22 + random.Range(-6, 6), y0 = 22 + random.Range(-6, 6);
            lines.push_back({x0, y0, x0 + len * std::cos(a), y0 + len * std::sin(a)});
        }
        for (int stage = 0; stage < 3; ++stage) {
            Canvas cell(44, 44);
            if (fill.a > 0)
                cell.Fill(RoundRect(1, 1, 43, 43, 5), fill);
            const size_t count = size_t(3 + stage * 3);
            for (size_t k = 0; k < count; ++k)
                cell.Fill(Capsule(lines[k][0], lines[k][1], lines[k][2], lines[k][3], 1.2f, 0.5f), line);
            atlas.Place(cell, 44 * stage, 256 - 44 * (variant + 1));
        }
    }
    return atlas;
}

Canvas Ice()
{
    Canvas atlas = Cracks(Colour(255, 255, 255, 230), Colour(200, 235, 255, 40), 71);
    Canvas cover(52, 52);
    cover.Fill(RoundRect(2, 2, 50, 50, 8), [](float x, float y) {
        const float n = TileFractal(x / 9, y / 9, 8, 5, 2);
        return Colour(190, 230, 255, int(120 + 60 * n));
    });
    cover.Fill(Except(RoundRect(2, 2, 50, 50, 8), RoundRect(5, 5, 47, 47, 6)), Colour(235, 250, 255, 210));
    cover.Fill(Capsule(10, 38, 22, 44, 1.5f, 1.0f), Colour(255, 255, 255, 200));
    cover.Fill(Capsule(8, 30, 14, 34, 1.2f, 0.8f), Colour(255, 255, 255, 170));
    atlas.Place(cover, 172, 256 - 92);
    return atlas;
}

// Sixteen pieces in a 4 x 4 grid of 32-pixel cells, thrown about when
// something breaks; light, so that the colour they are drawn in shows.
Canvas Pieces(Rgba colour, bool shards, uint32_t seed)
{
    Canvas atlas(128, 128);
    Random random(seed);
    for (int i = 0; i < 16; ++i) {
        const float cx = float(i % 4) * 32 + 16, cy = float(i / 4) * 32 + 16;
        std::vector<float> xy;
        const int corners = shards ? 3 : 5 + random.Below(3);
        for (int k = 0; k < corners; ++k) {
            const float a = 2 * kPi * float(k) / float(corners) + random.Range(-0.4f, 0.4f);
            const float r = random.Range(shards ? 8.0f : 7.0f, shards ? 14.0f : 12.0f);
            xy.insert(xy.end(), {cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        atlas.Fill(Polygon(xy), [=](float, float y) { return Tint(colour, 0.8f + 0.4f * (y - cy + 12) / 24); });
    }
    return atlas;
}

// The chain's arrows: 44-pixel cells, right, up, left and down across; a
// white row on top, a row below that is drawn in the chain's colour.
Canvas Arrows()
{
    Canvas atlas(256, 128);
    for (int d = 0; d < 4; ++d) {
        const float a = float(d) * kPi / 2, c = std::cos(a), s = std::sin(a);
        auto chevron = [=](float cx, float cy, float k) {
            std::vector<float> xy;
            const float pts[6][2] = {{10, 0}, {-4, 11}, {-8, 8}, {2, 0}, {-8, -8}, {-4, -11}};
            for (const auto& p : pts)
                xy.insert(xy.end(), {cx + k * (p[0] * c - p[1] * s), cy + k * (p[0] * s + p[1] * c)});
            return Polygon(xy);
        };
        const float x = 44.0f * float(d) + 22;
        atlas.Fill(chevron(x, 128 - 22, 1.15f), Colour(40, 30, 20, 160));
        atlas.Fill(chevron(x, 128 - 22, 0.95f), Colour(255, 255, 255));
        atlas.Glow(x, 128 - 66, 16, Colour(255, 255, 255, 120));
        atlas.Fill(chevron(x, 128 - 66, 0.95f), Colour(255, 255, 255));
    }
    return atlas;
}

}  // namespace

std::vector<Picture> ChipPictures()
{
    const std::string folder = "textures/Field/";
    std::vector<Picture> pictures = {
        {"Chips", folder + "chips.png", "Field", Chips},
        {"ChipsBlik", folder + "chips_shine.png", "Field", ChipsBlik},
        {"SquareExterns", folder + "square_extras.png", "Field", SquareExterns},
        {"Ice", folder + "ice.png", "Field", Ice},
        {"Breakings", folder + "breakings.png", "Field", [] { return Cracks(Colour(40, 25, 15, 210), Colour(0, 0, 0, 0), 97); }},
        {"IcePieces", folder + "ice_shards.png", "Field", [] { return Pieces(Colour(215, 240, 255, 220), true, 3); }},
        {"StonePieces", folder + "stone_shards.png", "Field", [] { return Pieces(Colour(160, 160, 168), false, 5); }},
        {"MusorPieces", folder + "debris_shards.png", "Field", [] { return Pieces(Of(kDebrisColour), false, 7); }},
        {"Arrows", folder + "arrows.png", "Field", Arrows},
    };
    // Earth pieces of each book ("#Pieces" + the last two characters of the
    // first layer's texture), light so that the layer's tint shows.
    for (int book = 0; book < kBooks; ++book)
        pictures.push_back({BookTexture("Pieces", book), folder + "earth_shards" + std::to_string(book + 1) + ".png",
                            "Field", [book] { return Pieces(Colour(235, 230, 225), false, uint32_t(11 + book)); }});
    return pictures;
}

}  // namespace fieldmaker
