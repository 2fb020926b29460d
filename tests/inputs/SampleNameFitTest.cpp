// The players' screen of the sample game: its name box takes no more
// letters than fit every place the name is shown in, in the fonts the game
// draws it with (a name is Latin and Russian letters and digits).
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlFile.h"
#include "foundation/BitmapFont.h"
#include "foundation/Message.h"
#include "foundation/RenderDevice.h"
#include "progress/PlayerInfo.h"
#include "tests/support/RecordingFixture.h"
#include "widgets/Text.h"

namespace {

class SampleNameFit : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRecordingIn(std::filesystem::path(QV_SOURCE_DIR) / "data", "namefit"));
        for (const char* font : {"ButtonNormal", "ButtonActive", "Interface18"}) {
            fonts_.push_back(std::make_unique<BitmapFont>(font, false, 1.0f));
            renderDevice.AddFont(*fonts_.back());
        }
    }
    void TearDown() override
    {
        renderDevice.ReleaseFonts();
        fonts_.clear();
        StopRecording();
    }

    // The widest character a name may hold in the font, repeated.
    static std::string WidestName(const std::string& font, size_t length)
    {
        char widest = 'A';
        for (int code = 1; code < 256; ++code) {
            const char c = static_cast<char>(code);
            if (IsPlayerNameCharacter(static_cast<unsigned char>(code)) &&
                renderDevice.GetTextWidth(std::string(1, c), font) > renderDevice.GetTextWidth(std::string(1, widest), font))
                widest = c;
        }
        return std::string(length, widest);
    }

    std::vector<std::unique_ptr<BitmapFont>> fonts_;
};

const TiXmlElement* NameBox(const TiXmlDocument& menus)
{
    for (const TiXmlElement* layer = menus.RootElement()->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer"))
        if (const TiXmlElement* controls = layer->FirstChildElement("Controls"))
            for (const TiXmlElement* e = controls->FirstChildElement("EditBox"); e; e = e->NextSiblingElement("EditBox"))
                if (e->Attribute("name") && std::string(e->Attribute("name")) == "NewName")
                    return e;
    return nullptr;
}

TEST_F(SampleNameFit, TheLongestNameTheBoxTakesFitsTheBoxTheListTheGreetingAndTheBubble)
{
    TiXmlDocument menus;
    ASSERT_TRUE(LoadXmlFile(menus, "Menus.xml"));
    const TiXmlElement* element = NameBox(menus);
    ASSERT_NE(element, nullptr);
    EditBox box("NewName", element);
    // Typed on and on, the name stops at the box's limit.
    for (int i = 0; i < 30; ++i)
        box.AcceptMessage(Message("KeyPress", "87"));
    const size_t length = box.QueryState(Message("Text")).data.size();
    ASSERT_GE(length, 8u) << "names of eight letters must fit";

    // The box: its text starts at x 265, the caret follows, and the dark
    // inside of the entry panel ends at x 547.
    const std::string typed = WidestName("ButtonNormal", length);
    EXPECT_LE(265 + renderDevice.GetTextWidth(typed, "ButtonNormal") + renderDevice.GetTextWidth("|", "ButtonNormal"),
              547);
    // A line of the list, selected or not: the 300 pixels of the panel less
    // its rounded corners.
    for (const char* font : {"ButtonNormal", "ButtonActive"})
        EXPECT_LE(renderDevice.GetTextWidth(WidestName(font, length), font), 272) << font;
    // The greeting above the list, centred on the screen.
    EXPECT_LE(renderDevice.GetTextWidth("\xC7\xE4\xF0\xE0\xE2\xF1\xF2\xE2\xF3\xE9, " + typed + "!", "ButtonNormal"),
              800);
    // The fairy's bubble wraps at 260 pixels, but not inside a word.
    EXPECT_LE(renderDevice.GetTextWidth(WidestName("Interface18", length) + "!", "Interface18"), 260);
}

}  // namespace
