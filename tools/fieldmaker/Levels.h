#pragma once
// The match-3 levels: their layouts, the check that each can be won, and
// the level file.
#include <string>
#include <utility>
#include <vector>

namespace fieldmaker {

struct Layout {
    // Square characters as the level file writes them, rows[row][column],
    // row 0 at the bottom; '.' is no square. Column 0 and row 0 stay empty,
    // so that the walls are drawn on every side.
    std::vector<std::string> rows;
    int sourceColumn = -1, sourceRow = -1;
    int receiverX = 0, receiverY = 0, receiverWidth = 3, receiverHeight = 3;
    int cameraSens = 3;
    std::vector<int> bonusValues;  // reach of each bonus square, in reading order
    std::vector<int> debrisLimit;  // per column
    int time = 300;                // seconds, before the player's difficulty factor

    int Width() const { return rows.empty() ? 0 : int(rows[0].size()); }
    int Height() const { return int(rows.size()); }
    char At(int column, int row) const;
    void Set(int column, int row, char c) { rows[size_t(row)][size_t(column)] = c; }
    int SquareCount() const;
};

// What a square character means (the level file's table).
bool IsSquare(char c);
int EarthOf(char c);
bool HasIce(char c);
bool HasDebris(char c);
bool IsStone(char c);
bool IsBonus(char c);
char SquareChar(int earth, bool ice, bool debris);

// The cheapest way for the energy from the source to the receiver: every
// square it crosses must be broken (one hit per earth layer and per ice,
// more where debris lies or falls), stones are walls.
struct Route {
    bool found = false;
    int hits = 0;    // hits the chains must land on the route
    int length = 0;  // squares between the source and the receiver
    std::vector<std::pair<int, int>> squares;  // in order from the source
};
Route CheapestRoute(const Layout& layout);

// A reasonable pace: a hit on the route every 3 s, the time the energy
// takes to flow along it once it is broken, and a little time to look around.
int SlowestFairTime(const Route& route, float flowSeconds);

struct Level {
    std::string name;  // Windows-1251, as LevelMap.xml gives it
    int number = 0;    // match-3 level number 0..63
    int playerLevel = 0;
    int book = 0;
    int style = 0;
    Layout layout;
    Route route;
};

// Level n of the sample game (n = 0..63), named `name`.
Level MakeLevel(int n, const std::string& name);

// Problems that make a level unplayable; empty when it can be won. The
// energy is let flow along the route: `peakLive` gets the most energy cells
// that lived at once.
std::vector<std::string> CheckLevel(const Level& level, int* peakLive = nullptr);

// Problems that keep a sample level from showing what its tips explain:
// the first level's receiver near its source, the second's out of the first
// screen, and the thing each early level brings (debris, ice, ...).
std::vector<std::string> CheckTips(const Level& level);

// The whole level file for these levels.
std::string LevelFile(const std::vector<Level>& levels, const std::string& comment);

// The field's window test plays small levels on Levels 1, 2, 3, 5 and 6 of the first
// book: a winnable one (the source three squares of earth from a near
// receiver) and one whose source is walled in by stones, with 3 s.
Level WinnableTestLevel(const std::string& name);
Level UnreachableTestLevel(const std::string& name);
// On Level 2: the source beside a horizontal bonus square whose rays open
// the way to the receiver without a move of the player's.
Level BonusTestLevel(const std::string& name);
// On Level 5: five chip squares in a row amid stones, mostly without a chain.
Level NoMovesTestLevel(const std::string& name);
// On Level 6, in the first level's look: the earth right of the source
// breaks at one hit, all the rest at two, so that the energy flows out
// after one chain while no chain opens the whole way to the receiver.
Level SavedTestLevel(const std::string& name);

// The match-3 levels of the first book (its Levels 0..19 less the bonus
// levels), and the second level's width in squares: the first whose
// receiver lies past the first screen.
constexpr int kFirstBookLevels = 16;
constexpr int kSecondLevelColumns = 26;

// How hard a level is to a player, in the order the maker checks: the
// width of the level, then the distance from the source to the receiver's
// middle (both in squares); the hits the chains must land on the cheapest
// route and the time are told beside them.
struct Difficulty {
    int width = 0;
    float distance = 0;
    int hits = 0;
    int time = 0;
};
Difficulty DifficultyOf(const Level& level);

// The largest sample level, the one the field's benchmarks play: number 63,
// "Сосновый бор 4" of LevelMap.xml (the player's Level 79). Its source lies
// on an island amid an open lake, which the energy floods on every side at
// once: about 4000 energy cells are live while it flows (the tool checks
// at least 3600).
constexpr int kLargestLevel = 63;

}  // namespace fieldmaker
