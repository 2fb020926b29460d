/*
 * Builds five configuration files as XML text and writes them into one folder. Each file has its
 * own function, which fills a string stream from tables and constants, and WriteConfigFiles hands
 * the results to WriteText. Values go into the attributes as they are, so a name in the tables
 * must hold no double quote, ampersand or angle bracket.
 */
#include "tools/fieldmaker/Config.h"

#include <sstream>

#include "tools/fieldmaker/Chips.h"
#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/Styles.h"

namespace fieldmaker {

namespace {

std::string RgbAttributes(Rgb c)
{
    return "r=\"" + std::to_string(c.r) + "\" g=\"" + std::to_string(c.g) + "\" b=\"" + std::to_string(c.b) + "\"";
}

std::string ChipColors()
{
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<!-- The colour of each chip kind (made by tools/fieldmaker): it tints the\n"
         "     pieces of removed chips and the chain's arrows. 32 is the debris. -->\n<ChipColors>\n";
    for (int n = 0; n < kChipKinds; ++n)
        x << "    <Chip n=\"" << n << "\" " << RgbAttributes(kChipLooks[n].colour) << "/>\n";
    // The loop covers kinds 0 to 19. Debris is 32, so it needs its own line, and 20 to 31 get
    // none.
    x << "    <Chip n=\"" << kDebrisKind << "\" " << RgbAttributes(kDebrisColour) << "/>\n</ChipColors>\n";
    return x.str();
}

std::string FieldStyles()
{
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<!-- The sixteen field styles (made by tools/fieldmaker): 0..3 water,\n"
         "     4..7 air, 8..11 ground, 12..15 fire. Each book has its own earth\n"
         "     pictures; a style tints them. -->\n<FieldStyles>\n";
    for (const Style& s : kStyles) {
        // Strata_1 serves every style and only its tint varies; the other five pictures are chosen
        // by the style's book. MissingNames reads these elements back and relies on the id
        // bg_bottom to work out the name of the matching earth pieces.
        const struct {
            const char* id;
            std::string texture;
            Rgb tint;
        } slots[] = {
            {"strata", "Strata_1", s.strata},
            {"transh", BookTexture("Transh", s.book), s.transh},
            {"bg_top", BookTexture("EarthTop", s.book), s.top},
            {"bg_middle", BookTexture("EarthMiddle", s.book), s.middle},
            {"bg_bottom", BookTexture("EarthBottom", s.book), s.bottom},
            {"bg_empty", BookTexture("EarthEmpty", s.book), s.empty},
        };
        x << "    <Style name=\"" << s.name << "\">\n        <Textures>\n";
        for (const auto& slot : slots)
            x << "            <Texture id=\"" << slot.id << "\" name=\"" << slot.texture << "\" "
              << RgbAttributes(slot.tint) << "/>\n";
        x << "        </Textures>\n    </Style>\n";
    }
    x << "</FieldStyles>\n";
    return x.str();
}

std::string FieldSettings()
{
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<!-- The energy's timing and its colours in each book (made by\n"
         "     tools/fieldmaker). -->\n<FieldSettings>\n"
         "    <EnergyTimeScale value=\"1.0\"/>\n    <EnergyMinLevel value=\"10.0\"/>\n    <EnergyColorSets>\n";
    for (int book = 0; book < kBooks; ++book) {
        const EnergyColours& e = kEnergyColours[book];
        x << "        <EnergyColorSet element=\"" << book << "\">\n";
        // The list's element type is deduced from the pairs, so all three must have the same type.
        for (const auto& [name, c] : {std::pair{"Min", e.min}, std::pair{"Max", e.max}, std::pair{"Fin", e.fin}})
            x << "            <" << name << " " << RgbAttributes(c) << " a=\"255\"/>\n";
        x << "        </EnergyColorSet>\n";
    }
    x << "    </EnergyColorSets>\n</FieldSettings>\n";
    return x.str();
}

// Codes name the neighbours from up-left to down-right (up-left, up,
// up-right, left, right, down-left, down, down-right): "1" a square must be
// there, "0" none, "x" either.
std::string Scope()
{
    // Counting places from one, the seventh is down, so "xxxxxx1x" asks only for a square below.
    // In "xxx0x10x" left and down are empty and down-left is filled: only the diagonal touches, so
    // the cap belongs on the lower-left corner, where kWallCorner has it.
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<!-- Where the walls go round the field (made by tools/fieldmaker).\n"
         "     Codes name the eight neighbours of an empty cell from up-left to\n"
         "     down-right: 1 a square, 0 none, x either; tiles are cells of the\n"
         "     style's \"LevelScope\" picture drawn for a square below the cell and\n"
         "     turned for the other sides. -->\n<Scope>\n"
      << "    <!-- A wall along the side that touches a square. -->\n"
      << "    <Situation code=\"xxxxxx1x\" canRotate=\"true\">\n";
    for (int tile : kWallEdges)
        x << "        <Element id=\"" << tile << "\"/>\n";
    x << "    </Situation>\n"
      << "    <!-- A cap where two walls of neighbouring cells meet at a corner. -->\n"
      << "    <Situation code=\"xxx0x10x\" canRotate=\"true\">\n        <Element id=\"" << kWallCorner
      << "\"/>\n    </Situation>\n</Scope>\n";
    return x.str();
}

std::string GamePanel()
{
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<!-- The bonus buttons of the panel below the field (made by\n"
         "     tools/fieldmaker). -->\n<GamePanel>\n    <Bonuses>\n";
    for (int slotX : {254, 351, 449, 546})
        x << "        <Bonus>\n            <Position x=\"" << slotX << "\" y=\"42\"/>\n        </Bonus>\n";
    x << "    </Bonuses>\n</GamePanel>\n";
    return x.str();
}

}  // namespace

bool WriteConfigFiles(const std::string& root)
{
    bool ok = WriteText(root + "/ChipColors.xml", ChipColors());
    // The call stands before "&& ok", so this file is written even after an earlier one failed.
    // The other way round, the short circuit would skip it.
    ok = WriteText(root + "/FieldStyles.xml", FieldStyles()) && ok;
    ok = WriteText(root + "/FieldSettings.xml", FieldSettings()) && ok;
    ok = WriteText(root + "/scope.xml", Scope()) && ok;
    return WriteText(root + "/GamePanel.xml", GamePanel()) && ok;
}

}  // namespace fieldmaker
