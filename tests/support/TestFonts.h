#pragma once
// A font of block capitals built in memory, so that the widths of texts
// drawn in it are easy to reason about.
#include <string>

namespace test_support {

struct CapitalsFont {
    int height = 20;
    int bearing = 0;      // the space before and after every glyph
    float track = 2.0f;   // the font's own spacing
    bool digits = false;  // 0 to 9 and ':' too
    bool upload = false;  // its blank atlas uploaded through the render device
};

// Adds the font `name`: A to Z, each 8 pixels wide, on a blank 16 x 8 atlas.
// A font of that name already loaded stays as it is (the render device keeps
// the first one).
void AddCapitalsFont(const std::string& name, const CapitalsFont& look = CapitalsFont());

}  // namespace test_support
