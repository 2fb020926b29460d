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

// A receiver of one square's rectangle and a timer, as the sample levels
// give them.
std::string ReceiverXml(const std::string& rect, const std::string& initTime)
{
    return "<Rect " + rect + "/><UV u=\"0\" v=\"0\"/><Map><Line>F</Line></Map><Timer initTime=\"" + initTime +
           "\"/>";
}

const char* const kRightOfTheSource = R"(x="1" y="0" width="1" height="1")";

class OutOfRangeNumbers : public FieldFixture {
protected:
    // Builds the field on the level "Test" of these rows, receiver and further
    // children, loads it and answers what the log got meanwhile.
    std::string Load(const std::vector<std::string>& lines, const std::string& receiver,
                     const std::string& extra = std::string())
    {
        LevelSpec plan;
        plan.lines = lines;
        plan.receiver = receiver;
        plan.extra = extra;
        Build({plan});
        const size_t before = LogText().size();
        EXPECT_TRUE(field->LoadLevel("Test"));
        return LogText().substr(before);
    }
};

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

// A receiver's Timer, a bonus square's reach, a column's debris limit and a
// checkpoint, read with the level.
TEST_F(OutOfRangeNumbers, LevelNumbersAreHeldOrRefusedWithALine)
{
    enum Value { Time, Reach, DebrisLimit, CheckPointX, CheckPointRadius };
    struct Case {
        const char* timer;  // the Timer's initTime
        const char* extra;  // further children of the level
        Value value;
        float expected;
        const char* logged;
    } cases[] = {
        {"inf", "", Time, 3600.0f, "Timer initTime=&quot;inf&quot;"},
        {"3e38", "", Time, 3600.0f, "Timer initTime=&quot;3e38&quot;"},
        {"0", "", Time, 300.0f, "Timer initTime=&quot;0&quot;"},
        {"-40", "", Time, 300.0f, "Timer initTime=&quot;-40&quot;"},
        {"nan", "", Time, 300.0f, "Timer initTime=&quot;nan&quot;"},
        {"775", "", Time, 775.0f, ""},
        {"100", R"(<BonusInfo><Bonus r="2147483647"/></BonusInfo>)", Reach, 200.0f, "Bonus r=&quot;2147483647&quot;"},
        {"100", R"(<BonusInfo><Bonus r="-2147483648"/></BonusInfo>)", Reach, 0.0f, "Bonus r=&quot;-2147483648&quot;"},
        {"100", R"(<BonusInfo><Bonus r="5"/></BonusInfo>)", Reach, 5.0f, ""},
        {"100", R"(<Musor><Column max="2147483647"/></Musor>)", DebrisLimit, 200.0f,
         "Column max=&quot;2147483647&quot;"},
        {"100", R"(<Musor><Column max="-1"/></Musor>)", DebrisLimit, 0.0f, "Column max=&quot;-1&quot;"},
        {"100", R"(<CheckPoints><Point x="-2147483648" y="1" r="3"/></CheckPoints>)", CheckPointX, 0.0f,
         "Point x=&quot;-2147483648&quot;"},
        {"100", R"(<CheckPoints><Point x="1" y="1" r="2147483647"/></CheckPoints>)", CheckPointRadius, 400.0f,
         "Point r=&quot;2147483647&quot;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timer) + " " + c.extra);
        const std::string added = Load({"0B", "e0"}, ReceiverXml(kRightOfTheSource, c.timer), c.extra);
        ASSERT_EQ(field->receivers.size(), 1u);
        float got = 0;
        switch (c.value) {
        case Time: got = field->receivers[0].time; break;
        case Reach: got = float(At(1, 1).bonusValue); break;
        case DebrisLimit: got = float(field->debrisLimit[0]); break;
        case CheckPointX: got = float(field->checkPoints.at(0).x); break;
        case CheckPointRadius: got = float(field->checkPoints.at(0).r); break;
        }
        EXPECT_FLOAT_EQ(got, c.expected);
        if (*c.logged)
            EXPECT_TRUE(LoggedTogether(added, {"level.xml, уровень Test", c.logged})) << added;
        else
            EXPECT_EQ(added.find("вне"), std::string::npos) << added;
        field.reset();
    }
}

TEST_F(OutOfRangeNumbers, ListsPastWhatTheFieldCanUseAreCutWithALine)
{
    // 100,000 bonus values for one bonus square, 40,001 checkpoints and
    // 1,200 flags.
    std::string values = "<BonusInfo><Bonus r=\"4\"/>";
    for (int i = 1; i < 100000; ++i)
        values += "<Bonus r=\"3\"/>";
    std::string points = "<CheckPoints>";
    for (int i = 0; i < 40001; ++i)
        points += "<Point x=\"1\" y=\"1\" r=\"3\"/>";
    std::string flags = "<Ryushki>";
    for (int i = 0; i < 1200; ++i)
        flags += "<FlagImage name=\"f\" steps=\"4\" freq=\"2\"><Texture name=\"#Wonder1\"/>"
                 "<Position x=\"10\" y=\"10\"/></FlagImage>";
    const std::string log =
        Load({"0B", "e0"}, ReceiverXml(kRightOfTheSource, "100"), values + "</BonusInfo>" + points + "</CheckPoints>" + flags + "</Ryushki>");
    EXPECT_EQ(At(1, 1).bonusValue, 4);
    EXPECT_EQ(field->checkPoints.size(), 40000u);
    EXPECT_EQ(field->decorations.size(), 1000u);
    EXPECT_TRUE(LoggedTogether(log, {"level.xml, уровень Test", "BonusInfo: больше 40000 значений"})) << log;
    EXPECT_TRUE(LoggedTogether(log, {"level.xml, уровень Test", "больше 1000 украшений, 200 не читаются"})) << log;
    EXPECT_TRUE(LoggedTogether(log, {"level.xml, уровень Test", "CheckPoints: больше 40000 точек"})) << log;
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
        const std::string added = Load({"00", "e0"}, ReceiverXml(c.rect, "100"));
        EXPECT_TRUE(field->receivers.empty());
        EXPECT_TRUE(LoggedTogether(added, {"level.xml, уровень Test", c.logged})) << added;
        field.reset();
    }
}

// The score of a player at the top of the range takes a won level's bonus
// and every chain without wrapping round; so does the restart count.
TEST_F(OutOfRangeNumbers, ScoresAndCountsAtTheEndOfTheRangeStayThere)
{
    LevelSpec plan;
    plan.lines = {"00", "e0"};
    plan.receiver = ReceiverXml(kRightOfTheSource, "600");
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

    // The restart count of a saved state at the end of the range.
    field->statistics["NumRestart"] = "2147483647";
    field->AcceptMessage(Message("RestartLevel"));
    EXPECT_EQ(field->statistics["NumRestart"], "2147483647");
}

}  // namespace
