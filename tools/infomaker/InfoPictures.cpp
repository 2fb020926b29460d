// The information screens' pictures: placeholder art that plainly shows what
// each thing is, drawn with the shared painter.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/Canvas.h"
#include "tools/infomaker/InfoMaker.h"

namespace infomaker {
namespace {

using painter::Both;
using painter::Canvas;
using painter::Capsule;
using painter::Circle;
using painter::Colour;
using painter::Either;
using painter::Ellipse;
using painter::Except;
using painter::Inside;
using painter::Mix;
using painter::Polygon;
using painter::Rgba;
using painter::RoundRect;
using painter::Star;

// Paints the pictures of the information screens and saves them as PNG files. A shape is an
// Inside, a test whether a point belongs to it; Either, Both and Except combine such tests, and
// Canvas::Fill colours the points that pass, with one colour or with a function of the position.
// Fills go from back to front, so their order is part of each picture. Painters() ties every id
// and group to its paint function; Pictures() lists that table for the resource file and
// MakePictures paints from it, so both agree on names.
constexpr float kPi = 3.14159265f;

// A shape that holds every point. It lets Fill cover a whole canvas, and Except(All(), ...) in
// Frame paint whatever lies outside a rectangle.
Inside All()
{
    return [](float, float) { return true; };
}

// Works on its own copy, so the caller's colour keeps its alpha. The value runs from 0 to 1,
// whereas Colour takes alpha from 0 to 255.
Rgba WithAlpha(Rgba c, float a)
{
    c.a = a;
    return c;
}

void VerticalGradient(Canvas& c, Rgba bottom, Rgba top)
{
    const float h = float(c.height);
    // y grows upwards, so y / h is near 0 at the bottom edge and near 1 at the top. On a 600 high
    // canvas the row at 300 gets an even mix of the two.
    c.Fill(All(), [=](float, float y) { return Mix(bottom, top, y / h); });
}

// A soft elliptic glow: alpha falls from `alpha` at the centre to 0 at the rim.
void EllipseGlow(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour)
{
    c.Fill(Ellipse(cx, cy, rx, ry), [=](float x, float y) {
        // Dividing by the radii turns the ellipse into a unit circle: d is 0 at the centre and 1
        // on the rim in every direction.
        const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
        // Squaring makes the light fade quickly at first and gently near the rim: halfway out, k
        // is 0.25. Past the rim the square would rise again, so anything from d = 1 on is held at
        // 0.
        const float k = d < 1 ? (1 - d) * (1 - d) : 0.0f;
        return WithAlpha(colour, colour.a * k);
    });
}

// A rounded panel with a golden rim over a dark translucent face, for white text.
Canvas DarkPanel(int w, int h, Rgba face)
{
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    // The rim is what the next fill leaves uncovered: 5 - 1 = 4 pixels on each side. The radii
    // differ by the same 4, so both corners curve about one centre, 23 pixels in from the edges,
    // and the rim keeps its width around them.
    c.Fill(RoundRect(1, 1, fw - 1, fh - 1, 22), Colour(200, 160, 80));
    c.Fill(RoundRect(5, 5, fw - 5, fh - 5, 18), [=](float, float y) {
        // The face grows lighter upwards, reaching 15 percent white at the top. That white is
        // given the face's own alpha, scaled back to 0..255 for Colour, so the panel's
        // translucency does not change with the height.
        return Mix(face, Mix(face, Colour(255, 255, 255, int(face.a * 255)), 0.15f), y / fh);
    });
    return c;
}

// The arrow cursor, its tip at the top-left corner of a 32 x 32 picture.
Canvas Cursor(Rgba fill)
{
    Canvas c(32, 32);
    // Points are x, y pairs with y up, so 0, 32 is the top-left corner, the tip. The smaller
    // polygon drawn next leaves this dark one showing as an outline, which keeps the arrow visible
    // on light ground.
    c.Fill(Polygon({0, 32, 0, 6, 7, 12, 12, 1, 18, 4, 13, 14, 22, 14}), Colour(20, 20, 30));
    c.Fill(Polygon({2, 28, 2, 10, 8, 15, 13, 5, 15, 6, 10, 16, 17, 16}), fill);
    return c;
}

// A glowing round lamp.
Canvas Lamp(Rgba colour)
{
    Canvas c(32, 32);
    // The glow's radius is half the canvas, so it fades out right at the edges and no square cut
    // shows.
    c.Glow(16, 16, 16, WithAlpha(colour, 0.8f));
    c.Fill(Circle(16, 16, 6), Mix(colour, Colour(255, 255, 255), 0.4f));
    return c;
}

// The key of the help's page 1 in the key assembly's own space (origin at
// the assembly's point): bow, shaft in three pieces and two teeth. Piece i
// holds part i and is drawn with its lower-left corner at its resting place.
const float kPieceRest[5][2] = {{19, 24}, {-7, 17}, {10, 0}, {-40, -44}, {-13, -8}};

// Gives the shape of one part in the assembly's space. Parts 4, 1 and 0 are the shaft from the bow
// outwards: they share their end points (30, 30) and (48, 48) and their thickness, so they join
// without a gap once all are in place. Part 2 is the two teeth and part 3 the bow, a ring with a
// hole of half its radius.
Inside KeyPart(int i)
{
    switch (i) {
    case 0: return Capsule(48, 48, 66, 66, 5, 5);
    case 1: return Capsule(30, 30, 48, 48, 5, 5);
    case 2: return Either(Capsule(58, 58, 68, 48, 4, 4), Capsule(50, 50, 60, 40, 4, 4));
    case 3: return Except(Circle(-8, -12, 20), Circle(-8, -12, 10));
    default: return Capsule(8, 8, 30, 30, 5, 5);
    }
}

Canvas KeyPiece(int i)
{
    Canvas c(64, 64);
    const float ox = kPieceRest[i][0], oy = kPieceRest[i][1];
    const Inside part = KeyPart(i);
    // Moves a canvas point into the assembly's space before testing it. For the bow, piece 3, the
    // offset is (-40, -44), so its centre (-8, -12) falls at (32, 32), the middle of the 64 x 64
    // picture. Changing a part's shape may call for a new entry in kPieceRest, or it will be cut
    // off at the picture's edge.
    auto shifted = [=](float x, float y) { return part(x + ox, y + oy); };
    c.Fill(shifted, [=](float x, float y) {
        // The bands follow x + y in the assembly's space, not in the picture, so the shading runs
        // on across a joint. The joint (30, 30) gives 60 in pieces 1 and 4 alike, 12 into a band
        // of 24, thus an even mix. fabs keeps the remainder positive for the bow, which lies at
        // negative coordinates.
        return Mix(Colour(200, 140, 40), Colour(255, 215, 110), std::fmod(std::fabs(x + y + ox + oy), 24.0f) / 24);
    });
    return c;
}

// The help's glowing key stands at x 669 on a panel whose golden rim ends
// at x 792: its bit ends at x 102 of the picture, clear of the rim.
Canvas Key()
{
    Canvas c(128, 64);
    // The pieces overlap on purpose: the shaft starts at x 33 inside the bow's ring, which reaches
    // 35, and both teeth end at y 30, above the shaft's lower edge at 28.5. Joined into one shape,
    // they share a single gradient and show no seams.
    const Inside key = Either(Except(Circle(20, 32, 15), Circle(20, 32, 7.5f)),
                              Either(RoundRect(33, 28.5f, 102, 35.5f, 3),
                                     Either(RoundRect(85, 17, 92, 30, 2), RoundRect(73, 20, 80, 30, 2))));
    c.Fill(key, [](float, float y) { return Mix(Colour(190, 130, 30), Colour(255, 220, 120), y / 64); });
    return c;
}

// A gear of eight teeth turned by `turn` degrees, in a cell of the atlas.
Inside Gear(float cx, float cy, float turn)
{
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float r = std::hypot(dx, dy);
        // Leaves a hole of radius 7 around the axle; GearAtlas then puts a pin of radius 4 into
        // it, with a thin gap between them.
        if (r < 7)
            return false;
        const float a = std::atan2(dy, dx) * 180 / kPi - turn;
        // fmod keeps the sign of a negative angle, so 45 is added and the remainder taken again to
        // land in 0..45. An angle of -10 becomes 35, one of 10 stays 10.
        const float tooth = std::fmod(std::fmod(a, 45.0f) + 45.0f, 45.0f);
        // The first half of each 45 degree step is a tooth reaching 27, the second a notch at 21;
        // 360 / 45 makes eight teeth. So 10 degrees lies on a tooth and 35 in a notch.
        return r < (tooth < 22.5f ? 27.0f : 21.0f);
    };
}

Canvas GearAtlas()
{
    // One row of 8 cells of 64, so 512 x 64. The animation in InfoResources.xml counts its frames
    // along the same row.
    Canvas c(kGearFrame * kGearFrames, kGearFrame);
    for (int f = 0; f < kGearFrames; ++f) {
        const float cx = float(kGearFrame * f + kGearFrame / 2), cy = float(kGearFrame / 2);
        // Each frame turns by 45 / 8 = 5.625 degrees, and the last stands at 39.375. One more step
        // would be 45, which looks just like frame 0, so the loop closes. The teeth reach 27 of
        // the 32 pixels to the cell's edge and stay clear of the neighbouring frames. The gradient
        // is measured from the centre, so the light does not turn with the gear.
        c.Fill(Gear(cx, cy, float(f) * 45.0f / kGearFrames),
               [=](float x, float y) { return Mix(Colour(120, 130, 145), Colour(210, 220, 230), (y - cy + 27) / 54); });
        c.Fill(Circle(cx, cy, 4), Colour(60, 60, 70));
    }
    return c;
}

// A little scene in a frame, 128 x 96: the shelf, the field or a
// hidden-object scene, the three pictures page 0 cross-fades.
Canvas HelpPicture(int kind)
{
    Canvas c(128, 96);
    // The gold fill covers the full picture; every kind then paints its ground 4 pixels further
    // in, which leaves the frame.
    c.Fill(RoundRect(0, 0, 128, 96, 8), Colour(200, 160, 80));
    if (kind == 0) {
        c.Fill(RoundRect(4, 4, 124, 92, 6), Colour(90, 60, 35));
        const Rgba spines[5] = {Colour(170, 40, 40), Colour(40, 140, 60), Colour(40, 80, 170), Colour(220, 180, 40),
                                Colour(130, 60, 150)};
        for (int i = 0; i < 5; ++i)
            c.Fill(RoundRect(14 + 21 * float(i), 16, 30 + 21 * float(i), 78, 3), spines[i]);
        // The board's top is at y 16, exactly where the spines begin, so the books stand on it.
        c.Fill(RoundRect(6, 10, 122, 16, 2), Colour(60, 38, 20));
    } else if (kind == 1) {
        c.Fill(RoundRect(4, 4, 124, 92, 6), Colour(40, 70, 50));
        const Rgba chips[4] = {Colour(220, 60, 60), Colour(60, 200, 90), Colour(70, 120, 230), Colour(240, 210, 70)};
        // One step along a row changes the colour index by 3 and one step up by 5, neither a
        // multiple of 4, so two neighbouring chips never match. The bottom row runs 0, 3, 2, 1, 0,
        // 3.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 6; ++col)
                c.Fill(Circle(16 + 19 * float(col), 16 + 21 * float(row), 7), chips[(row * 5 + col * 3) % 4]);
    } else {
        c.Fill(RoundRect(4, 4, 124, 92, 6), [](float, float y) { return Mix(Colour(80, 150, 220), Colour(170, 210, 250), y / 96); });
        c.Fill(Ellipse(64, 0, 90, 40), Colour(70, 140, 60));
        c.Fill(Either(Except(Circle(40, 30, 7), Circle(40, 30, 3)), RoundRect(46, 28, 66, 32, 1)), Colour(250, 210, 80));
        c.Fill(Star(96, 70, 9, 4, 5, 0), Colour(255, 255, 200));
    }
    return c;
}

Canvas Book()
{
    Canvas c(96, 120);
    c.Fill(RoundRect(0, 0, 96, 120, 8), Colour(120, 20, 30));
    c.Fill(RoundRect(6, 6, 90, 114, 5), Colour(165, 35, 45));
    // Cutting a rectangle 3 pixels smaller out of the first leaves a thin golden line on the
    // cover, with the red still showing within it.
    c.Fill(Except(RoundRect(12, 12, 84, 108, 4), RoundRect(15, 15, 81, 105, 3)), Colour(230, 190, 90));
    c.Fill(Star(48, 60, 18, 8, 5, 90), Colour(240, 205, 100));
    return c;
}

// Two card pictures that differ: a house under the sun, and the same house
// with another window and no sun.
Canvas Card(bool second)
{
    Canvas c(128, 128);
    c.Fill(RoundRect(0, 0, 128, 128, 10), Colour(235, 225, 200));
    c.Fill(RoundRect(6, 6, 122, 122, 6), [](float, float y) { return Mix(Colour(120, 190, 110), Colour(150, 200, 245), y / 128); });
    c.Fill(RoundRect(34, 20, 94, 64, 2), Colour(190, 120, 80));
    c.Fill(Polygon({28, 64, 100, 64, 64, 96}), Colour(150, 50, 40));
    c.Fill(RoundRect(56, 20, 72, 44, 1), Colour(90, 55, 30));
    // The window's colour and the sun below are the two differences. All else is painted alike for
    // both cards, so a new difference has to depend on `second`, and anything outside such a test
    // stays common to them.
    c.Fill(RoundRect(40, 40, 52, 52, 1), second ? Colour(80, 140, 230) : Colour(250, 220, 100));
    if (!second)
        c.Fill(Circle(100, 104, 10), Colour(255, 220, 80));
    return c;
}

// The field's little board on page 2: chips in a 6 x 4 grid.
Canvas Board()
{
    Canvas c(256, 192);
    c.Fill(RoundRect(0, 0, 256, 192, 12), Colour(200, 160, 80));
    c.Fill(RoundRect(6, 6, 250, 186, 8), Colour(35, 60, 45, 230));
    const Rgba chips[4] = {Colour(220, 60, 60), Colour(60, 200, 90), Colour(70, 120, 230), Colour(240, 210, 70)};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            const float x = 30 + 39 * float(col), y = 32 + 42 * float(row);
            // The product row * col makes the step along a row depend on the row: 5 + row. In row
            // 0 the colours run 0, 1, 2, 3, 0, 1; in row 3 the step is 8, a multiple of 4, so the
            // whole top row is one colour, index 1, a chain such as the help's text describes.
            c.Fill(Circle(x, y, 15), chips[(row * 7 + col * 5 + row * col) % 4]);
            // A pale highlight up and to the left of each chip's centre. It has to follow its
            // chip, or the chip would hide it.
            c.Fill(Ellipse(x - 4, y + 6, 6, 3), Colour(255, 255, 255, 110));
        }
    return c;
}

