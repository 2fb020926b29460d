// Reading a level of level.xml into the field.
#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "engine/ParticleEffect.h"
#include "field/rules/GameField.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/XmlFile.h"
#include "progress/GameInfo.h"

namespace {

// A letter's position is the bonusKind stored in its square: 'B' gives 0, 'V' gives 3, 'D' gives
// 7. Reordering the string changes what existing levels mean.
const char* const kBonusLetters = "BHCVURLD";
// Debris squares by earth level, without ice and then with it.
const char* const kDebrisLetters = "+mM-*nN#";
// Indexed by book, 0..3, and appended to "ReceiverEffect", so book 1 asks for the effect
// "ReceiverEffectFire".
const char* const kBookElements[4] = {"Ground", "Fire", "Air", "Water"};
// Indexed by level / 5, held to 0..15: level 37 takes entry 7, which is style 14, and levels from
// 75 up share the last entry.
const int kStyleOfGroup[16] = {8, 11, 10, 9, 15, 13, 12, 14, 7, 6, 4, 5, 2, 1, 0, 3};
// Each row lists the same four kinds as the pairs of that book in kBookBonus, so each chip in play
// below level 80 gets a bonus slot. Change the two tables together.
const int kBookChips[4][4] = {{4, 3, 2, 9}, {9, 8, 7, 6}, {19, 18, 17, 16}, {14, 13, 12, 11}};
// (kind, slot) pairs of each book.
const int kBookBonus[4][4][2] = {{{2, 3}, {3, 1}, {4, 2}, {9, 0}},
                                 {{6, 1}, {7, 3}, {8, 2}, {9, 0}},
                                 {{16, 2}, {17, 3}, {18, 1}, {19, 0}},
                                 {{11, 2}, {12, 3}, {13, 1}, {14, 0}}};
// The u and v given to a receiver of each book; SetReceiverPicture is called once they are set.
const int kBookCell[4][2] = {{0, 3}, {3, 0}, {0, 0}, {3, 3}};

// Every cell of the field a bonus square: more values can never be taken.
constexpr size_t kMaxBonusValues = size_t(kMaxFieldSize) * kMaxFieldSize;
// The editor's time slider goes up to 900 seconds and the sample levels to
// under 800.
constexpr float kUsualMinReceiverTime = 1.0f;
// Passing this limit, or falling under the lower one, only adds a log line; the time itself is
// kept.
constexpr float kUsualMaxReceiverTime = 3600.0f;
// What the editor starts a new level with, for a time that cannot be used.
constexpr float kDefaultReceiverTime = 300.0f;

std::string LevelPlace(const std::string& levelName)
{
    return "level.xml, уровень " + levelName;
}

void LevelWarning(const std::string& levelName, const std::string& text)
{
    gameLog.Write(LevelPlace(levelName) + ": " + text, "Red");
}

// The receiver's time in seconds as the Timer gives it. A countdown of no
// time at all (no Timer or initTime, no number, 0, negative, infinite, not
// a number) loses the level as it starts: the editor's default is taken
// instead, with a line. Any other time is taken as it stands, with a line
// when unusual.
float ReadReceiverTime(const TiXmlElement* timer, const std::string& levelName)
{
    const std::string fallback = "взято " + FloatToString(kDefaultReceiverTime);
    const char* text = timer ? timer->Attribute("initTime") : nullptr;
    if (!text) {
        LevelWarning(levelName,
                     std::string(timer ? "Timer без initTime" : "у приёмника нет Timer") + ", " + fallback);
        return kDefaultReceiverTime;
    }
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so "300s" reads as 300; only a text with
    // no leading number leaves end at text.
    const double initTime = std::strtod(text, &end);
    // A positive time below the smallest float would still count down from 0.
    if (end == text || !(initTime > 0.0 && initTime <= double(FLT_MAX)) || !(float(initTime) > 0.0f)) {
        LogValueOutOfRange(timer, "initTime", text, "положительных конечных чисел", fallback,
                           LevelPlace(levelName));
        return kDefaultReceiverTime;
    }
    // A time of 0.5 is logged here and still returned as 0.5; the default is not substituted for
    // it.
    if (initTime < kUsualMinReceiverTime || initTime > kUsualMaxReceiverTime)
        LogValueOutOfRange(timer, "initTime", text,
                           "обычных " + FloatToString(kUsualMinReceiverTime) + ".." +
                               FloatToString(kUsualMaxReceiverTime),
                           "взято как есть", LevelPlace(levelName));
    return float(initTime);
}

// Gives "" for a missing element or one without text, so callers can measure and index the result
// without a null test. The text belongs to the document and lasts only as long as the element
// does.
const char* ElementText(const TiXmlElement* e)
{
    const char* t = e ? e->GetText() : nullptr;
    return t ? t : "";
}

// Takes both letter cases. A character that is no hex digit gives -1, which callers must test
// before storing the value as unsigned.
int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Looks only at the children of the root, whatever their tag, and returns the first whose name
// attribute matches, so a later duplicate is not reached. The pointer is into the given document
// and dies when that is cleared.
const TiXmlElement* FindLevel(const TiXmlDocument& document, const std::string& name)
{
    if (const TiXmlElement* root = document.RootElement())
        for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* n = e->Attribute("name");
            if (n && name == n)
                return e;
        }
    return nullptr;
}

}  // namespace

