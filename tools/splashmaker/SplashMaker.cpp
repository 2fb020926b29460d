// splashmaker: draws the pictures shown before the game's first screen and
// those of the sample cut-scene.
//
//   splashmaker <game folder> <distribution folder> <face.ttf>
//
// Into the game folder: textures\Local\LoadScreen\ (the load picture, the
// title picture, its label and glint, the progress bar's three parts) and
// textures\Mult\ (the cut-scene's frame, sky, hills, house, moon, cloud).
// Into the distribution folder: splash1.jpg and splash2.jpg.
// Pictures are drawn top row first, y down, in straight (not premultiplied)
// colour.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/Canvas.h"
#include "tools/common/Lettering.h"

namespace {

// Paints small scenes back to front on a grid of floating-point colours and saves them as PNG or
// JPEG. A shape is a test on a point and a colour is a function of a point; Fill joins the two,
// and soft glows and text arrive by their own loops, but all of them blend through Picture::Over,
// so later calls cover earlier ones. main opens the typeface once, lends it to the functions that
// draw text and hands each finished picture to Save. Star positions come from one shared `seed`,
// so pictures that don't reset it depend on what was drawn before them.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Takes 0 to 255 channels and stores them as 0 to 1, the range in which the blending works.
// Nothing is clamped here. Alpha defaults to opaque.
Rgba C(int r, int g, int b, int a = 255)
{
    return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Rgba Mix(Rgba a, Rgba b, float t)
{
    // Callers may overshoot: the bottom row of BarFill asks for (20.5 - 8) / 12 = 1.04 and gets
    // exactly the second colour instead of one beyond it.
    t = std::clamp(t, 0.0f, 1.0f);
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The game's own kind of generator, so that the pictures come out the same
// on every machine.
uint32_t seed = 12345;
float Random01()
{
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The result is 15 bits
    // taken from the upper half, so both 0 and 1 can occur. From 12345 the first step gives
    // 2644521496, whose bits yield 7584, or about 0.231.
    seed = seed * 214013u + 2531011u;
    return float((seed >> 16) & 0x7FFF) / 32767.0f;
}

using Inside = std::function<bool(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

class Picture {
public:
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}

    // Blends one colour on top of a pixel, with `coverage` scaling its alpha. Points outside the
    // picture are dropped, so shapes, glows and letters may run past the edges without checks of
    // their own.
    void Over(int x, int y, Rgba c, float coverage)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        Rgba& d = pixels[size_t(y) * size_t(width) + size_t(x)];
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        // Resulting opacity: the new layer plus whatever still shows through it. Alpha 0.9 over
        // 0.9 gives 0.9 + 0.9 * 0.1 = 0.99, which is why overlapping translucent shapes look
        // denser where they meet.
        const float out = a + d.a * (1.0f - a);
        // Both layers are fully transparent here, and the divisions below would be by zero.
        if (out <= 0.0f)
            return;
        // Colours are weighted by alpha for the sum, then divided by the total to return to
        // straight colour. Paint landing on an empty pixel therefore keeps its own hue instead of
        // darkening towards the empty pixel's black.
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out;
        d.a = out;
    }

    // Every pixel of the shape, with 4 x 4 samples at its edges.
    void Fill(const Inside& inside, const Paint& paint)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                if (hits)
                    Over(x, y, paint(x + 0.5f, y + 0.5f), hits / 16.0f);
            }
    }
    void Fill(const Inside& inside, Rgba c)
    {
        Fill(inside, [c](float, float) { return c; });
    }
    void Gradient(Rgba top, Rgba bottom)
    {
        // The reference captures are sound because Fill calls both functions before it returns and
        // keeps neither.
        Fill([](float, float) { return true; }, [&](float, float y) { return Mix(top, bottom, y / height); });
    }
    // A soft disc whose strength falls with the square of the remaining distance: full at the
    // centre, a quarter at half the radius, nothing from the radius outwards.
    void Glow(float cx, float cy, float radius, Rgba c)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
                if (d < 1.0f)
                    Over(x, y, c, (1.0f - d) * (1.0f - d));
            }
    }
    // Each star takes three numbers from the generator, in the order x, y, radius. Changing that
    // order or adding a draw moves all the later stars. Radii run from 0.6 to 1.8 pixels, with a
    // halo three times as wide.
    void Stars(int count, float maxY)
    {
        for (int i = 0; i < count; ++i) {
            const float x = Random01() * width, y = Random01() * maxY;
            const float r = 0.6f + Random01() * 1.2f;
            Glow(x, y, r * 3, C(255, 255, 230, 160));
            Fill([=](float px, float py) { return std::hypot(px - x, py - y) < r; }, C(255, 255, 240));
        }
    }

    bool WritePng(const std::string& path) const;
    bool WriteJpeg(const std::string& path) const;

    int width, height;
    // Row by row from the top, pixel (x, y) at y * width + x. A new picture is wholly transparent,
    // and what is never painted stays so in a PNG.
    std::vector<Rgba> pixels;
};