Canvas Gem()
{
    Canvas c(56, 56);
    c.Fill(Circle(28, 28, 25), Colour(30, 110, 50));
    c.Fill(Circle(28, 28, 21), [](float, float y) { return Mix(Colour(50, 170, 80), Colour(130, 240, 150), y / 56); });
    c.Fill(Ellipse(22, 38, 9, 5), Colour(255, 255, 255, 170));
    return c;
}

// The screens' shared backdrop: a deep night gradient with a few stars.
Canvas InfoBack()
{
    Canvas c(800, 600);
    VerticalGradient(c, Colour(22, 18, 52), Colour(60, 42, 98));
    // Five wide, faint glows across the sky, alternating between y 470 and 435.
    for (int i = 0; i < 5; ++i)
        c.Glow(90 + 155 * float(i), 470 - 35 * float(i % 2), 120, Colour(120, 90, 190, 40));
    for (int i = 0; i < 60; ++i) {
        // Plain arithmetic in place of random numbers, so each run paints the same sky. The
        // factors share no divisor with 800 and 600, so no two of the 60 stars have the same x or
        // the same y. The first ones fall at (41, 97), (378, 308) and (715, 519).
        const float x = float((i * 337 + 41) % 800), y = float((i * 211 + 97) % 600);
        c.Fill(Circle(x, y, 1.2f + float(i % 3) * 0.5f), Colour(255, 250, 220, 150 + (i % 4) * 25));
    }
    return c;
}

