#pragma once
// Shared by the decoration maker's parts: the four books' looks and the
// pictures each look has.
#include <string>
#include <vector>

namespace decorationmaker {

// The books in the order of the game's levels (20 Levels each).
constexpr int kBooks = 4;
extern const char* const kBookNames[kBooks];  // Ground, Fire, Air, Water

// One picture of a look: its name (the resource id is book + name) and size.
struct PictureSpec {
    const char* name;
    int width, height;
};
extern const std::vector<PictureSpec> kPictures;

// Draws every picture of every look into <data>/textures/Decorations/<Book>/.
bool MakePictures(const std::string& data);

// One decoration element (as a level or the template list holds it) of the
// given kind with the book's pictures, centred at (x, y).
std::string Decoration(const std::string& kind, const std::string& book, const std::string& name, int x, int y,
                       int zLevel, const std::string& extra = "", const char* picture = nullptr);

// The Ryushki element of every level of <data>/level.xml filled in.
bool DressLevels(const std::string& data);

// The eleven kinds, in the order the field's factory tests them.
extern const char* const kKinds[11];

}  // namespace decorationmaker
