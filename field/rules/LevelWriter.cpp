// Writing the edited level into level.xml, and deleting a level from it.
// The file holds every level of the game: it is changed only when it was
// read whole, and replaced atomically, so a failed save never costs the
// other levels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/MessageManager.h"
#include "field/rules/GameField.h"
#include "foundation/Log.h"
#include "foundation/XmlFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

const char* const kLevelFile = "level.xml";
const char* const kBonusLetters = "BHCVURLD";
const char* const kDigits = "0123456789ABCDEF";

// The level file as it stands: false (with a box and a log line) when a file
// is there but does not load, so that nothing is written over it. A missing
// file gives an empty document.
bool LoadLevelFileForChange(TiXmlDocument& doc)
{
    if (!platform::FileExists(kLevelFile)) {
        doc = TiXmlDocument();
        doc.LinkEndChild(new TiXmlElement("Levels"));
        return true;
    }
    if (LoadXmlFile(doc, kLevelFile) && doc.RootElement())
        return true;
    ShowError("level.xml не прочитан: файл не изменён");
    return false;
}

// A receiver's time as a whole number of seconds, the fraction dropped,
// whatever its length.
std::string WholeSeconds(float time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", std::trunc(double(time)));
    return text;
}

bool WriteLevelFile(const TiXmlDocument& doc)
{
    TiXmlPrinter printer;
    doc.Accept(&printer);
    if (platform::WriteFileAtomic(platform::NativePath(kLevelFile), printer.Str()))
        return true;
    ShowError("level.xml не записан: прежний файл сохранён");
    return false;
}

TiXmlElement* AddElement(TiXmlNode& parent, const char* name)
{
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

TiXmlElement* AddText(TiXmlNode& parent, const char* name, const std::string& text)
{
    TiXmlElement* e = AddElement(parent, name);
    e->LinkEndChild(new TiXmlText(text.c_str()));
    return e;
}

char SquareLetter(const Square& s, bool isSource)
{
    if (isSource)
        return 'e';
    if (s.bonusKind >= 0 && s.bonusKind < 8)
        return kBonusLetters[s.bonusKind];
    if (s.stone)
        return 'S';
    const int earth = std::min(3, std::max(0, int(s.earthLevel)));
    if (s.startsWithDebris)
        return (s.ice ? "*nN#" : "+mM-")[earth];
    return char('0' + earth + (s.ice ? 4 : 0));
}

}  // namespace

const TiXmlElement* GameField::FindLevelElement(const TiXmlDocument& doc, const std::string& name)
{
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const char* n = e->Attribute("name");
        if (n && name == n)
            return e;
    }
    return nullptr;
}

TiXmlElement GameField::BuildLevelElement(const std::string& name)
{
    TiXmlElement level("Level");
    level.SetAttribute("name", name.c_str());
    TiXmlElement* chips = AddElement(level, "Chips");
    for (int k = 0; k < std::min(chipKindCount, kChipKindLimit); ++k)
        AddElement(*chips, "Chip")->SetAttribute("n", chipKinds[k]);
    AddText(level, "Style", styleIndex >= 0 && styleIndex < kStyleCount ? styles[styleIndex].name : "");

    // Trimmed to the squares: one past the right-most column and the top row
    // that hold one.
    int w = 1, h = 1;
    for (const Square& s : squares) {
        w = std::max(w, s.column + 1);
        h = std::max(h, s.row + 1);
    }
    w = std::min(w, kMaxFieldSize);
    h = std::min(h, kMaxFieldSize);

    std::vector<int> bonusValues;
    for (int row = h - 1; row >= 0; --row) {
        std::string line(size_t(w), '.');
        for (int column = 0; column < w; ++column) {
            const Square* s = At(column, row);
            if (!IsSquare(s))
                continue;
            const bool isSource = hasEnergySource && column == energySourceColumn && row == energySourceRow;
            line[size_t(column)] = SquareLetter(*s, isSource);
            if (!isSource && s->bonusKind >= 0 && s->bonusKind < 8)
                bonusValues.push_back(s->bonusValue);
        }
        AddText(level, "Line", line);
    }

    TiXmlElement* arrows = AddElement(level, "RecArrowSquares");
    for (int column = 0; column < w; ++column)
        for (int row = 0; row < h; ++row)
            if (arrowGrid[size_t(GridIndex(column, row))] && !HasSquare(column, row)) {
                TiXmlElement* sq = AddElement(*arrows, "Square");
                sq->SetAttribute("x", column);
                sq->SetAttribute("y", row);
            }

    TiXmlElement* bonusInfo = AddElement(level, "BonusInfo");
    for (int value : bonusValues)
        AddElement(*bonusInfo, "Bonus")->SetAttribute("r", value);

    TiXmlElement* musor = AddElement(level, "Musor");
    for (int column = 0; column < w; ++column)
        AddElement(*musor, "Column")->SetAttribute("max", debrisLimit[column]);

    TiXmlElement* points = AddElement(level, "CheckPoints");
    for (const CheckPoint& p : checkPoints) {
        TiXmlElement* e = AddElement(*points, "Point");
        e->SetAttribute("x", p.x);
        e->SetAttribute("y", p.y);
        e->SetAttribute("r", p.r);
    }

    TiXmlElement* section = AddElement(level, "EnergyReceivers");
    AddElement(*section, "Texture")->SetAttribute("name", "#Receivers_1");
    for (const EnergyReceiver& r : receivers) {
        TiXmlElement* e = AddElement(*section, "EnergyReceiver");
        TiXmlElement* rect = AddElement(*e, "Rect");
        rect->SetAttribute("x", r.x);
        rect->SetAttribute("y", r.y);
        rect->SetAttribute("width", r.width);
        rect->SetAttribute("height", r.height);
        AddElement(*e, "Timer")->SetAttribute("initTime", WholeSeconds(r.time));
        TiXmlElement* uv = AddElement(*e, "UV");
        uv->SetAttribute("u", r.u);
        uv->SetAttribute("v", r.v);
        TiXmlElement* map = AddElement(*e, "Map");
        const int rw = std::min(r.width, 5), rh = std::min(r.height, 5);
        for (int j = rh - 1; j >= 0; --j) {
            std::string line;
            for (int i = 0; i < rw; ++i)
                line += kDigits[std::min<int>(r.Map(i, j), 15)];
            AddText(*map, "Line", line);
        }
        e->SetAttribute("cameraSens", r.cameraSens);
    }

    WriteDecorations(*AddElement(level, "Ryushki"));
    return level;
}

