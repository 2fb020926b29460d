/*
 * Loads bitmap fonts and lays out, measures and draws text with them. BitmapFont::Load turns a
 * metrics file and an atlas picture into glyphs and a texture; AddFont converts these into tables
 * indexed by character code and stored under the font's name. BindFont or BindFontAlpha makes one
 * set of tables current, and FillStringBuffer, DrawText and GetCurrentFontTextWidth work from it,
 * so a bind comes first. The other measuring methods look the font up by name and leave the
 * current one alone.
 */
#include "foundation/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Files.h"
#include "platform/Paths.h"

std::map<std::string, std::string>* TextVariables = nullptr;

// The pointer leads into the map itself and is good only while that entry exists. Null means there
// is no such variable, or no map at all.
const std::string* FindTextVariable(const std::string& name)
{
    if (!TextVariables)
        return nullptr;
    auto it = TextVariables->find(name);
    return it == TextVariables->end() ? nullptr : &it->second;
}

namespace {

// Every pixel white: the atlas's colour is the text's own (modulated by the
// vertex colour), so its alpha alone draws it.
bool AllWhite(const Image& image)
{
    const uint8_t* pixels = image.Data();
    if (!pixels || image.bytesPerPixel != 4 || image.width <= 0 || image.height <= 0)
        return false;
    const size_t count = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < count; ++i)
        if (pixels[i * 4] != 255 || pixels[i * 4 + 1] != 255 || pixels[i * 4 + 2] != 255)
            return false;
    return true;
}

// A text variable may name another; deeper nesting than this is a loop.
const int kMaxVariableDepth = 8;

// Metrics and atlas places of a bitmap font lie within a texture's size;
// values beyond this come from a damaged file, and their sums would pass int.
const int kMetricLimit = 65536;

bool InMetricRange(int value) { return value >= -kMetricLimit && value <= kMetricLimit; }

// A width or place for int: a font's tracking or scale may still be absurd.
int SaturatedInt(float value)
{
    // NaN is caught first because clamp would let it through, and converting it to int is
    // undefined. The bounds of one thousand million fit an int.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -1.0e9f, 1.0e9f));
}

bool ScanHeader(const std::vector<std::string>& lines, size_t index, const char* format, int& value)
{
    // False for a missing line, a different label or a number out of range. In the last case the
    // value has already been overwritten.
    return index < lines.size() && std::sscanf(lines[index].c_str(), format, &value) == 1 && InMetricRange(value);
}

}  // namespace

BitmapFont::BitmapFont() = default;

// The result of Load is dropped here; after a bad header the glyph list is simply empty.
BitmapFont::BitmapFont(const std::string& name_, bool keepPixels, float scale)
{
    Load(name_, keepPixels, scale);
}

BitmapFont::~BitmapFont() = default;