// Loads in dependent steps: chips and style from the level number, then squares, receivers and
// decorations from the XML, then the distance maps and bounds computed from them. The closing
// steps run even when the level is not found; in that case the squares and receivers are left as
// they were and the result is false.
bool GameField::LoadLevel(const std::string& name)
{
    // Set before anything is read, since ReadLevelLayout and ReadReceivers take the name for their
    // warnings from this field.
    levelName = name;
    const int level = gameInfo.getLevel();
    // Twenty levels to a book, held to 0..3: level 45 gives book 2, and level 95 would give 4 but
    // is held to 3.
    const int book = std::min(3, std::max(0, level / 20));
    // The level kept from the last load is tried first, so replaying the same level does not read
    // the file again.
    const TiXmlElement* found = FindLevel(levelDocument, name);
    if (!found) {
        // Only the level in play is kept of the whole file.
        TiXmlDocument whole;
        LoadXmlFile(whole, "level.xml");
        // Emptied before the search, so a name that is not in the file leaves no older level
        // behind in levelDocument.
        levelDocument.Clear();
        if (const TiXmlElement* level = FindLevel(whole, name)) {
            TiXmlElement root(whole.RootElement()->Value());
            // InsertEndChild stores a copy, so the kept level outlives the whole document. For the
            // same reason the level has to be looked up again in levelDocument: the pointer into
            // the whole document is dead once this block ends.
            root.InsertEndChild(*level);
            levelDocument.InsertEndChild(root);
            found = FindLevel(levelDocument, name);
        }
    }
    if (!found) {
        gameLog.Write("level.xml: нет уровня " + name, "Red");
    } else {
        // Chips
        std::vector<int> fileChips;
        const TiXmlElement* chips = found->FirstChildElement("Chips");
        for (const TiXmlElement* c = chips ? chips->FirstChildElement("Chip") : nullptr; c;
             c = c->NextSiblingElement("Chip")) {
            // Starts outside the valid range, so a Chip that sets no number is rejected below.
            int n = -1;
            XmlReadInt(c, "n", n);
            if (n < 0 || n > 19) {
                LevelWarning(name, "фишка вне 0..19: " + IntToString(n));
                continue;
            }
            if (fileChips.size() < 32)
                fileChips.push_back(n);
        }
        // The file's chips are copied first and the book rules applied over them. Below level 80
        // the first four are then replaced by the book's; from 80 up they stand, and only missing
        // ones are filled from the last book. A file with chips 5 and 6 ends as 5, 6, 12, 11.
        for (size_t i = 0; i < fileChips.size(); ++i)
            chipKinds[i] = fileChips[i];
        chipKindCount = 4;
        if (level < 80) {
            for (int i = 0; i < 4; ++i)
                chipKinds[i] = kBookChips[book][i];
            // All kinds are reset to -1 first, so kinds of an earlier book do not keep their
            // slots.
            for (int k = 0; k < kChipKindLimit; ++k)
                bonusOfChipKind[k] = -1;
            for (const auto& pair : kBookBonus[book])
                bonusOfChipKind[pair[0]] = pair[1];
        } else {
            for (size_t i = fileChips.size(); i < 4; ++i)
                chipKinds[i] = kBookChips[3][i];
        }

        // Style
        LoadStyleVisuals(kStyleOfGroup[std::min(std::max(level, 0) / 5, 15)]);

        // The layout must come before the receivers: ReadReceivers looks up squares in the grid
        // that ReadLevelLayout fills.
        ReadLevelLayout(found, book);
        ReadReceivers(found, book);
        ReadDecorations(found->FirstChildElement("Ryushki"));
    }

    // Comes after LoadStyleVisuals, so this texture is the one that stays in the kStrata slot.
    style.slot[kStrata] = resourceManager.GetTexture("#Strata_1", true);
    BuildReceiverDistanceMaps();
    ComputeUsedBounds();
    if (level == 0) {
        firstLevelDemo = true;
        SetupFirstLevelDemo();
    }
    return found != nullptr;
}