uint8_t Byte(float v)
{
    // Rounds to the nearest step, so a channel made by C returns to the same byte. The clamp keeps
    // values outside 0 to 1 from wrapping round in the cast.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool Picture::WritePng(const std::string& path) const
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back here, so this branch does the
    // clean-up for all of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            row[size_t(x) * 4 + 0] = Byte(p.r);
            row[size_t(x) * 4 + 1] = Byte(p.g);
            row[size_t(x) * 4 + 2] = Byte(p.b);
            row[size_t(x) * 4 + 3] = Byte(p.a);
        }
        png_write_row(png, row.data());
    }
    // Writes the chunk that ends a PNG; without it the file is incomplete.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a failure here also counts as a failed
    // write.
    return std::fclose(f) == 0;
}

bool Picture::WriteJpeg(const std::string& path) const
{
    // The callback fills row y with three bytes a pixel. Multiplying by alpha is the blend with
    // black: white at alpha 0.5 comes out as 128.
    return painter::WriteJpegRows(path, width, height, 85, [&](int y, uint8_t* rgb) {
        for (int x = 0; x < width; ++x) {
            // Laid over black: a JPEG has no alpha.
            const Rgba& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            rgb[size_t(x) * 3 + 0] = Byte(p.r * p.a);
            rgb[size_t(x) * 3 + 1] = Byte(p.g * p.a);
            rgb[size_t(x) * 3 + 2] = Byte(p.b * p.a);
        }
    });
}

// Lettering: a line of UTF-8 text centred on (cx, baseline), with an
// optional dark outline drawn first.
class Lettering {
public:
    explicit Lettering(const std::string& facePath)
    {
        // The face is opened only if the library started; otherwise face_ stays null and the
        // destructor skips it.
        ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, facePath.c_str(), 0, &face_) == 0;
    }
    ~Lettering()
    {
        // The face goes first, because closing the library also destroys the faces it still holds
        // and would leave face_ dangling.
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }
    bool Ok() const { return ok_; }

    // Adds up the advances at this size, without kerning. DrawOnce moves its pen by the same
    // whole-pixel steps and skips the same unloadable characters, so the two must change together
    // or centred text drifts.
    int Width(const std::string& text, int size)
    {
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
        int w = 0;
        for (uint32_t ch : painter::DecodeUtf8(text))
            if (FT_Load_Char(face_, ch, FT_LOAD_DEFAULT) == 0)
                w += int(face_->glyph->advance.x >> 6);
        return w;
    }

    void Draw(Picture& p, const std::string& text, int size, float cx, float baseline, Rgba colour,
              int outline = 0, Rgba outlineColour = C(0, 0, 0, 200))
    {
        const float left = cx - Width(text, size) / 2.0f;
        // The outline: the text at every offset within its radius.
        for (int dy = -outline; outline && dy <= outline; ++dy)
            for (int dx = -outline; dx <= outline; ++dx)
                if (dx * dx + dy * dy <= outline * outline)
                    DrawOnce(p, text, size, left + dx, baseline + dy, outlineColour);
        DrawOnce(p, text, size, left, baseline, colour);
    }

private:
    void DrawOnce(Picture& p, const std::string& text, int size, float x, float baseline, Rgba c)
    {
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
        float pen = x;
        for (uint32_t ch : painter::DecodeUtf8(text)) {
            if (FT_Load_Char(face_, ch, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot g = face_->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    // Rows of the glyph's bitmap are `pitch` bytes apart, which need not equal its
                    // width. Each byte is the coverage of one pixel, from 0 to 255.
                    const uint8_t v = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
                    if (v)
                        p.Over(int(pen) + g->bitmap_left + int(col), int(baseline) - g->bitmap_top + int(row), c,
                               v / 255.0f);
                }
            pen += float(g->advance.x >> 6);
        }
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

Inside Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) < r; };
}