bool BitmapFont::Load(const std::string& name_, bool keepPixels, float scale)
{
    name = name_;
    glyphs.clear();
    const std::string metricsPath = "font\\" + name + ".txt";
    std::vector<std::string> lines;
    // The head, then one line per character of the 256-entry table.
    if (!platform::ReadLines(metricsPath, lines, 6 + 256)) {
        LogError("Не найден шрифт " + metricsPath);
        return false;
    }
    int count = 0;
    // The six lines must stand in exactly this order, since each is matched with its own label.
    if (!ScanHeader(lines, 0, "ascent = %d", ascent) || !ScanHeader(lines, 1, "descent = %d", descent) ||
        !ScanHeader(lines, 2, "height = %d", height) || !ScanHeader(lines, 3, "xOffset = %d", xOffset) ||
        !ScanHeader(lines, 4, "yOffset = %d", yOffset) || !ScanHeader(lines, 5, "numChars = %d", count) ||
        count < 0) {
        LogError("Неверный файл шрифта " + metricsPath);
        return false;
    }

    bool whole = true;
    // Cannot wrap below zero: the sixth header line was read, so there are at least six lines.
    const size_t available = lines.size() - 6;
    // A short file still gives a usable font: with numChars = 256 and 200 lines left, 200 glyphs
    // are read and the result is false.
    if (size_t(count) > available) {
        LogError("В файле шрифта " + metricsPath + " не хватает строк символов");
        whole = false;
    }
    glyphs.reserve(std::min(size_t(count), available));
    for (size_t i = 0; i < size_t(count) && i < available; ++i) {
        FontGlyph g;
        if (std::sscanf(lines[6 + i].c_str(), "char = %d; A = %d; B = %d; C = %d; x = %d; y = %d;", &g.charCode,
                        &g.a, &g.b, &g.c, &g.x, &g.y) != 6 ||
            !InMetricRange(g.a) || !InMetricRange(g.b) || !InMetricRange(g.c) || !InMetricRange(g.x) ||
            !InMetricRange(g.y)) {
            LogError("Неверная строка символа в файле шрифта " + metricsPath + ": " + lines[6 + i]);
            whole = false;
            // Reading ends at the first bad line; the glyphs before it are kept.
            break;
        }
        // The atlas cell has xOffset pixels on each side of the glyph: B = 10 with xOffset = 2
        // gives 14. With both inputs limited to 65536 the sum stays far inside int.
        g.cellWidth = g.b + 2 * xOffset;
        glyphs.push_back(g);
    }

    // Comes after the cell widths are made, so xOffset is scaled once in them and once on its own:
    // at scale 0.5 a cell of 14 becomes 7 and an xOffset of 2 becomes 1. Fractions are cut off,
    // and A, B and C keep the file's values.
    if (scale != 1.0f) {
        for (FontGlyph& g : glyphs) {
            g.x = SaturatedInt(scale * float(g.x));
            g.y = SaturatedInt(scale * float(g.y));
            g.cellWidth = SaturatedInt(scale * float(g.cellWidth));
        }
        height = SaturatedInt(scale * float(height));
        xOffset = SaturatedInt(scale * float(xOffset));
        yOffset = SaturatedInt(scale * float(yOffset));
    }

    const std::string base = "font\\" + name;
    // In JpegPairMode the _tb.jpg file stands for the .tga, but the path passed on still ends in
    // .tga. The .png is the fallback in both modes.
    const bool tgaAvailable = JpegPairMode ? platform::FileExists(base + "_tb.jpg") : platform::FileExists(base + ".tga");
    const std::string atlasPath = tgaAvailable ? base + ".tga" : base + ".png";

    // A new texture object each time, so tables filled from an earlier load keep the atlas they
    // share.
    texture = std::make_shared<TextureBase>();
    const bool atlasRead = Image::Load(texture->image, atlasPath);
    texture->linearFilter = true;
    atlasWidth = texture->image.width;
    atlasHeight = texture->image.height;
    if (!atlasRead) {
        LogError("Не найдена картинка шрифта " + atlasPath);
        whole = false;
    }
    if (keepPixels && atlasRead) {
        const size_t bytes = size_t(texture->image.width) * size_t(texture->image.height) *
                             texture->image.bytesPerPixel;
        // The image gets an array of its own, filled before its pixel pointer is changed, as
        // Data() reads through the image.
        uint8_t* copy = new uint8_t[bytes];
        std::memcpy(copy, texture->image.Data(), bytes);
        texture->image.pixels = copy;
        texture->image.ownsPixels = true;
    }
    // An atlas that could not be read is not uploaded: the font then binds
    // nothing rather than an empty picture.
    if (atlasRead) {
        texture->alphaOnly = AllWhite(texture->image);
        texture->Upload(false);
    }
    return whole;
}

RenderDevice::FontTables& RenderDevice::LookupFont(const std::string& name)
{
    // An unknown name creates an empty entry, so callers get tables in any case and must check the
    // texture or the present flags.
    return fonts_[name];
}

