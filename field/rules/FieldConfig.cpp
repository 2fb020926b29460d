/*
 * Reads the field's XML settings into tables the caller owns: chip colours, styles, energy values,
 * border cases and panel buttons. Each reader walks the children of the root element and
 * overwrites only the entries the document names, so defaults set beforehand survive, except that
 * the border table is cleared first and the button records get fresh state. A number that would
 * index outside a table is logged and its element skipped. The readers share the small attribute
 * helpers and do not depend on each other's order.
 */
#include "field/rules/FieldConfig.h"

#include <cfloat>

#include <tinyxml.h>

#include "foundation/Log.h"
#include "platform/Random.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The result starts as the fallback, so an attribute that sets nothing leaves it. Callers pass -1
// for an index, which their range check then rejects as if it were out of the table.
int IntAttribute(const TiXmlElement* e, const char* name, int fallback)
{
    int v = fallback;
    XmlReadInt(e, name, v);
    return v;
}

// A missing channel counts as 255, so an element without colours gives opaque white. The casts
// keep the low 8 bits: 300 would become 44.
Color RgbAttributes(const TiXmlElement* e)
{
    return Color(uint8_t(IntAttribute(e, "r", 255)), uint8_t(IntAttribute(e, "g", 255)),
                 uint8_t(IntAttribute(e, "b", 255)), 255);
}

}  // namespace

void ReadChipColors(const TiXmlDocument& doc, ChipColorTable& colors)
{
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    for (const TiXmlElement* chip = root->FirstChildElement("Chip"); chip;
         chip = chip->NextSiblingElement("Chip")) {
        const int n = IntAttribute(chip, "n", -1);
        if (n < 0 || n >= int(colors.size())) {
            gameLog.Write("ChipColors.xml: цвет фишки вне таблицы, n = " + IntToString(n), "Red");
            continue;
        }
        Color c = RgbAttributes(chip);
        // If a number occurs twice, the later element wins.
        colors[size_t(n)] = c;
    }
}

void ReadFieldStyles(const TiXmlDocument& doc, FieldStyle (&styles)[kStyleCount])
{
    static const char* const kIds[kStyleSlots] = {"strata", "transh", "bg_top",
                                                  "bg_middle", "bg_bottom", "bg_empty"};
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    // Styles are matched by their place in the document, not by name, so reordering the elements
    // changes which style gets which index.
    int index = 0;
    for (const TiXmlElement* style = root->FirstChildElement("Style"); style;
         style = style->NextSiblingElement("Style"), ++index) {
        if (index == kStyleCount) {
            gameLog.Write("FieldStyles.xml: стилей больше " + IntToString(kStyleCount) + ", лишние не читаются",
                          "Red");
            break;
        }
        FieldStyle& s = styles[index];
        XmlReadString(style, "name", s.name);
        for (const TiXmlElement* textures = style->FirstChildElement("Textures"); textures;
             textures = textures->NextSiblingElement("Textures")) {
            for (const TiXmlElement* t = textures->FirstChildElement("Texture"); t;
                 t = t->NextSiblingElement("Texture")) {
                std::string id;
                XmlReadString(t, "id", id);
                for (int slot = 0; slot < kStyleSlots; ++slot) {
                    // An id outside the list matches no slot and is passed over without a log
                    // line. The position in kIds is the slot number, so the order of that list
                    // must agree with the users of FieldStyle.
                    if (id != kIds[slot])
                        continue;
                    // Cleared first so that a texture element without a name leaves the slot empty
                    // instead of keeping the earlier texture with the new colour.
                    s.texture[slot].clear();
                    XmlReadString(t, "name", s.texture[slot]);
                    s.color[slot] = RgbAttributes(t);
                }
            }
        }
    }
}

