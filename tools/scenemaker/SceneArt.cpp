/*
 * Builds pictures out of functions: a shape pairs a test for which points it covers with a
 * function giving the colour at a point, and a look is a list of shapes painted in order, later
 * ones on top. The helpers that widen, rim, turn or tint return new shapes wrapping copies of the
 * old functions, so no pixel is computed until a canvas is filled. Finished canvases can then be
 * laid over one another.
 */
#include "tools/scenemaker/SceneArt.h"

#include <algorithm>
#include <cmath>

namespace scenes {

Rgba Rgb(int r, int g, int b, int a) { return painter::Colour(r, g, b, a); }

Shape Solid(Inside inside, Rgba colour)
{
    return Shape{std::move(inside), [colour](float, float) { return colour; }};
}

Shape Shaded(Inside inside, Rgba colour, float y0, float y1)
{
    // Black takes the colour's own alpha, scaled from 0..1 to 0..255, so that the mix darkens
    // rather than fades.
    const Rgba dark = painter::Mix(colour, Rgb(0, 0, 0, int(colour.a * 255.0f)), 0.45f);
    return Shape{std::move(inside), [=](float, float y) {
                     // A span under one pixel counts as one, which avoids dividing by zero. With
                     // y0 = 10 and y1 = 30, y = 15 gives t = 0.25.
                     const float t = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
                     return painter::Mix(dark, colour, t);
                 }};
}

Inside Any(const Look& look)
{
    std::vector<Inside> parts;
    for (const Shape& s : look)
        parts.push_back(s.inside);
    return [parts](float x, float y) {
        for (const Inside& p : parts)
            if (p(x, y))
                return true;
        return false;
    };
}

Inside Grow(Inside inside, float r)
{
    return [inside, r](float x, float y) {
        if (inside(x, y))
            return true;
        // About 1/√2, so that the diagonal probes also reach r away.
        static const float d = 0.7071f;
        const float dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (const auto& v : dirs)
            if (inside(x + v[0] * r, y + v[1] * r))
                return true;
        return false;
    };
}

Look Rimmed(const Look& look, Rgba rim, float r)
{
    Look out;
    // The rim goes first, so that the look's own shapes cover all but its edge.
    out.push_back(Solid(Grow(Any(look), r), rim));
    out.insert(out.end(), look.begin(), look.end());
    return out;
}

void Paint(painter::Canvas& canvas, const Look& look, float ox, float oy)
{
    for (const Shape& s : look) {
        const Inside inside = s.inside;
        const auto paint = s.paint;
        canvas.Fill([=](float x, float y) { return inside(x + ox, y + oy); },
                    [=](float x, float y) { return paint(x + ox, y + oy); });
    }
}

Look Turned(const Look& look, float degrees, float zoom, float fromX, float fromY, float toX, float toY)
{
    const float a = degrees * 0.017453292f, c = std::cos(a), s = std::sin(a);
    // Where a point of the turned look comes from in the original.
    const auto back = [=](float x, float y) {
        const float u = (x - toX) / zoom, v = (y - toY) / zoom;
        // Undoes the turn, so zoom must not be 0. With 90 degrees, zoom 2, from (0, 0) to (10,
        // 10), the point (10, 14) gives u = 0, v = 2 and reads the original at (2, 0).
        return std::make_pair(fromX + u * c + v * s, fromY - u * s + v * c);
    };
    Look out;
    for (const Shape& shape : look) {
        const Inside inside = shape.inside;
        const auto paint = shape.paint;
        out.push_back(Shape{[=](float x, float y) {
                                const auto p = back(x, y);
                                return inside(p.first, p.second);
                            },
                            [=](float x, float y) {
                                const auto p = back(x, y);
                                return paint(p.first, p.second);
                            }});
    }
    return out;
}

Look Tinted(const Look& look, Rgba towards, float t)
{
    Look out;
    for (const Shape& shape : look) {
        const auto paint = shape.paint;
        out.push_back(Shape{shape.inside, [=](float x, float y) {
                                Rgba c = paint(x, y);
                                const float alpha = c.a;
                                c = painter::Mix(c, towards, t);
                                // The mix may alter alpha too; restoring it keeps soft edges.
                                c.a = alpha;
                                return c;
                            }});
    }
    return out;
}

void LayOver(painter::Canvas& canvas, const painter::Canvas& picture, int x, int y)
{
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
            canvas.Cover(x + px, y + py, picture.At(px, py), 1.0f);
}

Box Bounds(const Inside& inside, int range)
{
    // Starts inside out, so that the first covered pixel sets all four sides; if none is covered,
    // the box stays inverted.
    Box b{range, range, -range, -range};
    for (int y = -range; y < range; ++y)
        for (int x = -range; x < range; ++x)
            if (inside(float(x) + 0.5f, float(y) + 0.5f)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
            }
    // A single covered pixel at x = 3 gives 3..4, widened to 1..6.
    b.x0 -= 2, b.y0 -= 2, b.x1 += 2, b.y1 += 2;
    return b;
}

}  // namespace scenes