Canvas Sky()
{
    Canvas c(800, 600);
    VerticalGradient(c, Colour(250, 205, 150), Colour(70, 125, 210));
    c.Glow(395, 521, 140, Colour(255, 240, 190, 140));
    c.Fill(Circle(395, 521, 30), Colour(255, 245, 200));
    return c;
}

Canvas Cloud(int w, int h)
{
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    // All measures are fractions of the canvas, so a cloud fits any size. The two sizes in use,
    // 200 x 80 and 160 x 64, have the same proportions and therefore the same shape. The flat
    // rounded bar ties the three puffs together at the base.
    const Inside puffs = Either(Either(Ellipse(fw * 0.3f, fh * 0.4f, fw * 0.22f, fh * 0.3f),
                                       Ellipse(fw * 0.55f, fh * 0.55f, fw * 0.25f, fh * 0.38f)),
                                Either(Ellipse(fw * 0.75f, fh * 0.4f, fw * 0.2f, fh * 0.28f),
                                       RoundRect(fw * 0.12f, fh * 0.12f, fw * 0.9f, fh * 0.38f, fh * 0.12f)));
    c.Fill(puffs, [=](float, float y) { return Mix(Colour(215, 220, 235), Colour(255, 255, 255), y / fh); });
    return c;
}

// The town in front, left of the epilogue's panel: houses with lit windows,
// a tower and the chimney whose smoke rises at (154, 272). A carved post
// along the panel's edge (x 515) closes the picture there, so that the
// panel reads as a page beside it rather than a cut.
Canvas Town()
{
    Canvas c(800, 600);
    // The hill's ellipse would reach x 580, under the epilogue's panel. Both clips it at 512, and
    // the post drawn later from 505 to 523 hides the cut.
    c.Fill(Both(Ellipse(250, -40, 330, 140), RoundRect(0, 0, 512, 600, 0)), Colour(70, 120, 55));
    c.Fill(Ellipse(40, 30, 120, 80), Colour(85, 135, 65));
    struct House {
        float x, w, h;
        Rgba wall, roof;
    };
    const House houses[] = {{110, 80, 150, Colour(170, 120, 80), Colour(120, 50, 40)},
                            {200, 70, 120, Colour(190, 160, 110), Colour(90, 60, 110)},
                            {280, 60, 190, Colour(150, 140, 130), Colour(70, 70, 90)},
                            {350, 90, 110, Colour(180, 110, 70), Colour(130, 60, 40)},
                            {450, 55, 140, Colour(200, 170, 120), Colour(110, 50, 50)}};
    for (const House& h : houses) {
        c.Fill(RoundRect(h.x, 60, h.x + h.w, 60 + h.h, 2), h.wall);
        // The roof juts out 8 pixels on both sides and rises by 0.6 of the house's width. The
        // first house's walls end at y 210, so its ridge is at (150, 258).
        c.Fill(Polygon({h.x - 8, 60 + h.h, h.x + h.w + 8, 60 + h.h, h.x + h.w / 2, 60 + h.h + h.w * 0.6f}), h.roof);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                // Windows are placed by fractions of the house, so they spread with its size, but
                // each stays 12 x 16. In the first house the columns start at x 127.6 and 159.6,
                // the rows at y 117.5 and 170.
                const float wx = h.x + h.w * (0.22f + 0.4f * float(col)), wy = 80 + h.h * (0.25f + 0.35f * float(row));
                c.Fill(RoundRect(wx, wy, wx + 12, wy + 16, 2), Colour(255, 220, 120));
            }
    }
    // Painted after the houses so that it stands in front of the first one's roof. Its middle is x
    // 154 and its top y 266, just below the smoke's starting point; move one and the other must
    // move too.
    c.Fill(RoundRect(146, 230, 162, 266, 1), Colour(110, 70, 50));
    c.Fill(Polygon({300, 250, 320, 330, 340, 250}), Colour(70, 70, 90));
    // The shade depends on the distance from the post's middle, 514: lightest there and darkest 9
    // pixels away at either edge, which makes it look round. Being last, it also covers the last
    // house's roof, which juts out to x 513.
    c.Fill(RoundRect(505, 0, 523, 600, 0), [](float x, float) {
        return Mix(Colour(120, 80, 40), Colour(200, 160, 80), 1.0f - std::fabs(x - 514) / 9);
    });
    c.Fill(RoundRect(511, 0, 517, 600, 0), Colour(60, 40, 20));
    return c;
}

