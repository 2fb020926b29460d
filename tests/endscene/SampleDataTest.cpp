// The sample game holds everything the end scene asks for by name: the
// wise tips and the lost-life hint, the tally's labels and the lost-level
// words, the sparks and wake-ups, the sounds, loops and fonts.
#include <set>
#include <string>

#include <tinyxml.h>

#include "tests/support/RecordingFixture.h"

namespace {

// Collects the given attribute from the matching direct children of the section, or of the root
// when section is null. A file that doesn't load, an empty document or an absent section gives an
// empty set, so the caller reports each name as missing instead of crashing.
std::set<std::string> Names(const std::string& file, const char* section, const char* element, const char* key)
{
    std::set<std::string> names;
    TiXmlDocument doc;
    if (!doc.LoadFile(file.c_str(), TIXML_ENCODING_LEGACY) || !doc.RootElement())
        return names;
    const TiXmlElement* parent = section ? doc.RootElement()->FirstChildElement(section) : doc.RootElement();
    // A null parent ends the loop before its first pass. Elements without the attribute are
    // skipped, and repeated names count once.
    for (const TiXmlElement* e = parent ? parent->FirstChildElement(element) : nullptr; e;
         e = e->NextSiblingElement(element))
        if (const char* name = e->Attribute(key))
            names.insert(name);
    return names;
}

class SampleData : public test_support::RecordingFixture {
protected:
    // The test opens its files by relative names, so the data folder must be the working directory
    // before its body runs.
    void SetUp() override { StartRecordingIn(std::filesystem::path(QV_SOURCE_DIR) / "data", "endscenedata"); }
    void TearDown() override { StopRecording(); }
};

TEST_F(SampleData, EveryNameTheEndSceneAsksForIsThere)
{
    struct Need {
        const char* file;
        const char* section;
        const char* element;
        const char* key;
        std::set<std::string> names;
    };
    std::set<std::string> hints = {"YOU_LOSE_LIFE"};
    // The ids count from 1, not 0: index 0 would ask for WISE_TIP1 and index 23 for WISE_TIP24.
    // With the lost-life hint that makes 25 names.
    for (int n = 1; n <= 24; ++n)
        hints.insert("WISE_TIP" + std::to_string(n));
    const Need needs[] = {
        {"EndSceneHints.xml", nullptr, "Message", "id", hints},
        {"EndSceneTexts.xml", nullptr, "text", "id", {"Statistics", "LoseLifeText"}},
        {"EndSceneEffects.xml", nullptr, "Effect", "name",
         {"OneWildDot", "StatValue", "StatTotalScore", "RecTree", "RecFire", "RecAir", "RecWaterFall"}},
        {"EndSceneResources.xml", "Sounds", "sample", "id", {"LevelLose", "StatValue", "StatTotalScore", "RecTree"}},
        {"EndSceneResources.xml", "Sounds", "track", "id", {"RecFire", "RecAir", "WaterFall"}},
        {"EndSceneResources.xml", "Fonts", "font", "name", {"Windsor30", "Windsor30Scores"}},
        {"EndSceneResources.xml", "Textures2D", "texture2D", "id", {"StatDivizor"}},
        {"FieldResources.xml", "Sounds", "sample", "id", {"LevelComplete", "ShowStat"}},
        {"FieldTexts.xml", nullptr, "string", "id", {"LevelCompleteText", "Level", "LevelName0", "LevelName15"}},
    };
    for (const Need& need : needs) {
        const std::set<std::string> have = Names(need.file, need.section, need.element, need.key);
        // EXPECT, not ASSERT, so that one run lists all the missing names of all the files.
        for (const std::string& name : need.names)
            EXPECT_TRUE(have.count(name)) << need.file << " has no " << name;
    }
    // (The game finds "textures\\particles" whatever the case of its letters.)
    for (const char* file : {"textures/Particles/adot.png", "textures/Field/stat_divizor.png", "font/Windsor30.txt",
                             "font/Windsor30Scores.txt", "sound/rec_fire.ogg", "sound/waterfall.ogg"})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    // The tally's labels: a title and six rows; the lost-level words: two lines.
    TiXmlDocument texts;
    // This must be an ASSERT: the loop below uses the root element without asking whether there is
    // one.
    ASSERT_TRUE(texts.LoadFile("EndSceneTexts.xml", TIXML_ENCODING_LEGACY));
    // Slot 0 counts the lines of "Statistics", slot 1 those of every other text together. A third
    // text with lines of its own would therefore break the count of two, even with the lost-level
    // words unchanged.
    int lines[2] = {0, 0};
    for (const TiXmlElement* t = texts.RootElement()->FirstChildElement("text"); t; t = t->NextSiblingElement("text"))
        for (const TiXmlElement* l = t->FirstChildElement("formatedText"); l; l = l->NextSiblingElement("formatedText"))
            ++lines[std::string(t->Attribute("id")) == "Statistics" ? 0 : 1];
    EXPECT_EQ(lines[0], 7);
    EXPECT_EQ(lines[1], 2);
}

}  // namespace