void ReadFieldSettings(const TiXmlDocument& doc, EnergySettings& settings)
{
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    // Any finite level has a meaning: a cell grows by itself up to it, and
    // as cells hold at most 1000, energy from a level of 1000 up never
    // spreads. A negative rate would drain the neighbours below zero, where
    // nothing holds them. The shipped file has 1.0 and 10.0.
    ReadFloatInRange(root->FirstChildElement("EnergyTimeScale"), "value",
                     {0.0f, FLT_MAX, OutOfRange::Keep, 0.001f, 1000.0f}, settings.timeScale);
    ReadFloatInRange(root->FirstChildElement("EnergyMinLevel"), "value",
                     {-FLT_MAX, FLT_MAX, OutOfRange::Keep, 0.0f, 1000.0f}, settings.minLevel);
    const TiXmlElement* sets = root->FirstChildElement("EnergyColorSets");
    for (const TiXmlElement* set = sets ? sets->FirstChildElement("EnergyColorSet") : nullptr; set;
         set = set->NextSiblingElement("EnergyColorSet")) {
        const int k = IntAttribute(set, "element", -1);
        if (k < 0 || k >= kEnergyColorSets) {
            gameLog.Write("FieldSettings.xml: набор цветов энергии вне таблицы, element = " +
                              IntToString(k),
                          "Red");
            continue;
        }
        EnergyColorSet& s = settings.sets[k];
        // The three colours are independent: a set that gives only Max keeps its earlier min and
        // fin.
        if (const TiXmlElement* e = set->FirstChildElement("Min"))
            s.min = ReadColor(e);
        if (const TiXmlElement* e = set->FirstChildElement("Max"))
            s.max = ReadColor(e);
        if (const TiXmlElement* e = set->FirstChildElement("Fin"))
            s.fin = ReadColor(e);
    }
}

// Turns a pattern into bits, the first character being 128 and the eighth 1. The mask marks the
// positions that matter: "1x000001" gives code 129 and mask 191, since the x frees bit 64. Any
// character other than 1 and x counts as a required 0.
void ParseSituationCode(const std::string& text, int& code, int& mask)
{
    code = 0;
    mask = 0;
    for (size_t i = 0; i < 8 && i < text.size(); ++i) {
        const int bit = 128 >> i;
        if (text[i] == '1')
            code |= bit;
        if (text[i] != 'x')
            mask |= bit;
    }
}

void ReadBorderSituations(const TiXmlDocument& doc, BorderSituations& situations)
{
    // Cases the document does not name are left with default values, not with those of an earlier
    // read.
    for (BorderSituation& s : situations)
        s = BorderSituation();
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    std::vector<bool> seen(situations.size(), false);
    for (const TiXmlElement* e = root->FirstChildElement("Situation"); e;
         e = e->NextSiblingElement("Situation")) {
        std::string text;
        XmlReadString(e, "code", text);
        // Exactly eight characters are required because ParseSituationCode would leave the bits of
        // a shorter text out of the mask, as if they were x.
        if (text.size() != 8) {
            gameLog.Write("scope.xml: код случая не из восьми знаков: \"" + text + "\"", "Red");
            continue;
        }
        int code = 0, mask = 0;
        ParseSituationCode(text, code, mask);
        // The code alone is the key, so the table needs an entry for every value from 0 to 255.
        // "1x000000" and "10000000" both give 128 and count as a repeat: the later mask replaces
        // the earlier one, while the tiles are added to those already there.
        if (seen[size_t(code)])
            gameLog.Write("Повторяющиеся случаи в scope.xml, code = " + IntToString(code) +
                              ", mask=" + IntToString(mask),
                          "Black");
        seen[size_t(code)] = true;
        BorderSituation& s = situations[size_t(code)];
        s.mask = mask;
        std::string rotate;
        if (XmlReadString(e, "canRotate", rotate) && rotate == "true")
            s.canRotate = true;
        for (const TiXmlElement* tile = e->FirstChildElement("Element"); tile;
             tile = tile->NextSiblingElement("Element")) {
            int id = 0;
            if (XmlReadInt(tile, "id", id))
                s.tiles.push_back(id);
        }
    }
}

void ReadPanelPositions(const TiXmlDocument& doc, PanelButtonRecord (&buttons)[4])
{
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* bonuses = root ? root->FirstChildElement("Bonuses") : nullptr;
    const TiXmlElement* bonus = bonuses ? bonuses->FirstChildElement("Bonus") : nullptr;
    for (int i = 0; i < 4; ++i) {
        PanelButtonRecord& b = buttons[i];
        b.index = i;
        b.state = 0;
        // For a 15-bit number the division gives a phase from 0 up to, but not including, 1.
        b.phase = platform::Random15() / 32768.0f;
        // Bonus elements are dealt to the buttons in document order. When they run out, the
        // remaining buttons keep the coordinates they came with.
        if (bonus) {
            const TiXmlElement* position = bonus->FirstChildElement("Position");
            // The buttons stand on the 800 x 600 screen; a place off it is
            // taken as it stands.
            b.x = 0;
            b.y = 0;
            XmlReadIntInRange(position, "x", AnyInt(0, kScreenWidth), b.x);
            XmlReadIntInRange(position, "y", AnyInt(0, kScreenHeight), b.y);
            bonus = bonus->NextSiblingElement("Bonus");
        }
    }
    // Runs whatever the document held, so all four buttons end in state 5 even when it has no root
    // element.
    for (PanelButtonRecord& b : buttons)
        b.state = 5;
}
