#pragma once
// How the player's level L (0 to 79) maps onto the game, and the three data
// files with the per-level constants: the level map, the difficulty settings
// and the music map. Every lookup checks its index and answers the table's
// default outside it.
#include <string>
#include <vector>

constexpr int kLevelCount = 80;       // L = 0 .. 79
constexpr int kMatchLevelCount = 64;  // match-3 levels n = L - L / 5
constexpr int kLevelGroupCount = 16;  // groups of five, one music track each
constexpr int kBookCount = 4;
constexpr int kBonusCount = 4;

inline int BookOfLevel(int level) { return level / 20; }
inline int GroupOfLevel(int level) { return level / 5; }
// The last level of every group of five is a bonus level.
inline bool IsBonusLevel(int level) { return level % 5 == 4; }
inline int MatchLevelNumber(int level) { return level - level / 5; }
// The card of the shelf (0 to 15, four to a book) that level L belongs to,
// for everything that maps a level onto the shelf.
inline int BookCardOfLevel(int level) { return (level - (level + 1) / 5) / 4; }
inline bool IsISpyLevelDue(int level, int completedISpyLevels)
{
    return level < kLevelCount && level / 20 == completedISpyLevels && level % 20 == 0;
}
// The levels a player can stand at: 0 to 79, and 80 once every level is
// done (the finished game, which stays finished).
constexpr int kFinishedLevel = kLevelCount;
inline int ClampLevel(int level) { return level < 0 ? 0 : (level > kFinishedLevel ? kFinishedLevel : level); }

// The resource groups the books screen needs at level L, in upload order.
std::vector<std::string> BooksAndBonusGroups(int level);

// "LevelMap.xml": names, bonus factors and maybe-move hint times by match-3 level.
class LevelMap {
public:
    LevelMap() { Reset(); }
    void Reset();
    // Empties the names, then reads every Level element of the root.
    bool Load(const std::string& fileName);

    std::string Name(int n) const;
    float BonusFactor(int n, int bonus) const;  // 1.0 outside the table
    float HintTime(int n) const;                // 10.0 outside the table

private:
    std::string names_[kMatchLevelCount];
    float bonusFactors_[kMatchLevelCount][kBonusCount];
    float hintTimes_[kMatchLevelCount];
};

// "DifficultySettings.xml": the factor base K, the steps and the per-book
// limits (fractions of the level's time).
class DifficultySettings {
public:
    bool Load(const std::string& fileName);

    // The new difficulty value after a level that took the share x of its
    // time (2.0 for a lost level) in the given book.
    float Adapt(float difficulty, float x, int book) const;
    // K to the integer part of the difficulty value.
    float Factor(float difficulty) const;

    float K = 0, small = 0, big = 0, gameOver = 0;
    float limits[kBookCount][4] = {};  // b, c, d, e
};

// "MusicMap.xml": one track name per group of five levels.
class MusicMap {
public:
    bool Load(const std::string& fileName);
    std::string Track(int group) const;  // "" outside the table

private:
    std::string tracks_[kLevelGroupCount];
};