void RenderDevice::AddFont(BitmapFont& font)
{
    FontTables& tables = fonts_[font.name];
    // A font already loaded keeps its first tables. An entry made by an
    // earlier lookup is only a placeholder: filling it lets text that asked
    // for the font before it was loaded print once it is.
    if (tables.loaded)
        return;
    // Filled in place, so a currentFont_ that already points at the placeholder sees the glyphs
    // without a new bind.
    tables = FontTables();

    const float atlasW = float(font.atlasWidth);
    const float atlasH = float(font.atlasHeight);
    for (const FontGlyph& g : font.glyphs) {
        // Only the low eight bits count, which keeps the index inside the 256 entries. Of two
        // glyphs with the same code the later one stays.
        const int c = g.charCode & 0xFF;
        // An unread atlas leaves the texture coordinates alone and avoids a division by zero; the
        // widths below are still filled, so text can be measured.
        if (atlasW > 0 && atlasH > 0) {
            // In float: a damaged metrics file may hold sums beyond int.
            tables.uL[c] = float(g.x) / atlasW;
            tables.uR[c] = (float(g.x) + float(g.cellWidth)) / atlasW;
            // Metrics count down from the atlas's top while v counts up, hence the subtraction
            // from 1. With a 256-pixel atlas, y = 64, yOffset = 2, descent = 4 and height = 32,
            // the bottom is 1 - 72 / 256 = 0.71875 and the top 0.84375.
            tables.vB[c] = 1.0f - (float(g.y) + 2.0f * float(font.yOffset) + float(font.descent)) / atlasH;
            tables.vT[c] = tables.vB[c] + float(font.height) / atlasH;
        }
        tables.W[c] = uint32_t(g.cellWidth);
        tables.A[c] = g.a;
        tables.B[c] = g.b;
        tables.C[c] = g.c;
        tables.present[c] = true;
    }
    // Set after the loop so that it overrides any space line of the file.
    tables.W[uint8_t(' ')] = uint32_t(font.height / 4);
    tables.B[uint8_t(' ')] = font.height / 4;
    tables.A[uint8_t(' ')] = 0;
    tables.C[uint8_t(' ')] = 0;

    // A space size of -50 or less means unset and gives a quarter of the height, 8 for a height of
    // 32; a mild negative such as -10 is used as it is.
    tables.spaceSize = font.spaceSize > -50 ? font.spaceSize : font.height / 4;
    tables.track = font.track;
    // Ownership is shared, so the atlas outlives the BitmapFont it came from.
    tables.texture = font.texture;
    tables.xOffset = font.xOffset;
    tables.yOffset = font.yOffset;
    tables.atlasWidth = font.atlasWidth;
    tables.atlasHeight = font.atlasHeight;
    tables.lineHeight = font.height;
    tables.glyphHeight = unsigned(font.height);
    tables.loaded = true;
}

TextureBase* RenderDevice::BindFont(const std::string& name)
{
    // The font becomes current even when null is returned, so text can still be laid out and
    // measured with it while nothing is bound.
    currentFont_ = &LookupFont(name);
    TextureBase* texture = currentFont_->texture.get();
    if (!texture || !texture->IsUploaded())
        return nullptr;
    Bind(*texture);
    texture->linearFilter = true;
    return texture;
}

TextureBase* RenderDevice::BindFontAlpha(const std::string& name)
{
    currentFont_ = &LookupFont(name);
    TextureBase* texture = currentFont_->texture.get();
    if (!texture || !texture->IsUploaded())
        return nullptr;
    BindAlpha(*texture);
    texture->linearFilter = true;
    return texture;
}

void RenderDevice::FillStringBuffer(const std::string& text)
{
    // Emptied first, so that a call without a current font leaves nothing to draw from the text
    // before.
    textGlyphCount_ = 0;
    textWidth_ = 0;
    size_t length = text.size();
    if (length >= size_t(kTextBufferGlyphs)) {
        // The buffer holds 99 glyphs of such a text. Reported once per text,
        // in the log: an error box on every frame would lock the game up.
        length = kTextBufferGlyphs - 1;
        if (std::find(longTextsReported_.begin(), longTextsReported_.end(), text) == longTextsReported_.end()) {
            longTextsReported_.push_back(text);
            LogError("FillStringBuffer error! Текст длиннее 99 символов обрезан: " + text);
        }
    }
    const FontTables* font = currentFont_;
    if (!font)
        return;

    float pen = 0.0f;
    const float top = float(font->glyphHeight);
    const uint32_t colour = GetColor();
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, because a character above 127 could otherwise become a negative table index.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            pen += float(font->spaceSize) + font->track;
            continue;
        }
        // A character the font lacks takes neither a quad nor any width.
        if (!font->present[c])
            continue;
        // With pen = 0, A = 1, xOffset = 2, W = 14, B = 10, C = 1 and no tracking, the quad runs
        // from -1 to 13 and the next pen is 10. Neighbouring quads overlap by their padding while
        // the glyphs keep their spacing.
        const float x0 = pen + float(font->A[c]) - float(font->xOffset);
        const float x1 = x0 + float(font->W[c]);
        // Six vertices, two triangles, per glyph. The index counts drawn glyphs, not characters,
        // so spaces leave no gap in the buffer; since length is below kTextBufferGlyphs, it cannot
        // run past the end.
        RenderVertex* v = &textBuffer_[textGlyphCount_ * 6];
        auto set = [colour](RenderVertex& vertex, float x, float y, float u, float vv) {
            vertex.x = x;
            vertex.y = y;
            vertex.z = 0.0f;
            vertex.color = colour;
            vertex.u = u;
            vertex.v = vv;
        };
        set(v[0], x0, 0.0f, font->uL[c], font->vB[c]);
        set(v[1], x1, 0.0f, font->uR[c], font->vB[c]);
        set(v[2], x0, top, font->uL[c], font->vT[c]);
        set(v[3], x0, top, font->uL[c], font->vT[c]);
        set(v[4], x1, 0.0f, font->uR[c], font->vB[c]);
        set(v[5], x1, top, font->uR[c], font->vT[c]);
        ++textGlyphCount_;
        pen = x0 + float(font->B[c]) + float(font->C[c]) + font->track;
    }
    textWidth_ = SaturatedInt(pen);
}

