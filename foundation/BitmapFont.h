#pragma once
// Bitmap fonts: a metrics text file ("font\<name>.txt") and an atlas picture
// ("font\<name>.tga", or ".png") holding every glyph. The resource manager
// loads a BitmapFont and hands it to the render device (AddFont), which keeps
// per-character tables by font name; printing and measuring live there.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TextureBase;

// Text variables substituted for "#name#" in printed and formatted texts.
// The GUI manager points this at its table; null means no variables.
extern std::map<std::string, std::string>* TextVariables;

// The text of a text variable, or null when there is no such variable.
const std::string* FindTextVariable(const std::string& name);

struct FontGlyph {
    int32_t charCode = 0;  // its low byte is the table index
    int32_t a = 0;         // space before the body
    int32_t b = 0;         // width of the body
    int32_t c = 0;         // space after the body
    int32_t x = 0;         // cell corner in the atlas, y counted from the top
    int32_t y = 0;
    int32_t cellWidth = 0; // b + 2 x xOffset
};

class BitmapFont {
public:
    BitmapFont();
    // Loads the font at once (see Load).
    BitmapFont(const std::string& name, bool keepPixels, float scale);
    ~BitmapFont();

    // Reads the metrics and the atlas and uploads the atlas. keepPixels keeps
    // a copy of the picture with the texture, so that text can be copied into
    // other pictures. A missing or short metrics file is logged and leaves a
    // font with the glyphs that were read. Answers whether the whole font
    // (metrics and atlas) was read.
    bool Load(const std::string& name, bool keepPixels, float scale);

    // Shared with the render device's tables: the atlas lives for the run.
    std::shared_ptr<TextureBase> texture;
    int height = 0;
    int atlasWidth = 0;
    int atlasHeight = 0;
    int ascent = 0;
    int descent = 0;
    int xOffset = 0;
    int yOffset = 0;
    std::vector<FontGlyph> glyphs;
    std::string name;
    float track = 2.0f;
    int spaceSize = -100;  // not set
};