Canvas Frame()
{
    Canvas c(800, 600);
    // Paints everything outside the inner rectangle, so the middle stays untouched and the scene
    // can show through. The gold band and the dark inner line are cut out the same way; a plain
    // RoundRect here would cover the middle.
    c.Fill(Except(All(), RoundRect(16, 16, 784, 584, 10)), Colour(120, 80, 40));
    c.Fill(Except(RoundRect(8, 8, 792, 592, 12), RoundRect(16, 16, 784, 584, 10)), Colour(200, 160, 80));
    c.Fill(Except(RoundRect(16, 16, 784, 584, 10), RoundRect(19, 19, 781, 581, 8)), Colour(60, 40, 20));
    return c;
}

// The credits' pictures: an open book, a key and the four elements.
Canvas CreditsPicture(int kind)
{
    Canvas c(256, 128);
    if (kind == 0) {
        // The two pages mirror each other about x 128, the middle of the picture, and the spine is
        // laid over the gap between them.
        c.Fill(Polygon({20, 20, 126, 30, 126, 110, 20, 100}), Colour(240, 230, 200));
        c.Fill(Polygon({130, 30, 236, 20, 236, 100, 130, 110}), Colour(240, 230, 200));
        c.Fill(RoundRect(125, 26, 131, 112, 2), Colour(150, 100, 50));
        for (int i = 0; i < 5; ++i) {
            c.Fill(RoundRect(34, 40 + 12 * float(i), 112, 43 + 12 * float(i), 1), Colour(120, 110, 100));
            c.Fill(RoundRect(144, 40 + 12 * float(i), 222, 43 + 12 * float(i), 1), Colour(120, 110, 100));
        }
    } else if (kind == 1) {
        c.Fill(Either(Except(Circle(60, 64, 36), Circle(60, 64, 18)),
                      Either(RoundRect(92, 56, 230, 72, 4),
                             Either(RoundRect(200, 30, 214, 60, 3), RoundRect(176, 38, 190, 60, 3)))),
               [](float, float y) { return Mix(Colour(190, 130, 30), Colour(255, 225, 130), y / 128); });
    } else {
        const Rgba elements[4] = {Colour(120, 200, 90), Colour(250, 120, 50), Colour(80, 150, 250), Colour(230, 240, 255)};
        for (int i = 0; i < 4; ++i) {
            // Neighbouring glows overlap, being 58 apart with a radius of 34, yet the next one
            // begins 8 pixels beyond the previous disc, so it does not tint it. The last ends at x
            // 248, inside the picture.
            c.Glow(40 + 58 * float(i), 64, 34, WithAlpha(elements[i], 0.7f));
            c.Fill(Circle(40 + 58 * float(i), 64, 16), elements[i]);
        }
    }
    return c;
}

