/*
 * Builds pictures from pixel-level paint, layered shapes and FreeType lettering, and saves them
 * under a root folder. The drawing helpers change the canvas they are given, so the order of calls
 * decides what lies on top. WritePictures runs the draw function of each entry only when its turn
 * comes, then creates the folder and saves the canvas.
 */
#include "tools/fieldmaker/Pictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/fieldmaker/Common.h"

namespace fieldmaker {

using namespace painter;

Rgba Rgb255(int r, int g, int b, int a) { return Colour(r, g, b, a); }

void Paint(Canvas& canvas, const painter::Paint& paint)
{
    // Paint is sampled at pixel centres, so pixel 0 asks for 0.5, and is laid down with full
    // coverage.
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            canvas.Cover(x, y, paint(float(x) + 0.5f, float(y) + 0.5f), 1.0f);
}

void Gem(Canvas& canvas, const std::function<Inside(float grow)>& shape, float cx, float cy, float radius,
         Rgba colour)
{
    // The rim is the shape grown by 1.6 and must go first: the body then covers all but that
    // margin.
    canvas.Fill(shape(1.6f), Tint(colour, 0.32f));
    const Rgba light = Mix(colour, Colour(255, 255, 255), 0.5f), dark = Tint(colour, 0.62f);
    canvas.Fill(shape(0.0f), [=](float x, float y) {
        // Distance runs from a point up and left of the centre. The gem's centre gets about 0.31
        // of the way to dark, the far lower right edge of a round gem about 0.93.
        const float d = std::hypot(x - (cx - radius * 0.35f), y - (cy + radius * 0.35f)) / (radius * 1.6f);
        return Mix(light, dark, std::clamp(d, 0.0f, 1.0f));
    });
    // Intersecting with the ungrown shape keeps the gloss off the rim.
    canvas.Fill(Both(shape(0.0f), Ellipse(cx - radius * 0.28f, cy + radius * 0.42f, radius * 0.5f, radius * 0.28f)),
                Colour(255, 255, 255, 110));
}

namespace {

std::vector<uint32_t> CodePoints(const std::string& utf8)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The mask keeps the lead byte's payload: bytes D0 96 give 0x10, then 0x10 << 6 | 0x16 =
        // 0x416.
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        // The size check stops a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k <= extra && i + size_t(k) < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
        out.push_back(code);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace

bool Letter(Canvas& canvas, const std::string& facePath, const std::string& utf8, int pixelSize, float cx,
            float baseline, Rgba colour, int outline, Rgba outlineColour)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, facePath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "fieldmaker: cannot open the face %s\n", facePath.c_str());
        if (library)
            FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    const std::vector<uint32_t> text = CodePoints(utf8);
    // Advances are in 1/64 pixel; measuring drops the fraction just as drawing does, so the
    // centring matches the drawn width.
    float width = 0;
    for (uint32_t code : text)
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0)
            width += float(face->glyph->advance.x >> 6);
    // The outline first: the text at every offset within its radius.
    for (int pass = 0; pass < 2; ++pass) {
        const int radius = pass == 0 ? outline : 0;
        const Rgba c = pass == 0 ? outlineColour : colour;
        if (pass == 0 && outline == 0)
            continue;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // Keeps the offsets to a disc, so corners come out round: radius 2 stamps 13 of 25
                // offsets.
                if (dx * dx + dy * dy > radius * radius)
                    continue;
                float pen = cx - width / 2 + float(dx);
                for (uint32_t code : text) {
                    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
                        continue;
                    const FT_GlyphSlot g = face->glyph;
                    for (unsigned row = 0; row < g->bitmap.rows; ++row)
                        for (unsigned col = 0; col < g->bitmap.width; ++col) {
                            const uint8_t v = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
                            // Bitmap rows run downwards while y runs up, so row 0 lands at
                            // bitmap_top - 1 above the baseline.
                            canvas.Cover(int(pen) + g->bitmap_left + int(col),
                                         int(baseline) + dy + g->bitmap_top - 1 - int(row), c, float(v) / 255.0f);
                        }
                    pen += float(g->advance.x >> 6);
                }
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

bool WritePictures(const std::string& root, const std::vector<Picture>& pictures)
{
    bool ok = true;
    for (const Picture& picture : pictures) {
        if (!picture.draw)
            continue;  // a second name for a picture drawn under another
        const std::string path = root + "/" + picture.path;
        // Testing ok last lets the remaining pictures be written after one fails.
        ok = MakeFolder(path.substr(0, path.rfind('/'))) && Save(picture.draw(), path) && ok;
    }
    return ok;
}

}  // namespace fieldmaker
