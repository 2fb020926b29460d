// Numbers of the field's files that no editor writes (infinite, huge,
// negative, past the int range, lists without end) and sums that grow in
// play: each is refused or held in range, with a log line that names the
// file and the value.
#include <tinyxml.h>

#include <climits>

#include "FieldFixture.h"
#include "field/rules/FieldConfig.h"

namespace {

using namespace field_test;

// The log line (between two line breaks) that holds every fragment.
bool LoggedTogether(const std::string& log, std::initializer_list<std::string> fragments)
{
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find("<BR>", start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        bool all = true;
        for (const std::string& f : fragments)
            all = all && line.find(f) != std::string::npos;
        if (all)
            return true;
        start = end + 4;
    }
    return false;
}

class OutOfRangeNumbers : public FieldFixture {};

// FieldSettings.xml and GamePanel.xml, read from documents named as the
// game names them.
TEST_F(OutOfRangeNumbers, ConfigurationNumbersAreHeldOrRefusedWithALine)
{
    enum Value { TimeScale, MinLevel, PanelX, PanelY };
    struct Case {
        const char* file;
        const char* xml;
        Value value;
        float expected;
        const char* logged;  // "" for a value taken as it stands
    } cases[] = {
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="3e38"/></F>)", TimeScale, 1.0f,
         "FieldSettings.xml: EnergyTimeScale value=&quot;3e38&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="inf"/></F>)", TimeScale, 1.0f,
         "FieldSettings.xml: EnergyTimeScale value=&quot;inf&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="-2"/></F>)", TimeScale, 1.0f,
         "FieldSettings.xml: EnergyTimeScale value=&quot;-2&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="2.5"/></F>)", TimeScale, 2.5f, ""},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="3e38"/></F>)", MinLevel, 10.0f,
         "FieldSettings.xml: EnergyMinLevel value=&quot;3e38&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="nan"/></F>)", MinLevel, 10.0f,
         "FieldSettings.xml: EnergyMinLevel value=&quot;nan&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="-1e30"/></F>)", MinLevel, 10.0f,
         "FieldSettings.xml: EnergyMinLevel value=&quot;-1e30&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="2147483648" y="42"/></Bonus></Bonuses></P>)", PanelX,
         800.0f, "GamePanel.xml: Position x=&quot;2147483648&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="-2147483648" y="42"/></Bonus></Bonuses></P>)", PanelX,
         0.0f, "GamePanel.xml: Position x=&quot;-2147483648&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="254" y="2147483647"/></Bonus></Bonuses></P>)", PanelY,
         600.0f, "GamePanel.xml: Position y=&quot;2147483647&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="254" y="-2147483649"/></Bonus></Bonuses></P>)", PanelY,
         0.0f, "GamePanel.xml: Position y=&quot;-2147483649&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="546" y="42"/></Bonus></Bonuses></P>)", PanelX, 546.0f,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument doc;
        doc.SetValue(c.file);
        doc.Parse(c.xml);
        const size_t before = LogText().size();
        EnergySettings settings;
        PanelButtonRecord buttons[4];
        float got = 0;
        if (c.value == TimeScale || c.value == MinLevel) {
            ReadFieldSettings(doc, settings);
            got = c.value == TimeScale ? settings.timeScale : settings.minLevel;
        } else {
            ReadPanelPositions(doc, buttons);
            got = float(c.value == PanelX ? buttons[0].x : buttons[0].y);
        }
        EXPECT_FLOAT_EQ(got, c.expected);
        const std::string added = LogText().substr(before);
        if (*c.logged)
            EXPECT_TRUE(LoggedTogether(added, {c.logged})) << added;
        else
            EXPECT_EQ(added.find(c.file), std::string::npos) << added;
    }
}

// A receiver's Timer and a bonus square's reach, read with the level.
TEST_F(OutOfRangeNumbers, LevelNumbersAreHeldOrRefusedWithALine)
{
    enum Value { Time, Reach };
    struct Case {
        const char* timer;    // the Timer's initTime
        const char* reach;    // the one BonusInfo value
        Value value;
        float expected;
        const char* logged;
    } cases[] = {
        {"inf", "3", Time, 3600.0f, "Timer initTime=&quot;inf&quot;"},
        {"3e38", "3", Time, 3600.0f, "Timer initTime=&quot;3e38&quot;"},
        {"0", "3", Time, 300.0f, "Timer initTime=&quot;0&quot;"},
        {"-40", "3", Time, 300.0f, "Timer initTime=&quot;-40&quot;"},
        {"nan", "3", Time, 300.0f, "Timer initTime=&quot;nan&quot;"},
        {"775", "3", Time, 775.0f, ""},
        {"100", "2147483647", Reach, 200.0f, "Bonus r=&quot;2147483647&quot;"},
        {"100", "-2147483648", Reach, 0.0f, "Bonus r=&quot;-2147483648&quot;"},
        {"100", "5", Reach, 5.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timer) + " " + c.reach);
        LevelSpec plan;
        plan.lines = {"0B", "e0"};
        plan.receiver = std::string("<Rect x=\"1\" y=\"0\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                                    "<Map><Line>F</Line></Map><Timer initTime=\"") +
                        c.timer + "\"/>";
        plan.extra = std::string("<BonusInfo><Bonus r=\"") + c.reach + "\"/></BonusInfo>";
        Build({plan});
        const size_t before = LogText().size();
        ASSERT_TRUE(field->LoadLevel("Test"));
        ASSERT_EQ(field->receivers.size(), 1u);
        const float got = c.value == Time ? field->receivers[0].time : float(At(1, 1).bonusValue);
        EXPECT_FLOAT_EQ(got, c.expected);
        const std::string added = LogText().substr(before);
        if (*c.logged)
            EXPECT_TRUE(LoggedTogether(added, {"level.xml, уровень Test", c.logged})) << added;
        else
            EXPECT_EQ(added.find("вне"), std::string::npos) << added;
        field.reset();
    }
}