// The presentation's still picture: the four books' cards side by side.
Canvas CardsPicture()
{
    Canvas c(512, 256);
    c.Fill(RoundRect(0, 0, 512, 256, 16), Colour(60, 40, 30, 230));
    const Rgba covers[4] = {Colour(90, 160, 70), Colour(220, 110, 50), Colour(70, 130, 220), Colour(200, 210, 235)};
    for (int i = 0; i < 4; ++i) {
        // Cards are 100 wide and 124 apart, which leaves 24 between them; the fourth ends at x 494
        // of 512.
        const float x = 22 + 124 * float(i);
        c.Fill(RoundRect(x, 30, x + 100, 226, 8), Colour(240, 230, 205));
        c.Fill(RoundRect(x + 8, 40, x + 92, 216, 5), covers[i]);
        c.Fill(Star(x + 50, 128, 26, 11, 5, 90), Colour(255, 240, 190));
    }
    return c;
}

struct Painted {
    const char* id;
    // The screens' pictures are grouped under their layer's name. The backdrop and the
    // presentation's pictures have groups of their own, which the script's
    // ReleaseInformationGroups frees by name.
    const char* group;
    // Makes a fresh canvas at each call, so no picture is kept in memory by the table.
    std::function<Canvas()> paint;
    const char* file = nullptr;  // the file's name where its id in lower case will not do
};