// Turns the Line texts into squares in two passes. The first walks the lines from the top and
// stores file rows; the second flips the rows so that 0 is the bottom, then points the grid at the
// finished squares. Arrow squares, debris limits and check points follow. The second parameter is
// not used.
void GameField::ReadLevelLayout(const TiXmlElement* found, int)
{
    const std::string& name = levelName;
    std::vector<int> bonusValues;
    const TiXmlElement* info = found->FirstChildElement("BonusInfo");
    for (const TiXmlElement* b = info ? info->FirstChildElement("Bonus") : nullptr; b;
         b = b->NextSiblingElement("Bonus")) {
        if (bonusValues.size() == kMaxBonusValues) {
            LevelWarning(name, "BonusInfo: больше " + IntToString(int(kMaxBonusValues)) +
                                   " значений, лишние пропущены");
            break;
        }
        // Used for a Bonus that gives no r.
        int r = 3;
        // A ray stops at the edge of the field, and one of no length reaches
        // nothing.
        XmlReadIntInRange(b, "r", AnyInt(0, kMaxFieldSize), r, LevelPlace(name));
        bonusValues.push_back(r);
    }
    // Values are handed out in reading order, top line first and left to right. Bonus squares left
    // over when the list runs out keep the bonusValue they were constructed with.
    size_t nextBonus = 0;

    std::fill(std::begin(debrisInLayout), std::end(debrisInLayout), 0);
    squares.clear();
    std::vector<const char*> lines;
    for (const TiXmlElement* l = found->FirstChildElement("Line"); l; l = l->NextSiblingElement("Line"))
        lines.push_back(ElementText(l));
    if (lines.size() > size_t(kMaxFieldSize)) {
        LevelWarning(name, "больше 200 строк, лишние пропущены");
        lines.resize(kMaxFieldSize);
    }
    // The first line sets the width for reading: longer lines are cut to it, and shorter ones
    // leave their missing cells without a square.
    width = lines.empty() ? 0 : int(std::strlen(lines[0]));
    if (width > kMaxFieldSize) {
        LevelWarning(name, "строка длиннее 200 знаков, лишние пропущены");
        width = kMaxFieldSize;
    }
    // Gathered over the whole layout so that each problem is logged once, not once per line or
    // character.
    bool uneven = false, unknown = false;
    hasEnergySource = false;
    squares.reserve(size_t(width) * lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const char* line = lines[i];
        const int length = int(std::strlen(line));
        if (length != width)
            uneven = true;
        for (int c = 0; c < width && c < length; ++c) {
            const char ch = line[c];
            if (ch == '.')
                continue;
            // The row is still the file's, counted from the top; it is flipped once the number of
            // lines is settled.
            Square s(c, int(i));
            if (ch >= '0' && ch <= '7') {
                // '0' to '3' are earth levels without ice and '4' to '7' the same levels with it:
                // '6' gives earth level 2 and ice 1.
                s.earthLevel = (ch - '0') % 4;
                s.ice = ch >= '4' ? 1 : 0;
            } else if (const char* d = std::strchr(kDebrisLetters, ch); d && ch) {
                // The position works like the digits above: 'N' is at 6, so earth level 2 with
                // ice.
                const int k = int(d - kDebrisLetters);
                s.earthLevel = k % 4;
                s.ice = k >= 4 ? 1 : 0;
                s.startsWithDebris = 1;
                ++debrisInLayout[c];
            } else if (ch == 'S') {
                s.earthLevel = 1;
                s.stone = 1;
                s.chipKind = kNoChip;
            } else if (ch == 'e') {
                // A second 'e' is not taken as the source but still becomes an ordinary square of
                // earth level 0, as the code goes on to store it.
                s.earthLevel = 0;
                if (hasEnergySource)
                    LevelWarning(name, "второй источник энергии пропущен");
                else {
                    energySourceColumn = c;
                    energySourceRow = int(i);
                    hasEnergySource = true;
                }
            } else if (const char* b = std::strchr(kBonusLetters, ch); b && ch) {
                s.earthLevel = 0;
                s.fixed = 1;
                s.bonusKind = int(b - kBonusLetters);
                if (nextBonus < bonusValues.size())
                    s.bonusValue = bonusValues[nextBonus++];
            } else {
                unknown = true;
                // Skips the push_back, so an unknown character leaves an empty cell like '.'.
                continue;
            }
            squares.push_back(s);
        }
    }
    if (uneven)
        LevelWarning(name, "строки разной длины");
    if (unknown)
        LevelWarning(name, "неизвестные знаки в строках пропущены");
    // The line count, empty lines included, is what the flip needs: with 10 lines, file row 0
    // becomes 9 and file row 9 becomes 0. The energy source has to be flipped with the same height
    // as the squares.
    height = int(lines.size());
    if (hasEnergySource)
        energySourceRow = height - 1 - energySourceRow;
    else
        LevelWarning(name, "нет источника энергии");

    // Cells without a square point at the shared sentinel rather than null. This also drops the
    // pointers to squares of the previous layout.
    squareGrid.fill(&sentinel);
    arrowGrid.fill(0);
    for (Square& s : squares) {
        s.row = height - 1 - s.row;
        // Computed again because the row has just changed.
        s.pixelY = float(s.row * kSquareSize);
        s.fallOffsetX = s.fallOffsetY = s.fallOffsetZ = 0;
    }
    for (Square& s : squares) {
        // The grid holds addresses inside the squares vector, so it is filled only after the last
        // push_back. Adding or removing squares later would leave these pointers invalid.
        squareGrid[size_t(GridIndex(s.column, s.row))] = &s;
        arrowGrid[size_t(GridIndex(s.column, s.row))] = 1;
    }
    // From here the size follows the squares that exist, not the text. It ends one or two above
    // the largest index, depending on the order met: columns 0..9 in one line give 2, 4, 6, 8,
    // then 10, and 0..8 also give 10. With no squares both stay 0.
    width = 0;
    height = 0;
    for (const Square& s : squares) {
        if (s.column >= width)
            width = s.column + 2;
        if (s.row >= height)
            height = s.row + 2;
    }

    const TiXmlElement* arrows = found->FirstChildElement("RecArrowSquares");
    for (const TiXmlElement* e = arrows ? arrows->FirstChildElement("Square") : nullptr; e;
         e = e->NextSiblingElement("Square")) {
        // These are field coordinates with y counted from the bottom, so unlike the Line rows they
        // are not flipped.
        int x = -1, y = -1;
        XmlReadInt(e, "x", x);
        XmlReadInt(e, "y", y);
        if (x < 0 || y < 0 || x >= kMaxFieldSize || y >= kMaxFieldSize) {
            LevelWarning(name, "RecArrowSquares вне поля пропущен");
            continue;
        }
        arrowGrid[size_t(GridIndex(x, y))] = 1;
    }

    // Column elements are matched to field columns by their order, the first being column 0.
    // Columns the section does not reach, or all of them without a Musor section, keep the limit
    // 0.
    std::fill(std::begin(debrisLimit), std::end(debrisLimit), 0);
    if (const TiXmlElement* musor = found->FirstChildElement("Musor")) {
        int k = 0;
        for (const TiXmlElement* c = musor->FirstChildElement("Column"); c;
             c = c->NextSiblingElement("Column"), ++k) {
            if (k >= kMaxFieldSize) {
                LevelWarning(name, "Musor: больше 200 столбцов, лишние пропущены");
                break;
            }
            // A limit past the column's squares never stops its debris; one
            // below 0 lets none in.
            XmlReadIntInRange(c, "max", AnyInt(0, kMaxFieldSize), debrisLimit[k], LevelPlace(name));
        }
    }

    // Only the editor shows them: a point off the field, or a circle that
    // holds no square, stays as the file has it.
    if (const TiXmlElement* points = found->FirstChildElement("CheckPoints")) {
        checkPoints.clear();
        for (const TiXmlElement* p = points->FirstChildElement("Point"); p; p = p->NextSiblingElement("Point")) {
            CheckPoint cp;
            XmlReadIntInRange(p, "x", AnyInt(0, kMaxFieldSize - 1), cp.x, LevelPlace(name));
            XmlReadIntInRange(p, "y", AnyInt(0, kMaxFieldSize - 1), cp.y, LevelPlace(name));
            XmlReadIntInRange(p, "r", AnyInt(0, 2 * kMaxFieldSize), cp.r, LevelPlace(name));
            checkPoints.push_back(cp);
        }
    }
}

