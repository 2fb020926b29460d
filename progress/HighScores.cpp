#include "progress/HighScores.h"

#include <cstdio>

#include <tinyxml.h>

#include "progress/XmlTextWriter.h"

HighScoreTable DefaultHighScores()
{
    HighScoreTable table;
    for (int place = 0; place < kHighScoreLines; ++place)
        table[place] = HighScoreLine{"Noname", 1, 1, 1000, place};
    return table;
}

void EnterHighScore(HighScoreTable& table, const HighScoreLine& result)
{
    const int last = kHighScoreLines - 1;

    // The player's old line leaves places 0 to 8; one at the last place stays
    // until a better result pushes it out.
    bool removed = false;
    for (int p = 0; p < kHighScoreLines; ++p) {
        if (table[p].id != result.id)
            continue;
        if (p < last) {
            for (int i = p; i < last; ++i)
                table[i] = table[i + 1];
            removed = true;
        }
        break;
    }

    int q = 0;
    while (q < kHighScoreLines && result.score < table[q].score)
        ++q;
    if (q == kHighScoreLines) {
        // Moving the lines up left the last place doubled: the result is the
        // tenth best now, so it takes that place.
        if (removed)
            table[last] = result;
        return;
    }
    for (int i = last; i > q; --i)
        table[i] = table[i - 1];
    table[q] = result;
}

namespace {

int IntAttribute(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    int value = 0;
    if (!text || std::sscanf(text, "%d", &value) != 1)
        return 0;
    return value;
}

}  // namespace

HighScoreTable ReadHighScores(const TiXmlElement* root)
{
    HighScoreTable table = DefaultHighScores();
    const TiXmlElement* scores = root ? root->FirstChildElement("HighScores") : nullptr;
    if (!scores)
        return table;
    int place = 0;
    for (const TiXmlElement* line = scores->FirstChildElement("Line"); line && place < kHighScoreLines;
         line = line->NextSiblingElement("Line"), ++place) {
        HighScoreLine& entry = table[place];
        entry.id = IntAttribute(line, "id");
        const char* name = line->Attribute("playerName");
        entry.playerName = name ? name : "";
        entry.score = IntAttribute(line, "score");
        entry.level = IntAttribute(line, "level");
        entry.levelType = IntAttribute(line, "levelType");
    }
    return table;
}

void WriteHighScores(XmlTextWriter& root, const HighScoreTable& table)
{
    root.Start("HighScores");
    root.Open();
    for (const HighScoreLine& entry : table) {
        root.Start("Line");
        root.Attribute("id", entry.id);
        root.Attribute("playerName", entry.playerName);
        root.Attribute("score", entry.score);
        root.Attribute("level", entry.level);
        root.Attribute("levelType", entry.levelType);
        root.Close();
    }
    root.End("HighScores");
}
