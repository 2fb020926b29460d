#pragma once
// The field of the field tests with what the end scene reads: fonts whose
// capitals and digits are 10 pixels wide and 20 high, the texts of the
// title, the tally and the lose-life words, and hint files on demand.
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "fairy/Faerie.h"
#include "field/view/EndScene.h"
#include "foundation/FormattedText.h"
#include "foundation/RenderDevice.h"
#include "tests/field/FieldFixture.h"
#include "tests/support/TestFonts.h"

namespace endscene_test {

using namespace field_test;

inline void AddTestFont(const std::string& name)
{
    test_support::CapitalsFont look;
    look.bearing = 1;
    look.track = 0;
    look.digits = true;
    test_support::AddCapitalsFont(name, look);
}

// A formatted text of these lines, each in the font "F20".
inline FormattedText MakeText(const std::vector<std::string>& lines)
{
    std::string xml = "<text>";
    for (const std::string& l : lines)
        xml += "<formatedText text=\"" + l + "\" font=\"F20\"/>";
    xml += "</text>";
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    FormattedText text;
    text.Load(doc.RootElement());
    return text;
}

class EndSceneFixture : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        for (const char* font : {"Windsor30", "Windsor30Scores", "Windsor72", "F20"})
            AddTestFont(font);
        GUI.strings["LevelName0"] = "MEADOW";
        GUI.strings["LevelName1"] = "HILLS";
        GUI.strings["LevelName2"] = "WOOD";
        GUI.strings["Level"] = "LEVEL";
        GUI.strings["LevelCompleteText"] = "DONE";
        GUI.formattedTexts["Statistics"] = MakeText({"RESULTS", "TIME:", "BONUS:"});
        GUI.formattedTexts["LoseLifeText"] = MakeText({"AB", "CD"});
        faerie.ClearJobs();
        faerie.Hide(true, true);
    }
    void TearDown() override
    {
        faerie.ClearJobs();
        faerie.Hide(true, true);
        for (const char* id : {"LevelName0", "LevelName1", "LevelName2", "Level", "LevelCompleteText"})
            GUI.strings.erase(id);
        GUI.formattedTexts.erase("Statistics");
        GUI.formattedTexts.erase("LoseLifeText");
        FieldFixture::TearDown();
    }

    // A plain level started at the player's level `level`.
    void StartPlain(int level = 1)
    {
        LevelSpec plan;
        plan.lines = {"000", "e00"};
        plan.receiver = "<Rect x=\"2\" y=\"1\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/><Map><Line>F</Line>"
                        "</Map><Timer initTime=\"100\"/>";
        Start(plan, level);
    }

    bool Queued(const std::string& name) const
    {
        for (const Message& m : messageManager.MainQueue())
            if (m.is(name))
                return true;
        return false;
    }

    EndSceneParts& Scene() { return *field->endScene; }
};

}  // namespace endscene_test