void RenderDevice::DrawTextBuffer()
{
    if (textGlyphCount_ > 0)
        DrawTriangles(textBuffer_, textGlyphCount_ * 2);
}

void RenderDevice::DrawText(int x, int y, const std::string& text, float scale, int align, bool centreVertically)
{
    PushMatrix();
    Translate(Vec3(float(x), float(y), 0.0f));
    if (centreVertically && currentFont_)
        Translate(Vec3(0.0f, float(-(currentFont_->lineHeight / 2)), 0.0f));
    // Must come before the alignment, which needs the textWidth_ set here. That width is unscaled,
    // so the shift by it follows ScaleXYZ.
    FillStringBuffer(text);
    ScaleXYZ(scale, scale, 1.0f);
    if (align == 1)
        Translate(Vec3(float(-textWidth_), 0.0f, 0.0f));
    else if (align == 2)
        Translate(Vec3(float(-(textWidth_ / 2)), 0.0f, 0.0f));
    DrawTextBuffer();
    PopMatrix();
}

// Walks the text once and replaces each #name# by the width of the variable's value: with name =
// "xy", "A#name#B" measures A, x, y and B. An unknown variable adds nothing, and the glyph advance
// is the one FillStringBuffer uses.
float RenderDevice::MeasureText(const std::string& text, const FontTables& font, int depth)
{
    float width = 0.0f;
    bool inCode = false;
    std::string key;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (inCode && c != '#')
            key += ch;
        if (c == '#' && !inCode) {
            inCode = true;
            key.clear();
        }
        if (c == ' ')
            width += float(font.spaceSize) + font.track;
        else if (!inCode && font.present[c])
            width += float(font.A[c]) + float(font.B[c]) + float(font.C[c]) - float(font.xOffset) + font.track;
        // The opening # also gets here with inCode set, but its key is still empty, so it does not
        // close itself.
        if (c == '#' && inCode && !key.empty()) {
            const std::string* value = FindTextVariable(key);
            // Expansion happens at depths 0 to 7, so a variable that names itself ends after eight
            // levels. The nested width loses its fraction before it is added: 12.5 counts as 12.
            if (value && depth < kMaxVariableDepth)
                width += float(SaturatedInt(MeasureText(*value, font, depth + 1)));
            inCode = false;
        }
    }
    return width;
}

int RenderDevice::GetTextWidth(const std::string& text, const std::string& fontName)
{
    return SaturatedInt(MeasureText(text, LookupFont(fontName), 0));
}

int RenderDevice::GetCurrentFontTextWidth(const std::string& text)
{
    if (!currentFont_)
        return 0;
    return SaturatedInt(MeasureText(text, *currentFont_, 0));
}

float RenderDevice::GetSpaceWidth(const std::string& fontName)
{
    const FontTables& font = LookupFont(fontName);
    return float(font.spaceSize) + font.track;
}

int RenderDevice::GetFontLineHeight(const std::string& fontName)
{
    return LookupFont(fontName).lineHeight;
}

// Appends to spans without clearing them. Spaces and characters the font lacks get no span, so a
// span's index need not be the character's index in the text. Positions are unscaled and start
// from the text's origin.
void RenderDevice::GetCharacterSpans(const std::string& text, const std::string& fontName,
                                     std::vector<CharacterSpan>& spans)
{
    const FontTables& font = LookupFont(fontName);
    float pen = 0.0f;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            pen += float(font.spaceSize);
            continue;
        }
        if (!font.present[c])
            continue;
        const float x0 = pen + float(font.A[c] - font.xOffset);
        CharacterSpan span;
        span.left = x0;
        span.right = x0 + float(font.W[c]);
        span.bottom = 0.0f;
        span.top = float(font.glyphHeight);
        spans.push_back(span);
        pen = x0 + float(font.B[c] + font.C[c]) + 2.0f;
    }
}

void RenderDevice::ReleaseFonts()
{
    fonts_.clear();
    // It pointed into the tables just destroyed, so a new bind is needed before text is laid out
    // again. Zeroing the glyph count keeps DrawTextBuffer from drawing leftover quads.
    currentFont_ = nullptr;
    textGlyphCount_ = 0;
    textWidth_ = 0;
}