const std::vector<Painted>& Painters()
{
    // The lambda is called on the spot, so the table is built once, at the first call, and the
    // returned reference stays valid until the program ends. Its order is the order of the
    // resource file.
    static const std::vector<Painted> list = [] {
        std::vector<Painted> out = {
            {"InfoBack", "InfoBack", InfoBack},
            {"HelpBack2", "Help", [] { return DarkPanel(786, 236, Colour(22, 26, 64, 215)); }},
            {"HelpBack3", "Help", [] { return DarkPanel(606, 250, Colour(30, 22, 58, 215)); }},
            {"HelpPiece", "Help", Gem, "helpkeypart.png"},
            {"HelpArrow", "Help", [] {
                 Canvas c(64, 32);
                 c.Fill(Either(RoundRect(4, 12, 42, 20, 2), Polygon({40, 4, 60, 16, 40, 28})), Colour(255, 220, 90));
                 return c;
             }},
            {"HelpDirect", "Help", [] {
                 Canvas c(48, 48);
                 c.Fill(Either(Polygon({2, 24, 24, 4, 24, 44}), RoundRect(22, 17, 46, 31, 3)), Colour(30, 30, 40));
                 c.Fill(Either(Polygon({7, 24, 21, 11, 21, 37}), RoundRect(20, 20, 43, 28, 2)), Colour(255, 255, 255));
                 return c;
             }},
            {"HelpLight", "Help", [] { return Lamp(Colour(255, 230, 120)); }},
            {"HelpLight2", "Help", [] { return Lamp(Colour(255, 160, 60)); }},
            {"HelpPicture1", "Help", [] { return HelpPicture(0); }},
            {"HelpPicture2", "Help", [] { return HelpPicture(1); }},
            {"HelpPicture3", "Help", [] { return HelpPicture(2); }},
            {"HelpBook", "Help", Book},
            {"HelpShadow", "Help", [] {
                 Canvas c(104, 128);
                 c.Fill(RoundRect(0, 0, 104, 128, 12), Colour(0, 0, 0, 110));
                 return c;
             }},
            {"HelpKey", "Help", Key},
            {"HelpAura", "Help", [] {
                 Canvas c(256, 128);
                 // Radii of 126 and 62 stay 2 pixels short of the 256 x 128 canvas, so the glow is
                 // not cut at the edges.
                 EllipseGlow(c, 128, 64, 126, 62, Colour(255, 240, 160, 230));
                 return c;
             }},
            {"HelpKey1", "Help", [] { return KeyPiece(0); }},
            {"HelpKey2", "Help", [] { return KeyPiece(1); }},
            {"HelpKey3", "Help", [] { return KeyPiece(2); }},
            {"HelpKey4", "Help", [] { return KeyPiece(3); }},
            {"HelpKey5", "Help", [] { return KeyPiece(4); }},
            {"HelpGreenLight", "Help", [] { return Lamp(Colour(90, 255, 120)); }},
            {"HelpCheck", "Help", [] {
                 Canvas c(32, 32);
                 // The two strokes share the point (13, 8), the tick's lowest corner, and their
                 // thickness, so the corner is closed and round.
                 c.Fill(Either(Capsule(6, 16, 13, 8, 3, 3), Capsule(13, 8, 27, 26, 3, 3)), Colour(255, 255, 255));
                 return c;
             }},
            {"HelpCursor", "Help", [] { return Cursor(Colour(255, 255, 255)); }},
            {"HelpGear", "Help", GearAtlas},
            {"HelpBoard", "Help", Board},
            {"HelpCardLeft", "Help", [] { return Card(false); }},
            {"HelpCardRight", "Help", [] { return Card(true); }},
            {"CreditsLight", "Credits", [] {
                 Canvas c(64, 64);
                 c.Glow(32, 32, 32, Colour(255, 255, 255));
                 return c;
             }},
            {"CreditsPicture1", "Credits", [] { return CreditsPicture(0); }},
            {"CreditsPicture2", "Credits", [] { return CreditsPicture(1); }},
            {"CreditsPicture3", "Credits", [] { return CreditsPicture(2); }},
            {"FinalScreenSky", "FinalScreen", Sky},
            {"FinalScreenCloud1", "FinalScreen", [] { return Cloud(200, 80); }},
            {"FinalScreenCloud2", "FinalScreen", [] { return Cloud(160, 64); }},
            {"FinalScreenTown", "FinalScreen", Town},
            {"FinalScreenRamka", "FinalScreen", Frame},
            {"PresentationCursor", "PresentationTextures", [] { return Cursor(Colour(255, 215, 90)); }},
            {"PresentationImage3", "PresentationTextures", CardsPicture},
        };
        return out;
    }();
    return list;
}