TEST_F(OutOfRangeNumbers, ListsPastWhatTheFieldCanUseAreCutWithALine)
{
    // 100,000 bonus values for one bonus square, and 1,200 flags.
    LevelSpec plan;
    plan.lines = {"0B", "e0"};
    plan.receiver = "<Rect x=\"1\" y=\"0\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    std::string values = "<BonusInfo><Bonus r=\"4\"/>";
    for (int i = 1; i < 100000; ++i)
        values += "<Bonus r=\"3\"/>";
    std::string flags = "<Ryushki>";
    for (int i = 0; i < 1200; ++i)
        flags += "<FlagImage name=\"f\" steps=\"4\" freq=\"2\"><Texture name=\"#Wonder1\"/>"
                 "<Position x=\"10\" y=\"10\"/></FlagImage>";
    plan.extra = values + "</BonusInfo>" + flags + "</Ryushki>";
    Build({plan});
    ASSERT_TRUE(field->LoadLevel("Test"));
    EXPECT_EQ(At(1, 1).bonusValue, 4);
    EXPECT_EQ(field->decorations.size(), 1000u);
    const std::string log = LogText();
    EXPECT_TRUE(LoggedTogether(log, {"level.xml, уровень Test", "BonusInfo: больше 40000 значений"})) << log;
    EXPECT_TRUE(LoggedTogether(log, {"level.xml, уровень Test", "больше 1000 украшений, 200 не читаются"})) << log;
}

TEST_F(OutOfRangeNumbers, AReceiverOnNoSquareOfTheFieldIsLeftOutWithALine)
{
    struct Case {
        const char* rect;
        const char* logged;
    } cases[] = {
        {R"(x="50" y="50" width="2" height="2")", "приёмник (50, 50, 2, 2) не накрывает ни одной клетки поля"},
        {R"(x="2147483647" y="0" width="1" height="1")", "приёмник (2147483647, 0, 1, 1) вне поля"},
        {R"(x="0" y="2147483647" width="5" height="5")", "приёмник (0, 2147483647, 5, 5) вне поля"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        LevelSpec plan;
        plan.lines = {"00", "e0"};
        plan.receiver = std::string("<Rect ") + c.rect +
                        "/><UV u=\"0\" v=\"0\"/><Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
        Build({plan});
        const size_t before = LogText().size();
        ASSERT_TRUE(field->LoadLevel("Test"));
        EXPECT_TRUE(field->receivers.empty());
        EXPECT_TRUE(LoggedTogether(LogText().substr(before), {"level.xml, уровень Test", c.logged}))
            << LogText().substr(before);
        field.reset();
    }
}

// The score of a player at the top of the range takes a won level's bonus
// and every chain without wrapping round.
TEST_F(OutOfRangeNumbers, ScoresAtTheEndOfTheRangeStayThere)
{
    LevelSpec plan;
    plan.lines = {"00", "e0"};
    plan.receiver = "<Rect x=\"1\" y=\"0\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"600\"/>";
    gameInfo.setScore(INT_MAX);
    Start(plan);
    field->AddScore(100);
    EXPECT_EQ(field->totalScore, INT_MAX);
    field->BuildEndOfLevelLines();
    EXPECT_EQ(field->totalScore, INT_MAX);
    EXPECT_EQ(gameInfo.getScore(), INT_MAX);
    ASSERT_EQ(field->endOfLevelLines.size(), 6u);
    EXPECT_EQ(field->endOfLevelLines[1], "3000") << "600 seconds left, five points each";
    EXPECT_EQ(field->endOfLevelLines[5], "2147483647");

    // A time left past what an int holds, as a damaged saved state may bring.
    field->receivers.back().time = 3e38f;
    field->receivers.back().countdown = 3e38f;
    field->levelScore = 0;
    field->BuildEndOfLevelLines();
    EXPECT_EQ(field->endOfLevelLines[1], "2147483645");
    EXPECT_EQ(field->endOfLevelLines[4], "2147483645");
    EXPECT_EQ(field->endOfLevelLines[5], "2147483647");
    for (int i = 0; i < 40; ++i)
        field->RollScore(0.02f);
}

}  // namespace
