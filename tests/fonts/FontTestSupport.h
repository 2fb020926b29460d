#pragma once
// Small fonts built in memory, so that widths and positions are easy to
// reason about, and a look at the HTML log.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "foundation/BitmapFont.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "tests/support/TextCount.h"

struct GlyphSpec {
    char c;
    int a, b, cAfter;
};

// A font of the given glyphs: atlas 64 x 64, no texture.
inline void AddTestFont(const std::string& name, int height, int xOffset, float track, int spaceSize,
                        std::initializer_list<GlyphSpec> glyphs)
{
    BitmapFont font;
    font.name = name;
    font.height = height;
    font.xOffset = xOffset;
    font.track = track;
    font.spaceSize = spaceSize;
    font.atlasWidth = 64;
    font.atlasHeight = 64;
    for (const GlyphSpec& g : glyphs) {
        FontGlyph glyph;
        glyph.charCode = static_cast<unsigned char>(g.c);
        glyph.a = g.a;
        glyph.b = g.b;
        glyph.c = g.cAfter;
        glyph.cellWidth = g.b + 2 * xOffset;
        font.glyphs.push_back(glyph);
    }
    renderDevice.AddFont(font);
}

// Every lower-case letter 10 pixels wide with no bearings, a blank of 5 and
// "," "." "!" "?" "'" 4 wide: widths of words are 10 per letter.
inline void AddWideFont(const std::string& name, int height)
{
    BitmapFont font;
    font.name = name;
    font.height = height;
    font.track = 0.0f;
    font.spaceSize = 5;
    font.atlasWidth = 64;
    font.atlasHeight = 64;
    auto add = [&](char c, int width) {
        FontGlyph glyph;
        glyph.charCode = static_cast<unsigned char>(c);
        glyph.b = width;
        glyph.cellWidth = width;
        font.glyphs.push_back(glyph);
    };
    for (char c = 'a'; c <= 'z'; ++c)
        add(c, 10);
    for (char c = 'A'; c <= 'Z'; ++c)
        add(c, 10);
    for (char c : std::string(",.!?'"))
        add(c, 4);
    renderDevice.AddFont(font);
}

// The log written to a file of its own for one test.
class LogCapture {
public:
    explicit LogCapture(const std::string& fileName)
    {
        path_ = std::string(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "/tmp") + "/" + fileName;
        gameLog.WriteLogHeader(path_, true);
    }
    std::string Text() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Count(const std::string& needle) const { return int(Occurrences(Text(), needle)); }

private:
    std::string path_;
};

// Sets text variables for one test and takes them away again.
class ScopedTextVariables {
public:
    ScopedTextVariables(std::initializer_list<std::pair<const std::string, std::string>> values)
        : values_(values)
    {
        previous_ = TextVariables;
        TextVariables = &values_;
    }
    ~ScopedTextVariables() { TextVariables = previous_; }
    ScopedTextVariables(const ScopedTextVariables&) = delete;
    ScopedTextVariables& operator=(const ScopedTextVariables&) = delete;
    std::map<std::string, std::string>& Values() { return values_; }

private:
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string>* previous_ = nullptr;
};
