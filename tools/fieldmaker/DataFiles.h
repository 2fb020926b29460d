#pragma once
// The field's own resource, text and effect files, and the check that
// every name the field asks for is in them.
#include <string>
#include <vector>

#include "tools/fieldmaker/Pictures.h"
#include "tools/fieldmaker/Sounds.h"

namespace fieldmaker {

// The field's fonts, made by tools/fontmaker (makedata.sh) from DejaVu.
extern const char* const kFieldFonts[4];

// FieldResources.xml: fonts, pictures (by id), samples and tracks.
std::string ResourceFile(const std::vector<Picture>& pictures, const std::vector<Sound>& samples,
                         const std::vector<Sound>& tracks);
// FieldTexts.xml (Windows-1251).
std::string TextFile();
// FieldHints.xml: the fairy's words on the field (Windows-1251).
std::string HintFile();
// FieldEffects.xml: complete particle systems in every effect.
std::string EffectFile();

// Names the field uses that the game folder does not provide: textures,
// sounds, tracks, effects, fonts, texts and files read by path. Empty when
// every one is there.
std::vector<std::string> MissingNames(const std::string& root);

}  // namespace fieldmaker
