/*
 * Keeps a picture as floating-point RGBA pixels, paints shapes into it and saves it as PNG or
 * JPEG. A shape is a function that tells whether a point lies inside; the builders further down
 * return such functions, and some wrap two shapes into a third. Fill samples a shape for a pixel's
 * coverage, Glow derives it from distance, and both pass it to Over, which alone changes pixels.
 * Row 0 in memory is the bottom row, so both writers turn the picture over.
 */
#include "tools/common/Canvas.h"

#include <png.h>

#include <cstdio>
// libjpeg's header expects FILE and size_t to be declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>

namespace painter {

// Pixels start as transparent black through Rgba's defaults. width is the stride of every pixel
// index, so width and height must keep the values given here.
Canvas::Canvas(int w, int h) : width(w), height(h), pixels_(size_t(w) * size_t(h)) {}

// Source-over blending with colours not premultiplied. There is no range check: x and y must lie
// on the canvas, as the callers' loops ensure.
void Canvas::Over(int x, int y, Rgba c, float coverage)
{
    Rgba& d = pixels_[size_t(y) * size_t(width) + size_t(x)];
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float out = a + d.a * (1.0f - a);
    // Nothing visible above or below; going on would divide by zero.
    if (out <= 0.0f)
        return;
    // Each colour weighs in by its share of the final alpha. With a = 0.5 over d.a = 0.5, out is
    // 0.75, the new colour weighs 0.5 and the old 0.25, so red 1 over red 0 gives 0.67. d.a must
    // change last, as these lines still need the old one.
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out;
    d.a = out;
}

void Canvas::Fill(const Inside& inside, const Paint& paint)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 in both directions. Lettering sizes its
            // mask to this grid, so its kOversample has to follow a change here.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f);
            // The paint is asked once, at the pixel's centre, even if that point is outside the
            // shape. Eight hits of 16 give a coverage of 0.5.
            if (hits)
                Over(x, y, paint(float(x) + 0.5f, float(y) + 0.5f), float(hits) / 16.0f);
        }
}

void Canvas::Fill(const Inside& inside, Rgba colour)
{
    Fill(inside, [colour](float, float) { return colour; });
}

void Canvas::Glow(float cx, float cy, float radius, Rgba colour)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            // The squared falloff reaches 0 smoothly at the rim: halfway out the coverage is 0.25,
            // which Over multiplies by the colour's own alpha.
            if (d < 1.0f)
                Over(x, y, colour, (1.0f - d) * (1.0f - d));
        }
}

bool Canvas::WritePng(const std::string& path) const
{
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels_[size_t(y) * size_t(width) + size_t(x)];
            // PNG rows run from the top: at height 4, canvas row 0 goes to file row 3.
            uint8_t* o = &rows[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
            auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            o[0] = byte(p.r);
            o[1] = byte(p.g);
            o[2] = byte(p.b);
            o[3] = byte(p.a);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // The format is straight alpha, like the pixels, so nothing is multiplied here. A row stride
    // of 0 means tightly packed rows.
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

bool WriteJpegRows(const std::string& path, int width, int height, int quality,
                   const std::function<void(int rowFromTop, uint8_t* rgb)>& fillRow)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that must be set before; the quality comes after,
    // or the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One buffer serves all rows, so fillRow must set all width x 3 bytes or the previous row
    // shows through.
    std::vector<uint8_t> row(size_t(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(int(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered bytes may reach the disk only now, so closing can still fail.
    return std::fclose(f) == 0;
}

bool Canvas::WriteJpeg(const std::string& path, int quality) const
{
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return WriteJpegRows(path, width, height, quality, [&](int rowFromTop, uint8_t* rgb) {
        // The canvas counts rows from the bottom.
        const int y = height - 1 - rowFromTop;
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels_[size_t(y) * size_t(width) + size_t(x)];
            // Multiplying by alpha is the blend over black: red 1 at alpha 0.5 is stored as 128.
            rgb[size_t(x) * 3 + 0] = byte(p.r * p.a);
            rgb[size_t(x) * 3 + 1] = byte(p.g * p.a);
            rgb[size_t(x) * 3 + 2] = byte(p.b * p.a);
        }
    });
}

Inside Ellipse(float cx, float cy, float rx, float ry)
{
    // Scales the ellipse to a unit circle, border included. The parameters are captured by value,
    // so the shape outlives this call.
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
}

Inside Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }

Inside Capsule(float x0, float y0, float x1, float y1, float r0, float r1)
{
    return [=](float x, float y) {
        const float vx = x1 - x0, vy = y1 - y0;
        const float len2 = vx * vx + vy * vy;
        // t is the place of the nearest point along the axis, 0 to 1 after clamping, which makes
        // the round ends. A segment of no length becomes a circle of radius r0.
        float t = len2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float px = x0 + vx * t, py = y0 + vy * t;
        // The radius runs evenly from r0 to r1: with 1 and 3, it is 2 halfway.
        const float r = r0 + (r1 - r0) * t;
        return (x - px) * (x - px) + (y - py) * (y - py) <= r * r;
    };
}

Inside Polygon(std::vector<float> xy)
{
    return [xy](float x, float y) {
        bool in = false;
        const size_t n = xy.size() / 2;
        // Even-odd rule: each edge crossed to the right of the point flips the answer. j trails i
        // by one and starts at the last corner, which closes the outline. Without corners n - 1
        // wraps round, but the loop never runs.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // The first test passes only if the ends lie on different sides of y, so yj - yi
            // cannot be 0, and a corner shared by two edges isn't counted twice.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
}

Inside RoundRect(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1)
            return false;
        // The nearest point of the rectangle shrunk by the radius; away from the corners the
        // distance to it cannot exceed the radius. For 0..10 and radius 3, point (1, 1) is 2.83
        // from (3, 3) and inside, (0.5, 0.5) is 3.54 away and outside.
        const float cx = std::fmin(std::fmax(x, x0 + radius), x1 - radius);
        const float cy = std::fmin(std::fmax(y, y0 + radius), y1 - radius);
        return std::hypot(x - cx, y - cy) <= radius;
    };
}

Inside Star(float cx, float cy, float outer, float inner, int points, float turnDegrees)
{
    std::vector<float> xy;
    for (int i = 0; i < points * 2; ++i) {
        // Corners go round in steps of 180 / points degrees, 36 for five points, outer and inner
        // in turn. The added 90 degrees put the first tip straight up when turnDegrees is 0.
        const float a = (turnDegrees + 90.0f) * 0.017453292f + float(i) * 3.14159265f / float(points);
        const float r = i % 2 ? inner : outer;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    return Polygon(xy);
}

Inside Both(Inside a, Inside b)
{
    return [=](float x, float y) { return a(x, y) && b(x, y); };
}

Inside Either(Inside a, Inside b)
{
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}

Inside Except(Inside a, Inside b)
{
    // b is asked only where a holds.
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

Rgba Colour(int r, int g, int b, int a) { return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Rgba Mix(Rgba a, Rgba b, float t)
{
    // Alpha is mixed like the colours, and t is not clamped: outside 0..1 it runs past a or b.
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace painter
