/*
 * Draws text into a picture in memory and hands the result over as a texture. Construction makes a
 * padded private copy of the picture; the drawing methods place glyphs from the font's tables and
 * leave clipping and blending to one shared routine. The upload ends the canvas's use: it gives
 * the texture away, after which pixel reads answer null and drawing changes nothing.
 */
#include "foundation/TextureCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/Texture.h"

TextureCanvas::TextureCanvas(const std::string& path)
{
    texture_ = new Texture(path, false, 1);
    // The canvas is drawn on in the padded picture's pixels.
    Image& image = texture_->image;
    Image::PadToPowerOfTwo(image);
    width = texture_->paddedWidth = image.width;
    height = texture_->paddedHeight = image.height;
    // The canvas keeps its own copy of the picture, so that a load that
    // happens before Upload cannot draw over it.
    const size_t bytes = size_t(image.width) * image.height * 4;
    uint8_t* own = new uint8_t[bytes];
    std::memcpy(own, image.Data(), bytes);
    // Freed only after the copy, since Data() may point into this very buffer; from here the image
    // owns the new one.
    image.FreePixels();
    image.pixels = own;
    image.ownsPixels = true;
    image.bytesPerPixel = 4;
}

TextureCanvas::~TextureCanvas()
{
    // Null once Upload has handed the texture over, so only a canvas that was never uploaded frees
    // it.
    delete texture_;
}

const uint8_t* TextureCanvas::PixelAt(int x, int y) const
{
    if (!texture_ || x < 0 || y < 0 || x >= width || y >= height)
        return nullptr;
    return texture_->image.Data() + (size_t(y) * width + x) * 4;
}

void TextureCanvas::SetFont(const std::string& fontName)
{
    currentFont_ = &renderDevice.GetFont(fontName);
    currentFontName_ = fontName;
    const TextureBase* atlas = currentFont_->texture.get();
    // Each font name is reported once, as a text may come back to the same font many times.
    if (currentFont_->loaded && (!atlas || !atlas->image.pixels) &&
        std::find(reported_.begin(), reported_.end(), fontName) == reported_.end()) {
        reported_.push_back(fontName);
        LogError("Font " + fontName + " keeps no pixels: its text cannot be drawn into a picture.");
    }
}

void TextureCanvas::BlendGlyph(int srcX, int srcY, int w, int h, int dstX, int dstY)
{
    if (!texture_ || !currentFont_ || !currentFont_->texture)
        return;
    const Image& glyphs = currentFont_->texture->image;
    if (!glyphs.pixels || glyphs.bytesPerPixel != 4)
        return;
    const int srcW = glyphs.width, srcH = glyphs.height;
    // Clip the source to the glyph image and the destination to the
    // canvas, moving both corners together.
    int x0 = 0, y0 = 0, x1 = w, y1 = h;  // offsets inside the rectangle
    // A glyph 10 wide with srcX 20 and dstX -3 gets x0 = 3: its columns 3 to 9 land on canvas
    // columns 0 to 6.
    x0 = std::max({x0, -srcX, -dstX});
    y0 = std::max({y0, -srcY, -dstY});
    x1 = std::min({x1, srcW - srcX, width - dstX});
    y1 = std::min({y1, srcH - srcY, height - dstY});
    if (x0 >= x1 || y0 >= y1)
        return;
    uint8_t* canvas = texture_->image.Data();
    for (int j = y0; j < y1; ++j) {
        const uint8_t* s = glyphs.pixels + (size_t(srcY + j) * srcW + srcX + x0) * 4;
        uint8_t* d = canvas + (size_t(dstY + j) * width + dstX + x0) * 4;
        for (int i = x0; i < x1; ++i, s += 4, d += 4) {
            const int a = s[3];
            // Both products round down: colour 200 at alpha 128 over 100 gives 100 + 49 = 149. The
            // canvas's own alpha byte is kept, so text over a transparent area remains
            // transparent.
            for (int c = 0; c < 3; ++c)
                d[c] = uint8_t(s[c] * a / 255 + d[c] * (255 - a) / 255);
        }
    }
}

void TextureCanvas::DrawAlignedText(int x, int y, const std::string& text, int align, bool centreVertically)
{
    if (!currentFont_)
        return;
    const RenderDevice::FontTables& font = *currentFont_;
    // 1 ends the text at x, 2 centres it on x, other values start it there.
    if (align == 1 || align == 2) {
        const int textWidth = renderDevice.GetTextWidth(text, currentFontName_);
        x -= align == 1 ? textWidth : textWidth / 2;
    }
    if (centreVertically)
        y -= int(font.glyphHeight) / 2;
    for (unsigned char c : text) {
        if (c == ' ') {
            x += int(float(font.spaceSize) + font.track);
            continue;
        }
        // A character the font lacks takes no room at all.
        if (!font.present[c])
            continue;
        x += font.A[c] - font.xOffset;
        // Rounded because a float product such as 36.9999 would otherwise be cut to the column
        // before the glyph.
        const int srcX = int(std::lround(font.uL[c] * float(font.atlasWidth)));
        const int srcY = int(std::lround(font.vB[c] * float(font.atlasHeight)));
        BlendGlyph(srcX, srcY, int(font.W[c]), int(font.glyphHeight), x, y);
        x += int(float(font.B[c] + font.C[c]) + font.track);
    }
}

void TextureCanvas::DrawString(int x, int y, const std::vector<CanvasGlyph>& glyphs)
{
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const CanvasGlyph& g = glyphs[i];
        // The first glyph always sets the font, so currentFont_ is valid below whatever was chosen
        // before.
        if (i == 0 || g.fontName != glyphs[i - 1].fontName)
            SetFont(g.fontName);
        const RenderDevice::FontTables& font = *currentFont_;
        const unsigned char c = g.character;
        if (c == ' ' || !font.present[c])
            continue;
        const int srcX = int(std::lround(font.uL[c] * float(font.atlasWidth)));
        const int srcY = int(std::lround(font.vB[c] * float(font.atlasHeight)));
        BlendGlyph(srcX, srcY, int(font.W[c]), int(font.glyphHeight), x + font.A[c] - font.xOffset + g.x,
                   y + g.y);
    }
}

void TextureCanvas::DrawFormattedText(int x, int y, const FormattedText& text)
{
    int lineY = y;
    for (const FormattedTextLine& line : text.lines) {
        int lineX = x - line.width / 2;
        for (const FormattedTextWord& word : line.words) {
            const std::string& fontName = word.hasFont ? word.fontName : line.fontName;
            SetFont(fontName);
            // A word with zero alpha is not drawn but still keeps its width in the line.
            if (!(word.hasColour && word.colour.a == 0))
                DrawAlignedText(lineX, lineY, word.text, 0, false);
            lineX += int(float(renderDevice.GetTextWidth(word.text, fontName)) * line.scale);
        }
        lineY -= line.height;
    }
}

Texture* TextureCanvas::Upload()
{
    Texture* texture = texture_;
    if (!texture)
        return nullptr;
    texture_ = nullptr;
    texture->image.width = width;
    texture->image.height = height;
    texture->image.bytesPerPixel = 4;
    texture->image.hasAlpha = true;
    // The whole padded canvas now counts as the picture, since text may have been drawn into the
    // padding.
    texture->pictureWidth = width;
    texture->pictureHeight = height;
    Image::PadToPowerOfTwo(texture->image);
    texture->paddedWidth = texture->image.width;
    texture->paddedHeight = texture->image.height;
    texture->Upload(true);
    return texture;
}
