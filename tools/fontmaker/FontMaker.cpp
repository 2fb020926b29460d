// fontmaker: renders a TrueType face at a pixel size into the game's bitmap
// font files, <name>.txt (metrics) and <name>.tga (atlas), with one glyph for
// each of the 256 Windows-1251 codes.
//
//   fontmaker <face.ttf> <pixel size> <output folder> <font name> [ink RRGGBB]
//
// The game places a glyph cell with its bottom edge at atlas row
// (from the top) y + 2 * yOffset + descent and its top edge `height` rows
// above. We write yOffset 0 and height = ascent + descent, so a glyph's y is
// its baseline row and the cell spans rows y - ascent .. y + descent - 1.
// Horizontally the cell starts at x and is B + 2 * xOffset wide with the
// body xOffset columns in; A and C are the bearings around the body.
//
// The atlas is white with the glyph coverage in alpha (so the vertex colour
// tints it), a 32-bit run-length TGA stored bottom row first. A font that is
// printed into pictures, where no vertex colour tints it, is given its ink.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Encoding.h"

namespace {

// Control codes and the unused code get an empty glyph.
uint32_t UnicodeOf(int code)
{
    if (code < 32 || code == 127)
        return 0;
    if (code < 128)
        return uint32_t(code);
    // The game's own table, through its UTF-8 conversion: a code it has no
    // character for comes back as '?'.
    const std::string utf8 = platform::Cp1251ToUtf8(std::string(1, char(code)));
    const unsigned char lead = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 2)
        return uint32_t(lead & 0x1F) << 6 | uint32_t(utf8[1] & 0x3F);
    if (utf8.size() == 3)
        return uint32_t(lead & 0x0F) << 12 | uint32_t(utf8[1] & 0x3F) << 6 | uint32_t(utf8[2] & 0x3F);
    return 0;
}

struct Glyph {
    int code = 0;
    int a = 0, b = 0, c = 0;       // bearing, body width, bearing after
    int top = 0;                   // body rows above the baseline
    int rows = 0;
    std::vector<uint8_t> coverage; // b x rows, top row first
    int x = 0, y = 0;              // cell corner and baseline row in the atlas
};

const int kXOffset = 1;
const int kGap = 1;  // empty texels between cells, against filtering bleed

