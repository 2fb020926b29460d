#pragma once
// The table of the ten best results, one line per player at most.
#include <array>
#include <cstdint>
#include <string>

class TiXmlElement;
class XmlTextWriter;

struct HighScoreLine {
    std::string playerName;
    int32_t level = 0;      // match-3 level number + 1
    int32_t levelType = 0;  // 1 for every line the game enters
    int32_t score = 0;
    int32_t id = 0;         // the high-score id of the player the line belongs to

    bool operator==(const HighScoreLine& o) const
    {
        return playerName == o.playerName && level == o.level && levelType == o.levelType &&
               score == o.score && id == o.id;
    }
};

constexpr int kHighScoreLines = 10;
// Place 0 is the top.
using HighScoreTable = std::array<HighScoreLine, kHighScoreLines>;

// Ten "Noname" lines of level 1 and score 1000 with the ids 0 to 9.
HighScoreTable DefaultHighScores();

// Enters `result` (carrying the player's id): the player's old line goes,
// the result goes above every line of equal score, the lowest line drops out.
void EnterHighScore(HighScoreTable& table, const HighScoreLine& result);

// The root's HighScores element; without one, the default table. Places the
// file does not fill keep their default lines.
HighScoreTable ReadHighScores(const TiXmlElement* root);
// Writes the HighScores element with its ten lines into the root being written.
void WriteHighScores(XmlTextWriter& root, const HighScoreTable& table);
