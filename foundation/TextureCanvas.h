#pragma once
// A picture in memory that text from bitmap fonts is drawn into before it
// becomes a texture (the book pages are made this way). Glyphs are copied
// from the fonts' atlas pixels, which the fonts keep when they are loaded
// with the texture-print flag.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RenderDevice.h"

class Texture;
class FormattedText;

// One letter placed on its own: offset from the drawing point, character
// (Windows-1251 byte) and the font it is drawn in.
struct CanvasGlyph {
    int x = 0;
    int y = 0;
    unsigned char character = 0;
    std::string fontName;
};

class TextureCanvas {
public:
    // Loads the picture (padded to powers of two) as the drawing surface.
    explicit TextureCanvas(const std::string& path);
    // Deletes the texture unless Upload handed it out.
    ~TextureCanvas();
    TextureCanvas(const TextureCanvas&) = delete;
    TextureCanvas& operator=(const TextureCanvas&) = delete;

    // Makes the named font current (its atlas becomes the glyph image).
    void SetFont(const std::string& fontName);
    // Blends a rectangle of the current font's atlas (x, y from the bottom)
    // into the canvas: colour = src x a + dst x (1 - a), canvas alpha kept.
    void BlendGlyph(int srcX, int srcY, int w, int h, int dstX, int dstY);
    // One string in the current font: align 0 starts at x, 1 ends at x,
    // 2 is centred on x; centreVertically lowers y by half the font height.
    void DrawAlignedText(int x, int y, const std::string& text, int align, bool centreVertically);
    // Letters each in its own font at (x + glyph x, y + glyph y).
    void DrawString(int x, int y, const std::vector<CanvasGlyph>& glyphs);
    // A laid-out formatted text, lines centred on x going down from y.
    void DrawFormattedText(int x, int y, const FormattedText& text);
    // Uploads the canvas and hands its texture to the caller.
    Texture* Upload();

    int width = 0;   // the texture's padded size
    int height = 0;
    const std::string& CurrentFontName() const { return currentFontName_; }
    // Blue, green, red, alpha of canvas pixel (x, y from the bottom).
    const uint8_t* PixelAt(int x, int y) const;

private:
    Texture* texture_ = nullptr;
    const RenderDevice::FontTables* currentFont_ = nullptr;
    std::string currentFontName_;
    std::vector<std::string> reported_;  // fonts without pixels, logged once
};
