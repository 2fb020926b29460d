#pragma once
// One player's record: typed variables, the high-score identity and the
// names of what the player has already seen and found.
#include <cstdint>
#include <set>
#include <string>

#include "progress/SavedVariables.h"

struct PlayerInfo {
    SavedVariables variables;
    int32_t highScoreId = 0;
    // The player chose to see the tips again: shown hints are forgotten at
    // every load and the bonuses count as unused.
    bool ignoreShowedHints = false;
    std::set<std::string> ShowedHints;
    std::set<std::string> FoundItems;
    std::set<std::string> FoundRegions;
};

// A letter or digit of a player's name, as a Windows-1251 code: A-Z, a-z,
// 0-9 and the Russian letters (А-Я, а-я, Ё, ё). None of them is a path
// separator, a dot or anything else a file system refuses.
bool IsPlayerNameCharacter(unsigned char c);

// A player's name becomes part of file names ("<name>_state.bin"), so only
// 1 to 20 name characters are taken.
bool IsValidPlayerName(const std::string& name);

// Names that differ only in case, Russian letters included, are one name
// when a player is created.
bool SamePlayerName(const std::string& a, const std::string& b);
