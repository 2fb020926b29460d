#pragma once
// What the parts of the book shelf's data generator share: where things
// stand on the 800 x 600 shelf (y up), the books' elements and colours, and
// the writers of each kind of file.
#include <string>

namespace bookmaker {

constexpr int kBooks = 4;
constexpr int kCards = 16;

// The books' sprites: 140 x 180, their bottom-left corners on the shelf.
// Each lock sits at the fore-edge, 49 right of and 63 below the sprite's
// centre, where the screen's lock anchors are.
constexpr int kSpriteWidth = 140, kSpriteHeight = 180;
constexpr int kBookX[kBooks] = {133, 533, 534, 132};
constexpr int kBookY[kBooks] = {370, 368, 79, 78};

// The card icons, 64 x 64: a row under each upper book, under each lower one.
inline int IconX(int card) { return (card / 4 == 0 || card / 4 == 3 ? 40 : 486) + 70 * (card % 4); }
inline int IconY(int card) { return card / 4 < 2 ? 302 : 8; }

// The layer-progress ring's picture: 80 x 80 round an icon.
constexpr int kRingSize = 80;
constexpr int kRingShift = -8;

struct Element {
    const char* name;     // "Earth", ...
    const char* russian;  // its name on the shelf
    int r, g, b;          // the cover's colour
};
extern const Element kElements[kBooks];

// Each writer makes its files under the data folder (a trailing '/').
bool MakePictures(const std::string& data);
bool MakeMeshes(const std::string& data);
bool MakeFiles(const std::string& data);
bool MakeSounds(const std::string& data);

}  // namespace bookmaker
