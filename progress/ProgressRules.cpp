/*
 * Loads the level map, difficulty settings and music map from XML into fixed-size tables and
 * answers lookups from them. Each Load gives false when the document cannot be read or has no
 * root, and otherwise takes what it finds, leaving defaults or earlier values where something is
 * absent. The difficulty value is handled in two steps: Adapt moves it after a level, and Factor
 * turns it into a multiplier.
 */
#include "progress/ProgressRules.h"

#include <cmath>
#include <cstdio>

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/Values.h"

namespace {

// Writes out only on success, so callers put their default there first. A null element counts as a
// missing attribute, which lets a caller pass on the result of FirstChildElement unchecked.
bool ReadFloat(const TiXmlElement* element, const char* name, float& out)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    float value = 0.0f;
    if (!text || std::sscanf(text, "%f", &value) != 1)
        return false;
    out = value;
    return true;
}

}  // namespace

std::vector<std::string> BooksAndBonusGroups(int level)
{
    std::vector<std::string> groups;
    if (IsBonusLevel(level))
        groups.push_back("BonusLevelRes");
    groups.push_back("BooksLayerRes");
    // Level 80, the finished game, gives book 4, so it is held at 3 and the loop ends at Book4.
    // Level 24 gives BonusLevelRes, BooksLayerRes, Book1, Book2.
    int lastBook = BookOfLevel(level);
    if (lastBook > 3)
        lastBook = 3;
    for (int book = 1; book <= lastBook + 1; ++book)
        groups.push_back("Book" + IntToString(book));
    return groups;
}

void LevelMap::Reset()
{
    for (int n = 0; n < kMatchLevelCount; ++n) {
        names_[n].clear();
        for (float& factor : bonusFactors_[n])
            factor = 1.0f;
        hintTimes_[n] = 10.0f;
    }
}

bool LevelMap::Load(const std::string& fileName)
{
    // Factors and hint times are not cleared here: levels the file does not list keep their
    // earlier ones.
    for (std::string& name : names_)
        name.clear();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName) || !doc.RootElement())
        return false;
    for (const TiXmlElement* level = doc.RootElement()->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        const char* numberText = level->Attribute("number");
        int n = -1;
        // n indexes all three tables, so an element with a missing, unreadable or outlying number
        // is skipped and the rest are still read.
        if (!numberText || std::sscanf(numberText, "%d", &n) != 1 || n < 0 || n >= kMatchLevelCount)
            continue;
        const char* name = level->Attribute("levelName");
        names_[n] = name ? name : "";
        for (int bonus = 0; bonus < kBonusCount; ++bonus) {
            // Starts from the default and not from the stored value, so a listed level without the
            // attribute goes back to 1.0.
            float factor = 1.0f;
            ReadFloat(level, ("addBonusK" + IntToString(bonus)).c_str(), factor);
            bonusFactors_[n][bonus] = factor;
        }
        float hintTime = 10.0f;
        ReadFloat(level, "maybeMoveHintTime", hintTime);
        hintTimes_[n] = hintTime;
    }
    return true;
}

std::string LevelMap::Name(int n) const
{
    return n >= 0 && n < kMatchLevelCount ? names_[n] : std::string();
}

float LevelMap::BonusFactor(int n, int bonus) const
{
    if (n < 0 || n >= kMatchLevelCount || bonus < 0 || bonus >= kBonusCount)
        return 1.0f;
    return bonusFactors_[n][bonus];
}

float LevelMap::HintTime(int n) const
{
    return n >= 0 && n < kMatchLevelCount ? hintTimes_[n] : 10.0f;
}

bool DifficultySettings::Load(const std::string& fileName)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName) || !doc.RootElement())
        return false;
    const TiXmlElement* root = doc.RootElement();
    ReadFloat(root, "K", K);
    const TiXmlElement* change = root->FirstChildElement("LevelChange");
    ReadFloat(change, "small", small);
    ReadFloat(change, "big", big);
    ReadFloat(change, "gameover", gameOver);
    const TiXmlElement* books = root->FirstChildElement("BookLimits");
    const TiXmlElement* book = books ? books->FirstChildElement("Book") : nullptr;
    // Books are matched by their position in the file. With fewer than four elements the remaining
    // limits stay as they were.
    for (int b = 0; b < kBookCount && book; ++b, book = book->NextSiblingElement("Book")) {
        const char* names[4] = {"b", "c", "d", "e"};
        for (int i = 0; i < 4; ++i) {
            // The file holds percentages: 45 is stored as 0.45, to be compared with a share of
            // time.
            float percent = 0.0f;
            if (ReadFloat(book, names[i], percent))
                limits[b][i] = percent * 0.01f;
        }
    }
    return true;
}

float DifficultySettings::Adapt(float difficulty, float x, int book) const
{
    // Beyond the four books the limits are the defaults: 0.
    static const float kNoLimits[4] = {0, 0, 0, 0};
    const float* limit = (book >= 0 && book < kBookCount) ? limits[book] : kNoLimits;
    if (x > 1.0f)
        return difficulty - gameOver;
    if (x < limit[0])
        return difficulty + big;
    if (x < limit[1])
        return difficulty + small;
    if (x < limit[2])
        return difficulty;
    if (x < limit[3])
        return difficulty - small;
    return difficulty - big;
}

// With K = 1.2 a difficulty of 2.7 gives 1.2 squared, 1.44, and -2.7 gives its inverse, about
// 0.69. Between -1 and 1 the factor stays 1.
float DifficultySettings::Factor(float difficulty) const
{
    // The integer part, towards zero; a value from a damaged file may be huge.
    const double exponent = std::trunc(static_cast<double>(difficulty));
    // NaN and infinity pass through trunc unchanged and are answered with the neutral factor.
    if (!std::isfinite(exponent) || exponent == 0.0)
        return 1.0f;
    if (exponent > 0)
        return static_cast<float>(std::pow(static_cast<double>(K), exponent));
    return static_cast<float>(std::pow(1.0 / static_cast<double>(K), -exponent));
}

bool MusicMap::Load(const std::string& fileName)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName) || !doc.RootElement())
        return false;
    const TiXmlElement* map = doc.RootElement()->FirstChildElement("MusicTrackMap");
    const TiXmlElement* track = map ? map->FirstChildElement("Track") : nullptr;
    // Tracks go by position too: one without a name still takes up its group, as an empty string.
    for (int i = 0; i < kLevelGroupCount && track; ++i, track = track->NextSiblingElement("Track")) {
        const char* name = track->Attribute("name");
        tracks_[i] = name ? name : "";
    }
    return true;
}

std::string MusicMap::Track(int group) const
{
    return group >= 0 && group < kLevelGroupCount ? tracks_[group] : std::string();
}