// Run-length encoded (type 10): the atlas is mostly empty, so this keeps the
// files small. Packets stay within a row.
bool WriteTga(const std::string& path, int width, int height, const std::vector<uint8_t>& alphaTopDown,
              uint32_t ink)
{
    uint8_t header[18] = {};
    header[2] = 10;
    header[12] = uint8_t(width & 0xFF);
    header[13] = uint8_t(width >> 8);
    header[14] = uint8_t(height & 0xFF);
    header[15] = uint8_t(height >> 8);
    header[16] = 32;
    header[17] = 8;  // 8 alpha bits, origin bottom-left
    std::vector<uint8_t> out(header, header + sizeof header);
    auto pixel = [&](uint8_t alpha) {
        out.push_back(uint8_t(ink));
        out.push_back(uint8_t(ink >> 8));
        out.push_back(uint8_t(ink >> 16));
        out.push_back(alpha);
    };
    for (int r = height - 1; r >= 0; --r) {
        const uint8_t* row = &alphaTopDown[size_t(r) * width];
        int i = 0;
        while (i < width) {
            int run = 1;
            while (i + run < width && run < 128 && row[i + run] == row[i])
                ++run;
            if (run >= 2) {
                out.push_back(uint8_t(0x80 | (run - 1)));
                pixel(row[i]);
                i += run;
                continue;
            }
            int raw = 1;
            while (i + raw < width && raw < 128 &&
                   !(i + raw + 1 < width && row[i + raw] == row[i + raw + 1]))
                ++raw;
            out.push_back(uint8_t(raw - 1));
            for (int k = 0; k < raw; ++k)
                pixel(row[i + k]);
            i += raw;
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// Shelf packing in atlas order; answers false when the glyphs do not fit.
bool Pack(std::vector<Glyph>& glyphs, int cellHeight, int ascent, int width, int height)
{
    int penX = kGap, shelfTop = kGap;
    for (Glyph& g : glyphs) {
        int cellWidth = g.b + 2 * kXOffset;
        if (penX + cellWidth + kGap > width) {
            penX = kGap;
            shelfTop += cellHeight + kGap;
        }
        if (shelfTop + cellHeight + kGap > height)
            return false;
        g.x = penX;
        g.y = shelfTop + ascent;
        penX += cellWidth + kGap;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s <face.ttf> <pixel size> <output folder> <font name> [ink RRGGBB]\n",
                     argv[0]);
        return 2;
    }
    const uint32_t ink = argc == 6 ? uint32_t(std::strtoul(argv[5], nullptr, 16)) : 0xFFFFFFu;
    const std::string facePath = argv[1];
    const int pixelSize = std::atoi(argv[2]);
    const std::string outDir = argv[3];
    const std::string name = argv[4];
    if (pixelSize < 4 || pixelSize > 200) {
        std::fprintf(stderr, "fontmaker: pixel size must be 4..200\n");
        return 2;
    }

    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "fontmaker: cannot start FreeType\n");
        return 1;
    }
    FT_Face face;
    if (FT_New_Face(library, facePath.c_str(), 0, &face)) {
        std::fprintf(stderr, "fontmaker: cannot open face %s\n", facePath.c_str());
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));

    int ascent = int(std::ceil(face->size->metrics.ascender / 64.0));
    int descent = int(std::ceil(-face->size->metrics.descender / 64.0));

    std::vector<Glyph> glyphs(256);
    for (int code = 0; code < 256; ++code) {
        Glyph& g = glyphs[size_t(code)];
        g.code = code;
        uint32_t unicode = UnicodeOf(code);
        if (unicode == 0)
            continue;
        FT_UInt index = FT_Get_Char_Index(face, unicode);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
            continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.a = slot->bitmap_left;
        g.b = int(bm.width);
        g.c = int(std::lround(slot->advance.x / 64.0)) - g.a - g.b;
        g.top = slot->bitmap_top;
        g.rows = int(bm.rows);
        g.coverage.assign(size_t(g.b) * g.rows, 0);
        for (int r = 0; r < g.rows; ++r)
            for (int i = 0; i < g.b; ++i)
                g.coverage[size_t(r) * g.b + i] = bm.buffer[r * bm.pitch + i];
        if (g.rows > 0) {
            ascent = std::max(ascent, g.top);
            descent = std::max(descent, g.rows - g.top);
        }
    }
    const int cellHeight = ascent + descent;

    int atlasWidth = 64, atlasHeight = 64;
    while (!Pack(glyphs, cellHeight, ascent, atlasWidth, atlasHeight)) {
        if (atlasWidth <= atlasHeight)
            atlasWidth *= 2;
        else
            atlasHeight *= 2;
        if (atlasWidth > 4096) {
            std::fprintf(stderr, "fontmaker: glyphs do not fit a 4096 atlas\n");
            return 1;
        }
    }

    std::vector<uint8_t> alpha(size_t(atlasWidth) * atlasHeight, 0);
    for (const Glyph& g : glyphs) {
        for (int r = 0; r < g.rows; ++r) {
            int row = g.y - g.top + r;
            for (int i = 0; i < g.b; ++i)
                alpha[size_t(row) * atlasWidth + g.x + kXOffset + i] = g.coverage[size_t(r) * g.b + i];
        }
    }

    const std::string base = outDir + "/" + name;
    if (!WriteTga(base + ".tga", atlasWidth, atlasHeight, alpha, ink)) {
        std::fprintf(stderr, "fontmaker: cannot write %s.tga\n", base.c_str());
        return 1;
    }
    FILE* f = std::fopen((base + ".txt").c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "fontmaker: cannot write %s.txt\n", base.c_str());
        return 1;
    }
    std::fprintf(f, "ascent = %d\ndescent = %d\nheight = %d\nxOffset = %d\nyOffset = %d\nnumChars = %d\n",
                 ascent, descent, cellHeight, kXOffset, 0, int(glyphs.size()));
    for (const Glyph& g : glyphs)
        std::fprintf(f, "char = %d; A = %d; B = %d; C = %d; x = %d; y = %d;\n", g.code, g.a, g.b, g.c, g.x, g.y);
    bool ok = std::fclose(f) == 0;

    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        std::fprintf(stderr, "fontmaker: cannot write %s.txt\n", base.c_str());
        return 1;
    }
    std::printf("%s: %d x %d atlas, height %d (ascent %d, descent %d)\n", name.c_str(), atlasWidth,
                atlasHeight, cellHeight, ascent, descent);
    return 0;
}
