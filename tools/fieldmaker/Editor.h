#pragma once
// The level editor's data: its toolbar picture with one icon per tool, the
// debris-limit ruler, its resource file (fonts and pictures), its layers and
// script, and its line in the key map.
#include <string>

namespace fieldmaker {

// The editor's fonts, made by tools/fontmaker (makedata.sh) from DejaVu.
extern const char* const kEditorFonts[2];

bool MakeEditorData(const std::string& root, const std::string& facePath);

}  // namespace fieldmaker