// The picture's file: its own name, or its id in lower case.
std::string FileName(const Painted& p)
{
    if (p.file)
        return p.file;
    std::string file;
    // Lowers the letters A to Z alone, independent of the locale; digits pass through. "HelpBack2"
    // gives "helpback2.png". Two ids that differ only in case would end up in one file.
    for (const char* ch = p.id; *ch; ++ch)
        file += (*ch >= 'A' && *ch <= 'Z') ? char(*ch - 'A' + 'a') : *ch;
    return file + ".png";
}

}  // namespace

std::vector<PictureFile> Pictures()
{
    std::vector<PictureFile> files;
    for (const Painted& p : Painters())
        files.push_back({p.id, FileName(p), p.group});
    return files;
}

bool MakePictures(const std::string& data)
{
    // The same folder that Resources writes as "textures\info\" in front of each file name; the
    // two must change together. Folders that already exist are no error.
    const std::filesystem::path folder = std::filesystem::path(data) / "textures" / "info";
    std::filesystem::create_directories(folder);
    for (const Painted& p : Painters()) {
        const std::string path = (folder / FileName(p)).string();
        // The canvas is a temporary that is gone before the next picture is painted, so one is
        // held at a time.
        if (!p.paint().WritePng(path)) {
            std::fprintf(stderr, "infomaker: cannot write %s\n", path.c_str());
            // Stops at the first picture that cannot be written. Earlier ones stay on the disk,
            // and main then skips MakeFiles altogether.
            return false;
        }
    }
    return true;
}

}  // namespace infomaker