Inside Ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy < 1;
    };
}

Inside Box(float x0, float y0, float x1, float y1)
{
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// The radius must not exceed half the shorter side, or the clamps get a lower bound above the
// upper one.
Inside RoundBox(float x0, float y0, float x1, float y1, float r)
{
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        // The nearest point of the box shrunk by r. With BarEmpty's outer box, (0.5, 12) maps to
        // (11, 12), 10.5 away and inside radius 11; the corner point (0.5, 0.5) maps to (11, 11),
        // 14.8 away and outside.
        const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return std::hypot(x - cx, y - cy) < r;
    };
}

Inside Triangle(float ax, float ay, float bx, float by, float cx, float cy)
{
    return [=](float x, float y) {
        auto side = [](float px, float py, float qx, float qy, float x_, float y_) {
            return (qx - px) * (y_ - py) - (qy - py) * (x_ - px);
        };
        // Each value tells by its sign on which side of an edge the point lies. Mixed signs mean
        // outside, so the corners may be given in either turning direction, and a point exactly on
        // an edge counts as inside.
        const float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
}

// ---------------------------------------------------------------- pictures

// The studio's splash: its name under a stylised island and sun.
Picture StudioSplash(Lettering& font)
{
    Picture p(800, 600);
    p.Gradient(C(255, 190, 120), C(250, 120, 80));
    p.Glow(400, 250, 260, C(255, 240, 180, 200));
    p.Fill(Circle(400, 250, 90), C(255, 230, 120));
    // The sea is drawn after the sun and hides its part below y = 300. The strips that follow
    // narrow from 180 to 116 pixels to make the reflection.
    p.Fill(Box(0, 300, 800, 600), [](float, float y) { return Mix(C(40, 90, 150), C(10, 30, 70), (y - 300) / 300); });
    for (int i = 0; i < 9; ++i)
        p.Fill(Box(310 + i * 4.0f, 310 + i * 18.0f, 490 - i * 4.0f, 316 + i * 18.0f), C(255, 210, 120, 150));
    p.Fill(Ellipse(400, 305, 160, 26), C(40, 60, 40));
    p.Fill(Triangle(330, 300, 380, 220, 430, 300), C(50, 80, 50));
    font.Draw(p, "OSTRANE", 72, 400, 440, C(255, 250, 235), 3, C(20, 20, 50, 220));
    font.Draw(p, "ENTERTAINMENT", 36, 400, 490, C(255, 230, 180), 2, C(20, 20, 50, 220));
    font.Draw(p, "представляет", 22, 400, 560, C(220, 220, 240));
    return p;
}

// The second splash: where the game comes from.
Picture EngineSplash(Lettering& font)
{
    Picture p(800, 600);
    p.Gradient(C(20, 20, 40), C(60, 30, 80));
    // Uses the generator as it finds it, so these stars hold their places only while no earlier
    // picture draws random numbers or resets `seed`.
    p.Stars(90, 600);
    const Rgba chips[5] = {C(230, 60, 60), C(60, 180, 80), C(70, 110, 230), C(240, 200, 50), C(180, 80, 220)};
    for (int i = 0; i < 5; ++i) {
        const float x = 240 + i * 80.0f;
        p.Glow(x, 250, 50, chips[i]);
        p.Fill(RoundBox(x - 30, 220, x + 30, 280, 12), chips[i]);
        p.Fill(Ellipse(x - 8, 236, 12, 7), C(255, 255, 255, 140));
    }
    font.Draw(p, "Головоломка «три в ряд»", 36, 400, 390, C(240, 240, 255), 2);
    font.Draw(p, "на собственном движке", 24, 400, 440, C(200, 200, 230));
    return p;
}

// The night sky over the hills shared by the load and title pictures.
void NightScene(Picture& p, bool title)
{
    // Resetting here gives the load and title pictures the same stars. The stars stop at y = 380,
    // above the hilltops at 430 and 440.
    seed = 777;
    p.Gradient(C(10, 14, 50), C(70, 60, 140));
    p.Stars(140, 380);
    p.Glow(640, 110, 120, C(255, 250, 210, 120));
    p.Fill(Circle(640, 110, 42), C(250, 245, 215));
    p.Fill(Ellipse(200, 620, 420, 190), C(25, 50, 60));
    p.Fill(Ellipse(650, 640, 380, 200), C(20, 40, 55));
    if (title) {
        // The castle of the books on the far hill.
        p.Fill(Box(90, 380, 170, 460), C(30, 30, 60));
        p.Fill(Triangle(80, 382, 130, 320, 180, 382), C(40, 30, 80));
        p.Fill(Box(120, 420, 136, 440), C(255, 220, 120));
    }
}

Picture LoadPicture(Lettering& font)
{
    Picture p(800, 600);
    NightScene(p, false);
    font.Draw(p, "QUARVEL", 64, 400, 250, C(210, 210, 240, 200), 3, C(10, 10, 40, 200));
    font.Draw(p, "Загрузка...", 30, 400, 420, C(255, 255, 255), 2);
    return p;
}

// The title: the name in gold where the glint sweeps (centred on 399, 251
// from the top, within 512 x 128), the label below it.
Picture TitlePicture(Lettering& font)
{
    Picture p(800, 600);
    NightScene(p, true);
    p.Glow(399, 251, 300, C(255, 200, 120, 90));
    font.Draw(p, "QUARVEL", 96, 399, 285, C(255, 205, 90), 4, C(80, 30, 10, 230));
    return p;
}

// Over the title picture at (218, 169) from the bottom: a ribbon with the
// game's motto.
Picture Label(Lettering& font)
{
    Picture p(364, 60);
    p.Fill(RoundBox(2, 8, 362, 52, 20), C(120, 30, 40, 230));
    p.Fill(RoundBox(8, 13, 356, 47, 16), C(170, 50, 60, 230));
    font.Draw(p, "Волшебная книга феи", 22, 182, 38, C(255, 235, 200), 1, C(60, 10, 10, 220));
    return p;
}

// The glint's picture: the name's letters in white on a 512 x 128 field,
// laid over the title additively where the glint band passes.
Picture NameGlint(Lettering& font)
{
    Picture p(512, 128);
    // Must match the title's lettering in size and outline. A 512 x 128 field centred on (399,
    // 251) starts at (143, 187), so the text centre 256 and baseline 98 fall on 399 and 285, where
    // TitlePicture draws the name.
    font.Draw(p, "QUARVEL", 96, 256, 98, C(255, 255, 240), 4, C(255, 240, 200, 160));
    return p;
}

Picture BarEmpty()
{
    Picture p(344, 24);
    p.Fill(RoundBox(0, 0, 344, 24, 11), C(20, 20, 40, 220));
    p.Fill(RoundBox(3, 3, 341, 21, 8), C(50, 50, 80, 220));
    return p;
}

Picture BarFill()
{
    Picture p(344, 24);
    // The same inner box as in BarEmpty on a picture of the same size, so the fill covers the
    // trough exactly when both share a position. The colour is lightest at y = 8 and darkens both
    // ways.
    p.Fill(RoundBox(3, 3, 341, 21, 8),
           [](float, float y) { return Mix(C(255, 230, 130), C(220, 120, 30), std::fabs(y - 8) / 12); });
    return p;
}

Picture BarPanel()
{
    Picture p(364, 44);
    const Inside ring = [](float x, float y) {
        // The opening is 348 x 28, which leaves 2 pixels on each side of a centred 344 x 24 bar.
        return RoundBox(0, 0, 364, 44, 20)(x, y) && !RoundBox(8, 8, 356, 36, 13)(x, y);
    };
    p.Fill(ring, [](float, float y) { return Mix(C(250, 220, 150), C(150, 100, 40), y / 44); });
    return p;
}

// ---------------------------------------------------------------- cut-scene

// The full-screen frame over the cut-scene window (150, 28 from the top,
// 500 x 340): a carved wooden border with the window left clear.
Picture MultFrame(Lettering& font)
{
    Picture p(800, 600);
    const Inside window = Box(150, 28, 650, 368);
    // Pixels within the window get no hits and keep alpha 0. The product of sines lies between -1
    // and 1, so t spans 0 to 1 and the grain repeats about every 126 pixels.
    p.Fill([&](float x, float y) { return !window(x, y); }, [](float x, float y) {
        const float t = 0.5f + 0.5f * std::sin(x * 0.05f) * std::sin(y * 0.05f);
        return Mix(C(70, 40, 30), C(110, 70, 45), t);
    });
    const Inside rim = Box(140, 18, 660, 378);
    p.Fill([&](float x, float y) { return rim(x, y) && !window(x, y); }, C(230, 190, 90));
    // Under the window, clear of the next button along the bottom edge.
    font.Draw(p, "~ сказка о фее ~", 22, 400, 420, C(230, 200, 150));
    return p;
}

Picture Sky()
{
    Picture p(500, 340);
    // Its own seed makes this sky independent of the pictures drawn before it. The picture has the
    // size of the frame's window.
    seed = 4242;
    p.Gradient(C(20, 30, 90), C(120, 90, 170));
    p.Stars(60, 220);
    p.Fill(Ellipse(250, 360, 330, 110), C(40, 90, 60));
    return p;
}

Picture House()
{
    Picture p(120, 120);
    p.Fill(Box(15, 55, 105, 120), C(190, 140, 90));
    // The roof's base lies 3 pixels below the top of the walls, so no seam shows between them.
    p.Fill(Triangle(5, 58, 60, 5, 115, 58), C(150, 50, 50));
    p.Fill(Box(48, 80, 72, 120), C(90, 60, 40));
    p.Fill(Box(25, 68, 42, 85), C(255, 220, 120));
    p.Fill(Box(78, 68, 95, 85), C(255, 220, 120));
    return p;
}

Picture Moon()
{
    Picture p(64, 64);
    // The glow's radius is half the picture, so it fades out by the edges instead of being cut
    // off.
    p.Glow(32, 32, 32, C(255, 250, 210, 160));
    p.Fill(Circle(32, 32, 18), C(250, 245, 215));
    p.Fill(Circle(26, 28, 4), C(220, 215, 190));
    return p;
}

Picture Cloud()
{
    Picture p(128, 64);
    const Rgba white = C(240, 240, 255, 230);
    p.Fill(Ellipse(40, 40, 30, 18), white);
    p.Fill(Ellipse(70, 30, 34, 24), white);
    p.Fill(Ellipse(95, 42, 26, 16), white);
    return p;
}

// Reports a failure by name and returns it, leaving the caller to go on with the other pictures.
bool Save(const Picture& p, const std::string& path, bool jpeg = false)
{
    const bool ok = jpeg ? p.WriteJpeg(path) : p.WritePng(path);
    if (!ok)
        std::fprintf(stderr, "splashmaker: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: splashmaker <game folder> <distribution folder> <face.ttf>\n");
        return 2;
    }
    const std::string game = argv[1], dist = argv[2];
    Lettering font(argv[3]);
    // Must come before the first picture: Lettering's drawing methods use the face without testing
    // it.
    if (!font.Ok()) {
        std::fprintf(stderr, "splashmaker: cannot read the face %s\n", argv[3]);
        return 1;
    }
    const std::string load = game + "/textures/Local/LoadScreen/";
    const std::string mult = game + "/textures/Mult/";
    bool ok = true;
    // `&=` evaluates its right side even when ok is already false, so one failed file doesn't stop
    // the rest, yet the exit code still becomes 1. Opening a PNG for writing doesn't create
    // folders, so the target folders must exist.
    ok &= Save(StudioSplash(font), dist + "/splash2.jpg", true);
    // Keep this ahead of the load picture, which resets `seed`; swapped, the splash would get
    // different stars.
    ok &= Save(EngineSplash(font), dist + "/splash1.jpg", true);
    ok &= Save(LoadPicture(font), load + "LoadScreen.jpg", true);
    ok &= Save(TitlePicture(font), load + "LoadScreen2.png");
    ok &= Save(Label(font), load + "LoadLabel.png");
    ok &= Save(NameGlint(font), load + "LoadName.png");
    ok &= Save(BarPanel(), load + "LoadPanel.png");
    ok &= Save(BarFill(), load + "LoadProgressFill.png");
    ok &= Save(BarEmpty(), load + "LoadProgressEmpty.png");
    ok &= Save(MultFrame(font), mult + "Frame.png");
    ok &= Save(Sky(), mult + "Sky.png");
    ok &= Save(House(), mult + "House.png");
    ok &= Save(Moon(), mult + "Moon.png");
    ok &= Save(Cloud(), mult + "Cloud.png");
    return ok ? 0 : 1;
}
