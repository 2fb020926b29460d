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

// A player's name becomes part of file names ("<name>_state.bin"), so only
// 1 to 20 of A-Z, a-z and 0-9 are taken.
bool IsValidPlayerName(const std::string& name);

// Names that differ only in case are one name when a player is created.
bool SamePlayerName(const std::string& a, const std::string& b);