bool GameField::SaveLevel(const std::string& name)
{
    TiXmlDocument doc;
    if (!LoadLevelFileForChange(doc))
        return false;
    const TiXmlElement built = BuildLevelElement(name);
    TiXmlElement* root = doc.RootElement();
    // The element of that name is replaced; a new name goes before the first
    // name that sorts after it, so a file the editor writes stays sorted.
    TiXmlElement* same = nullptr;
    TiXmlElement* before = nullptr;
    for (TiXmlElement* e = root->FirstChildElement("Level"); e && !same; e = e->NextSiblingElement("Level")) {
        const char* n = e->Attribute("name");
        if (n && name == n)
            same = e;
        else if (n && !before && std::strcmp(n, name.c_str()) > 0)
            before = e;
    }
    if (same)
        root->ReplaceChild(same, built);
    else if (before)
        root->InsertBeforeChild(before, built);
    else
        root->InsertEndChild(built);
    const bool ok = WriteLevelFile(doc);
    width = height = kMaxFieldSize;
    // The next level loaded reads the file as written.
    levelDocument.Clear();
    if (ok)
        gameLog.Write("level.xml: уровень " + name + " записан");
    return ok;
}

std::vector<std::string> GameField::LevelNames() const
{
    std::vector<std::string> names;
    TiXmlDocument file;
    LoadXmlFile(file, kLevelFile);
    const TiXmlElement* root = file.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("Level") : nullptr; e;
         e = e->NextSiblingElement("Level")) {
        const char* n = e->Attribute("name");
        names.push_back(n ? n : "");
    }
    return names;
}

void GameField::FillEditorFileList()
{
    Widget* list = FindEditorWidget("EditorFileList");
    if (!list)
        return;
    list->AcceptMessage(Message("Clear"));
    list->AcceptMessage(Message("SetDestLayer", "GameLayer"));
    list->AcceptMessage(Message("SetDestWidget", "GameField"));
    for (const std::string& n : LevelNames())
        list->AcceptMessage(Message("AddItem", n));
}

bool GameField::DeleteLevel(const std::string& name)
{
    TiXmlDocument doc;
    if (!LoadLevelFileForChange(doc))
        return false;
    TiXmlElement* root = doc.RootElement();
    TiXmlElement* found = nullptr;
    for (TiXmlElement* e = root->FirstChildElement("Level"); e && !found; e = e->NextSiblingElement("Level")) {
        const char* n = e->Attribute("name");
        if (n && name == n)
            found = e;
    }
    // A name that is not in the file changes nothing.
    bool ok = false;
    if (found) {
        root->RemoveChild(found);
        ok = WriteLevelFile(doc);
        if (ok)
            // The next level loaded reads the file as written.
    levelDocument.Clear();
    }
    FillEditorFileList();
    messageManager.putMessage(Message("ShowEditorFileList"));
    return ok;
}
