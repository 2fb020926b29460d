#pragma once
// The five configuration files of the field, read once when the field is
// built: chip colours, the 16 styles, the energy settings, the border-tile
// situations and the bonus panel's button positions. A missing file keeps
// the defaults; entries outside a table are skipped with a log line.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Values.h"

class TiXmlDocument;

constexpr int kStyleCount = 16;
constexpr int kEnergyColorSets = 4;

// The six texture slots of a style, in the order the drawing names them.
enum StyleSlot { kStrata = 0, kTransh, kBgTop, kBgMiddle, kBgBottom, kBgEmpty, kStyleSlots };

struct FieldStyle {
    std::string name;
    std::string texture[kStyleSlots];
    Color color[kStyleSlots];
};

struct EnergyColorSet {
    Color min, max, fin;
};

struct EnergySettings {
    float timeScale = 1.0f;
    float minLevel = 10.0f;
    EnergyColorSet sets[kEnergyColorSets];
};

// Which of a cell's eight neighbours must hold a square (code bits), must
// be empty (mask bits without code bits) or do not matter.
struct BorderSituation {
    std::vector<int32_t> tiles;
    bool canRotate = false;
    int32_t mask = 255;
};

struct PanelButtonRecord {
    int32_t index = 0;
    int32_t x = 0, y = 0;
    int32_t state = 0;
    float phase = 0;
};

using ChipColorTable = std::array<Color, 256>;
using BorderSituations = std::array<BorderSituation, 256>;

// Each reader takes a parsed document (null root: nothing read).
void ReadChipColors(const TiXmlDocument& doc, ChipColorTable& colors);
void ReadFieldStyles(const TiXmlDocument& doc, FieldStyle (&styles)[kStyleCount]);
void ReadFieldSettings(const TiXmlDocument& doc, EnergySettings& settings);
// Clears every situation first.
void ReadBorderSituations(const TiXmlDocument& doc, BorderSituations& situations);
void ReadPanelPositions(const TiXmlDocument& doc, PanelButtonRecord (&buttons)[4]);

// The eight characters of a situation code: '1' sets the bit in the code,
// every character but 'x' sets it in the mask; the first is bit 7.
void ParseSituationCode(const std::string& text, int& code, int& mask);