// Replaces all receivers with those of the level. Squares must already be in the grid, and book
// must be 0..3 as it indexes the tables. One off the field is skipped, while a bad size, map digit
// or time is replaced or passed over and the receiver kept.
void GameField::ReadReceivers(const TiXmlElement* found, int book)
{
    const std::string& name = levelName;
    ClearReceivers();
    const TiXmlElement* section = found->FirstChildElement("EnergyReceivers");
    if (const TiXmlElement* t = section ? section->FirstChildElement("Texture") : nullptr) {
        // A texture whose name does not start with '#' is owned here and must be deleted; the
        // others are left alone. The test needs the old name, so it comes before the name is
        // cleared.
        if (!receiverTextureName.empty() && receiverTextureName[0] != '#')
            delete receiverTexture;
        // Cleared at once, so a Texture element without a name leaves no pointer to the deleted
        // texture.
        receiverTexture = nullptr;
        receiverTextureName.clear();
        XmlReadString(t, "name", receiverTextureName);
        if (!receiverTextureName.empty()) {
            Texture* texture = resourceManager.GetTexture(receiverTextureName, true);
            receiverTexture = texture;
        }
    }
    for (const TiXmlElement* e = section ? section->FirstChildElement("EnergyReceiver") : nullptr; e;
         e = e->NextSiblingElement("EnergyReceiver")) {
        EnergyReceiver r;
        const Rect rect = ReadRect(e->FirstChildElement("Rect"));
        r.x = rect.x;
        r.y = rect.y;
        r.width = rect.width;
        r.height = rect.height;
        if (r.width < 1 || r.height < 1 || r.width > 5 || r.height > 5) {
            LevelWarning(name, "приёмник больше 5 x 5 или пустой, размер ограничен");
            // The size is limited before the position is tested, so the test below works with a
            // width and height of 1..5.
            r.width = std::min(5, std::max(1, r.width));
            r.height = std::min(5, std::max(1, r.height));
        }
        const std::string rectText = "(" + IntToString(r.x) + ", " + IntToString(r.y) + ", " +
                                     IntToString(r.width) + ", " + IntToString(r.height) + ")";
        // Written as a subtraction because x + width could overflow for a huge x from the file.
        // Passing this test also keeps the At calls below inside the grid.
        if (r.x < 0 || r.y < 0 || r.x > kMaxFieldSize - r.width || r.y > kMaxFieldSize - r.height) {
            LevelWarning(name, "приёмник " + rectText + " вне поля пропущен");
            continue;
        }
        // Energy wins the level on a square of the rectangle: this one
        // never takes energy, though its clock runs as any receiver's.
        bool onField = false;
        for (int i = 0; i < r.width && !onField; ++i)
            for (int j = 0; j < r.height && !onField; ++j)
                onField = IsSquare(At(r.x + i, r.y + j));
        if (!onField)
            LevelWarning(name,
                         "приёмник " + rectText + " не накрывает ни одной клетки поля: энергия в него не придёт");
        XmlReadInt(e, "cameraSens", r.cameraSens);
        r.effect = r.effects->AddEffect(std::string("ReceiverEffect") + kBookElements[book]);
        if (r.effect) {
            r.effect->SetPosition(0, 0);
            r.effect->Start();
        }
        r.u = kBookCell[book][0];
        r.v = kBookCell[book][1];
        SetReceiverPicture(r);
        // Each digit's bits name the way the energy travels as it enters the
        // square: 4 up, 1 right, 8 down, 2 left. So they open a side: 4 the
        // bottom, 1 the left, 8 the top, 2 the right (the editor's side
        // toggles set them so, and the levels it wrote rely on this reading).
        const TiXmlElement* map = e->FirstChildElement("Map");
        int j = 0;
        bool badDigit = false;
        for (const TiXmlElement* l = map ? map->FirstChildElement("Line") : nullptr; l && j < r.height;
             l = l->NextSiblingElement("Line"), ++j) {
            const char* text = ElementText(l);
            for (int k = 0; k < r.width && text[k]; ++k) {
                const int d = HexDigit(text[k]);
                if (d < 0) {
                    // The cell keeps its initial value, and the digits after it keep their
                    // columns.
                    badDigit = true;
                    continue;
                }
                r.Map(k, r.height - 1 - j) = uint8_t(d);
            }
        }
        if (badDigit)
            LevelWarning(name, "неверная цифра в карте приёмника");
        const float initTime = ReadReceiverTime(e->FirstChildElement("Timer"), name);
        const float factor = gameInfo.getDifficultyFactor();
        // The difficulty factor scales the clock: 300 seconds with a factor of 0.5 leaves 150.
        r.time = initTime * factor;
        // A damaged settings or player file can make the factor anything.
        if (!(r.time > 0.0f && r.time <= FLT_MAX)) {
            LevelWarning(name, "время приёмника " + FloatToString(initTime) + " x коэффициент сложности " +
                                   FloatToString(factor) + " = " + FloatToString(r.time) +
                                   ": не время, взято " + FloatToString(initTime));
            // Usable as a fallback because ReadReceiverTime returns only positive finite times.
            // The test above is phrased as a negation so that a NaN product, which fails every
            // comparison, ends up here too.
            r.time = initTime;
        }
        // r.effect came from r.effects, so the two have to stay together; r is not to be used
        // after the move.
        receivers.push_back(std::move(r));
    }
    if (receivers.empty())
        LevelWarning(name, "нет приёмника энергии");
}

// Detaches the effects and drops the pointers to them before the receivers are destroyed. A
// receiver without an effects object is allowed, and calling this with no receivers does nothing.
void GameField::ClearReceivers()
{
    for (EnergyReceiver& r : receivers) {
        if (r.effects)
            r.effects->DetachAll();
        r.effect = nullptr;
    }
    receivers.clear();
}
