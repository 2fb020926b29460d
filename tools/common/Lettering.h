#pragma once
// Lettering for the generated pictures: a line of UTF-8 text in a TrueType
// face becomes a shape that the painter fills like any other, so that it
// takes any paint and gets the painter's smoothing. The glyphs are rendered
// at four times the size, one glyph pixel for each of the painter's
// samples.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Canvas.h"

// FreeType's handles.
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace painter {

class Lettering {
public:
    explicit Lettering(const std::string& facePath);
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    bool Ok() const { return face_ != nullptr; }
    // The advance of the whole text at a pixel size.
    float Width(const std::string& utf8, int size);
    // The text on a baseline, centred on cx (y up).
    Inside Text(const std::string& utf8, int size, float cx, float baseline);

private:
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

// The code points of a UTF-8 text (a broken sequence reads as '?').
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace painter
