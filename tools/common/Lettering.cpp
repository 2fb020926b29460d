/*
 * Turns a line of text into a shape for Canvas::Fill. The constructor opens a face, Width adds up
 * the glyph advances, and Text renders the glyphs into one coverage mask and returns a function
 * that looks points up in it. If the face could not be opened, Width gives 0 and Text a shape with
 * nothing inside, so callers should check Ok first. Width and Text both change the face's size and
 * glyph slot, so they must not run at the same time on one object.
 */
#include "tools/common/Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace painter {

namespace {

// Matches the four samples a side in Canvas::Fill, so that each sample meets its own mask cell.
constexpr int kOversample = 4;

// The coverage of a whole line at the oversampled size: rows from the top.
struct Mask {
    int left = 0, top = 0;  // oversampled pixels of the picture's first column and row
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;

    // Points off the mask read as empty, so the shape can be asked about any place in the picture.
    uint8_t At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : coverage[size_t(y) * size_t(width) + size_t(x)];
    }
};

}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading bits tell how many bytes follow; -1 marks a byte that cannot start a
        // character.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Only one byte is skipped, so reading resumes at the next possible start. A three-byte
        // character cut after two bytes gives two question marks.
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Keeps the payload of the first byte: five, four or three bits. For D0 96 that is 0x10,
        // and with the six bits 0x16 of the second byte it makes 0x416.
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        out.push_back(code);
        i += size_t(extra) + 1;
    }
    return out;
}

Lettering::Lettering(const std::string& facePath)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    // Stored before the face is tried, so the destructor frees the library even if the face fails.
    library_ = library;
    if (FT_New_Face(library, facePath.c_str(), 0, &face) == 0)
        face_ = face;
}

Lettering::~Lettering()
{
    // The face belongs to the library and must go first.
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

float Lettering::Width(const std::string& utf8, int size)
{
    if (!face_)
        return 0;
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size * kOversample));
    long advance = 0;
    for (uint32_t code : DecodeUtf8(utf8))
        if (FT_Load_Char(face_, code, FT_LOAD_DEFAULT) == 0)
            advance += face_->glyph->advance.x;
    // Advances are in 1/64 of an oversampled pixel: a sum of 5120 is 80 of those, or 20 picture
    // pixels. Characters that fail to load add nothing.
    return float(advance) / 64.0f / kOversample;
}

Inside Lettering::Text(const std::string& utf8, int size, float cx, float baseline)
{
    auto mask = std::make_shared<Mask>();
    if (!face_)
        return [](float, float) { return false; };
    const float left = cx - Width(utf8, size) / 2;
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size * kOversample));
    // The line's box at the oversampled size, pen from 0, baseline at row 0
    // (rows grow downwards, as FreeType's bitmaps do).
    const int ascent = int(face_->size->metrics.ascender >> 6) + kOversample;
    // FreeType's descender is negative below the baseline, hence the sign. The extra kOversample
    // is a margin of one picture pixel.
    const int descent = int(-face_->size->metrics.descender >> 6) + kOversample;
    mask->width = int(std::ceil(Width(utf8, size) * kOversample)) + 4 * kOversample;
    mask->height = ascent + descent;
    mask->coverage.assign(size_t(mask->width) * size_t(mask->height), 0);
    long pen = 0;
    for (uint32_t code : DecodeUtf8(utf8)) {
        if (FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face_->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = int(pen >> 6) + g->bitmap_left + int(col);
                // bitmap_top counts up from the baseline: with ascent 60 and a top of 40, the
                // glyph starts at row 20.
                const int y = ascent - g->bitmap_top + int(row);
                if (x < 0 || y < 0 || x >= mask->width || y >= mask->height)
                    continue;
                uint8_t& cell = mask->coverage[size_t(y) * size_t(mask->width) + size_t(x)];
                // Neighbouring glyph boxes may overlap; the maximum keeps an empty corner from
                // wiping out ink already there.
                cell = std::max(cell, g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col]);
            }
        pen += g->advance.x;
    }
    const float top = baseline + float(ascent) / kOversample;
    // The function shares ownership of the mask, so it stays valid after the Lettering is gone.
    return [mask, left, top](float x, float y) {
        const int mx = int(std::floor((x - left) * kOversample));
        const int my = int(std::floor((top - y) * kOversample));
        // A cell counts as inside from half coverage up; the smooth edge comes from the painter's
        // 16 samples.
        return mask->At(mx, my) >= 128;
    };
}

}  // namespace painter
