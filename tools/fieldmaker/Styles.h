#pragma once
// The sixteen field styles and the four books they belong to: names, the
// tints of the earth layers, and the colours of their backgrounds and walls.
#include <array>
#include <string>

namespace fieldmaker {

struct Rgb {
    int r, g, b;
};

// The books in the order of the levels; their energy, earth and receivers.
constexpr int kBooks = 4;
extern const char* const kBookKinds[kBooks];  // "Ground", "Fire", "Air", "Water"

struct Style {
    const char* name;
    int book;
    // Tints of the style's texture slots (FieldStyles.xml): strata, transh,
    // bg_top, bg_middle, bg_bottom, bg_empty.
    Rgb strata, transh, top, middle, bottom, empty;
    // Background: two colours mixed by a pattern of the book's kind.
    Rgb backLight, backDark;
    // Wall tiles: stone face and its rim.
    Rgb wall, wallRim;
};

// Index = style index (0..15): 0..3 water, 4..7 air, 8..11 ground,
// 12..15 fire, as the saved state relates a style to its book.
extern const std::array<Style, 16> kStyles;

// The style that a player's Level plays in: one per group of five levels.
int StyleOfLevel(int playerLevel);

// A book's own texture: stem + "01" .. "04". The earth pieces of a style are
// "#Pieces" + the last two characters of its first-layer texture, so the
// number stays two digits.
std::string BookTexture(const std::string& stem, int book);

// Energy colours of each book (FieldSettings.xml): young energy lies
// between min and max, mature energy turns to fin.
struct EnergyColours {
    Rgb min, max, fin;
};
extern const EnergyColours kEnergyColours[kBooks];

// The four chip kinds of each book, in the order the level reader sets them.
extern const int kBookChips[kBooks][4];

}  // namespace fieldmaker
