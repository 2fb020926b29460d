// Numbers of the field's files: what has a meaning is played as it
// stands, with a line when it is unusual; what has none (no number, not a
// number, infinite, negative where the arithmetic breaks, past the int
// range) is refused or held, with a line. Each line names the file and the
// value. Sums that grow in play stay in the int range.
#include <tinyxml.h>

#include <climits>
#include <cmath>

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

// A receiver of one square's rectangle and the Timer element given.
std::string ReceiverWithTimer(const std::string& rect, const std::string& timer)
{
    return "<Rect " + rect + "/><UV u=\"0\" v=\"0\"/><Map><Line>F</Line></Map>" + timer;
}

// A receiver of one square's rectangle and a timer, as the sample levels
// give them.
std::string ReceiverXml(const std::string& rect, const std::string& initTime)
{
    return ReceiverWithTimer(rect, "<Timer initTime=\"" + initTime + "\"/>");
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

    // Starts the level "Test" of these rows and receiver and puts it in play.
    void Play(const std::vector<std::string>& lines, const std::string& receiver)
    {
        LevelSpec plan;
        plan.lines = lines;
        plan.receiver = receiver;
        Start(plan);
        field->playStarted = true;
    }
};

// FieldSettings.xml and GamePanel.xml, read from documents named as the
// game names them.
TEST_F(OutOfRangeNumbers, ConfigurationNumbersWithAMeaningAreKeptTheRestRefusedEachWithALine)
{
    enum Value { TimeScale, MinLevel, PanelX, PanelY };
    enum Line { None, Unusual, Refused };
    struct Case {
        const char* file;
        const char* xml;
        Value value;
        float expected;
        Line line;
        const char* logged;  // the value as the line names it
    } cases[] = {
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="2.5"/></F>)", TimeScale, 2.5f, None, ""},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="0.05"/></F>)", TimeScale, 0.05f, None, ""},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="50"/></F>)", TimeScale, 50.0f, None, ""},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="0"/></F>)", TimeScale, 0.0f, Unusual,
         "EnergyTimeScale value=&quot;0&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="3e38"/></F>)", TimeScale, 3e38f, Unusual,
         "EnergyTimeScale value=&quot;3e38&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="inf"/></F>)", TimeScale, 1.0f, Refused,
         "EnergyTimeScale value=&quot;inf&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="1e39"/></F>)", TimeScale, 1.0f, Refused,
         "EnergyTimeScale value=&quot;1e39&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="-2"/></F>)", TimeScale, 1.0f, Refused,
         "EnergyTimeScale value=&quot;-2&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyTimeScale value="fast"/></F>)", TimeScale, 1.0f, Refused,
         "EnergyTimeScale value=&quot;fast&quot; не число"},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="500"/></F>)", MinLevel, 500.0f, None, ""},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="2000"/></F>)", MinLevel, 2000.0f, Unusual,
         "EnergyMinLevel value=&quot;2000&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="-1e30"/></F>)", MinLevel, -1e30f, Unusual,
         "EnergyMinLevel value=&quot;-1e30&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="nan"/></F>)", MinLevel, 10.0f, Refused,
         "EnergyMinLevel value=&quot;nan&quot;"},
        {"FieldSettings.xml", R"(<F><EnergyMinLevel value="-inf"/></F>)", MinLevel, 10.0f, Refused,
         "EnergyMinLevel value=&quot;-inf&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="546" y="42"/></Bonus></Bonuses></P>)", PanelX, 546.0f,
         None, ""},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="900" y="42"/></Bonus></Bonuses></P>)", PanelX, 900.0f,
         Unusual, "Position x=&quot;900&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="-2147483648" y="42"/></Bonus></Bonuses></P>)", PanelX,
         -2147483648.0f, Unusual, "Position x=&quot;-2147483648&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="2147483648" y="42"/></Bonus></Bonuses></P>)", PanelX,
         2147483647.0f, Refused, "Position x=&quot;2147483648&quot;"},
        {"GamePanel.xml", R"(<P><Bonuses><Bonus><Position x="254" y="-2147483649"/></Bonus></Bonuses></P>)", PanelY,
         -2147483648.0f, Refused, "Position y=&quot;-2147483649&quot;"},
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
        if (c.line == None)
            EXPECT_EQ(added.find(c.file), std::string::npos) << added;
        else
            EXPECT_TRUE(LoggedTogether(added, {std::string(c.file) + ": ", c.logged,
                                               c.line == Unusual ? "взято как есть" : c.logged}))
                << added;
    }
}

// A receiver's Timer, a bonus square's reach, a column's debris limit and a
// checkpoint, read with the level.
TEST_F(OutOfRangeNumbers, LevelNumbersWithAMeaningAreKeptTheRestRefusedEachWithALine)
{
    enum Value { Time, Reach, DebrisLimit, CheckPointX, CheckPointRadius };
    enum Line { None, Unusual, Refused };
    const std::string timer100 = R"(<Timer initTime="100"/>)";
    struct Case {
        std::string timer;  // the receiver's Timer element
        const char* extra;  // further children of the level
        Value value;
        double expected;
        Line line;
        const char* logged;
    } cases[] = {
        {R"(<Timer initTime="775"/>)", "", Time, 775, None, ""},
        {R"(<Timer initTime="5000"/>)", "", Time, 5000, Unusual, "Timer initTime=&quot;5000&quot;"},
        {R"(<Timer initTime="0.5"/>)", "", Time, 0.5, Unusual, "Timer initTime=&quot;0.5&quot;"},
        {R"(<Timer initTime="3e38"/>)", "", Time, 3e38f, Unusual, "Timer initTime=&quot;3e38&quot;"},
        {R"(<Timer initTime="inf"/>)", "", Time, 300, Refused, "Timer initTime=&quot;inf&quot;"},
        {R"(<Timer initTime="0"/>)", "", Time, 300, Refused, "Timer initTime=&quot;0&quot;"},
        {R"(<Timer initTime="1e-50"/>)", "", Time, 300, Refused, "Timer initTime=&quot;1e-50&quot;"},
        {R"(<Timer initTime="-40"/>)", "", Time, 300, Refused, "Timer initTime=&quot;-40&quot;"},
        {R"(<Timer initTime="nan"/>)", "", Time, 300, Refused, "Timer initTime=&quot;nan&quot;"},
        {R"(<Timer initTime="soon"/>)", "", Time, 300, Refused, "Timer initTime=&quot;soon&quot;"},
        {"<Timer/>", "", Time, 300, Refused, "Timer без initTime, взято 300"},
        {"", "", Time, 300, Refused, "у приёмника нет Timer, взято 300"},
        {timer100, R"(<BonusInfo><Bonus r="5"/></BonusInfo>)", Reach, 5, None, ""},
        {timer100, R"(<BonusInfo><Bonus r="300"/></BonusInfo>)", Reach, 300, Unusual, "Bonus r=&quot;300&quot;"},
        {timer100, R"(<BonusInfo><Bonus r="2147483647"/></BonusInfo>)", Reach, 2147483647, Unusual,
         "Bonus r=&quot;2147483647&quot;"},
        {timer100, R"(<BonusInfo><Bonus r="-2147483648"/></BonusInfo>)", Reach, -2147483648.0, Unusual,
         "Bonus r=&quot;-2147483648&quot;"},
        {timer100, R"(<BonusInfo><Bonus r="2147483648"/></BonusInfo>)", Reach, 2147483647, Refused,
         "Bonus r=&quot;2147483648&quot;"},
        {timer100, R"(<BonusInfo><Bonus r="far"/></BonusInfo>)", Reach, 3, Refused, "Bonus r=&quot;far&quot;"},
        {timer100, R"(<Musor><Column max="2147483647"/></Musor>)", DebrisLimit, 2147483647, Unusual,
         "Column max=&quot;2147483647&quot;"},
        {timer100, R"(<Musor><Column max="-1"/></Musor>)", DebrisLimit, -1, Unusual, "Column max=&quot;-1&quot;"},
        {timer100, R"(<CheckPoints><Point x="-2147483648" y="1" r="3"/></CheckPoints>)", CheckPointX,
         -2147483648.0, Unusual, "Point x=&quot;-2147483648&quot;"},
        {timer100, R"(<CheckPoints><Point x="1" y="1" r="2147483647"/></CheckPoints>)", CheckPointRadius,
         2147483647, Unusual, "Point r=&quot;2147483647&quot;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer + " " + c.extra);
        const std::string added = Load({"0B", "e0"}, ReceiverWithTimer(kRightOfTheSource, c.timer), c.extra);
        ASSERT_EQ(field->receivers.size(), 1u);
        double got = 0;
        switch (c.value) {
        case Time: got = field->receivers[0].time; break;
        case Reach: got = At(1, 1).bonusValue; break;
        case DebrisLimit: got = field->debrisLimit[0]; break;
        case CheckPointX: got = field->checkPoints.at(0).x; break;
        case CheckPointRadius: got = field->checkPoints.at(0).r; break;
        }
        EXPECT_DOUBLE_EQ(got, c.expected);
        if (c.line == None)
            EXPECT_EQ(added.find("level.xml"), std::string::npos) << added;
        else
            EXPECT_TRUE(LoggedTogether(added, {"level.xml, уровень Test", c.logged,
                                               c.line == Unusual ? "взято как есть" : c.logged}))
                << added;
        field.reset();
    }
}

// Bonus values that no bonus square can take and decorations past what a
// frame updates and draws are cut, with a line; every checkpoint stays,
// since the editor writes them back.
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
    EXPECT_EQ(field->checkPoints.size(), 40001u);
    EXPECT_EQ(field->decorations.size(), 1000u);
    EXPECT_TRUE(LoggedTogether(log, {"level.xml, уровень Test", "BonusInfo: больше 40000 значений"})) << log;
    EXPECT_TRUE(LoggedTogether(log, {"level.xml, уровень Test", "больше 1000 украшений, 200 не читаются"})) << log;
    EXPECT_EQ(log.find("CheckPoints"), std::string::npos) << log;
}

// A receiver past the field's 200 x 200 squares is left out; one on no
// square of the level is kept, with a line: its clock runs, though energy
// never reaches it.
TEST_F(OutOfRangeNumbers, AReceiverOffTheGridIsLeftOutAndOneOnNoSquareIsKeptWithALine)
{
    struct Case {
        const char* rect;
        size_t kept;
        const char* logged;
    } cases[] = {
        {R"(x="50" y="50" width="2" height="2")", 1, "приёмник (50, 50, 2, 2) не накрывает ни одной клетки поля"},
        {R"(x="2147483647" y="0" width="1" height="1")", 0, "приёмник (2147483647, 0, 1, 1) вне поля"},
        {R"(x="0" y="2147483647" width="5" height="5")", 0, "приёмник (0, 2147483647, 5, 5) вне поля"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        const std::string added = Load({"00", "e0"}, ReceiverXml(c.rect, "100"));
        EXPECT_EQ(field->receivers.size(), c.kept);
        EXPECT_TRUE(LoggedTogether(added, {"level.xml, уровень Test", c.logged})) << added;
        field.reset();
    }
}

// The level on no square is played: the clock runs out and the level is
// lost, as any level whose energy never reaches its receiver.
TEST_F(OutOfRangeNumbers, AReceiverOnNoSquareRunsItsClockToTheEnd)
{
    Play({"00", "e0"}, ReceiverXml(R"(x="50" y="50" width="2" height="2")", "1"));
    ASSERT_EQ(field->receivers.size(), 1u);
    Run(1.5f);
    EXPECT_TRUE(field->levelLost);
}

// The energy as FieldSettings.xml sets it: a cell grows by itself up to the
// minimum level, then feeds its neighbours at the time scale.
TEST_F(OutOfRangeNumbers, EnergySettingsOutsideTheShippedOnesArePlayedAsRead)
{
    const auto startWith = [this](const std::string& settings) {
        Write("FieldSettings.xml", "<Settings>" + settings + "</Settings>");
        Play({"000", "e00"}, ReceiverXml(R"(x="2" y="1" width="1" height="1")", "100"));
        At(field->energySourceColumn, field->energySourceRow).earthLevel = 0;
        field->ResetEnergy(true);
    };

    // A minimum of 2000: cells hold at most 1000, so energy never spreads.
    startWith(R"(<EnergyMinLevel value="2000"/>)");
    field->SpawnEnergyCell(15, 5, 5);
    for (int i = 0; i < 600; ++i)
        field->UpdateEnergy(0.1f);
    EXPECT_EQ(field->energyLiveCount, 1);
    EXPECT_FLOAT_EQ(field->energyCells[0].value, 1000.0f);

    // A minimum of 500: the cell grows alone for 500 / 32 s, then spreads.
    startWith(R"(<EnergyMinLevel value="500"/>)");
    field->SpawnEnergyCell(15, 5, 5);
    for (int i = 0; i < 155; ++i)
        field->UpdateEnergy(0.1f);
    EXPECT_EQ(field->energyLiveCount, 1) << "up to 497.8 it only grew, to 501";
    field->UpdateEnergy(0.1f);
    EXPECT_EQ(field->energyLiveCount, 5) << "above 500 it spreads to its four neighbours";

    // The time scale: a cell of 300 feeds a neighbour of flow factor 1 by
    // dt x scale x 300 in a step, at most up to 1000. A minimum below 0
    // keeps the neighbour from growing by itself.
    const struct {
        const char* scale;
        float fed;
    } scales[] = {{"0.05", 0.15f}, {"50", 150.0f}, {"0", 0.0f}, {"1e30", 1000.0f}};
    for (const auto& s : scales) {
        SCOPED_TRACE(s.scale);
        startWith(std::string("<EnergyTimeScale value=\"") + s.scale + "\"/><EnergyMinLevel value=\"-1\"/>");
        field->SpawnEnergyCell(15, 5, 300);
        field->SpawnEnergyCell(16, 5, 0);
        field->EnergyAt(16, 5)->size = 1.0f;
        field->UpdateEnergy(0.01f);
        EXPECT_NEAR(field->EnergyAt(16, 5)->value, s.fed, s.fed * 1e-5f);
    }
}

// A Timer without its time used to give a countdown of 0: the level was
// lost as it started. It plays the editor's 300 s.
TEST_F(OutOfRangeNumbers, AReceiverWithoutATimeIsPlayedForTheEditorsDefault)
{
    for (const char* timer : {"<Timer/>", ""}) {
        SCOPED_TRACE(timer);
        Play({"000", "e00"}, ReceiverWithTimer(R"(x="2" y="1" width="1" height="1")", timer));
        Run(2.0f);
        EXPECT_FALSE(field->levelLost);
        EXPECT_NEAR(field->receivers[0].countdown, 298.0f, 0.1f);
        field.reset();
    }
}

// A time past what an int holds is kept whole: the editor shows and writes
// it without leaving the 64-bit range.
TEST_F(OutOfRangeNumbers, AReceiverTimePastTheIntRangeIsPlayedShownAndWrittenWhole)
{
    Play({"000", "e00"}, ReceiverXml(R"(x="2" y="1" width="1" height="1")", "10000000000"));
    EXPECT_FLOAT_EQ(field->receivers[0].time, 1e10f);
    Run(1.0f);
    EXPECT_FALSE(field->levelLost);
    field->editorReceiverTime = field->receivers[0].time;
    field->DrawEditorTimeBar();
    EXPECT_EQ(GameField::EditorTimeText(field->editorReceiverTime), "166666666:40");
    field->SaveLevel("Test");
    TiXmlDocument written;
    ASSERT_TRUE(written.LoadFile((folder_ + "/level.xml").c_str()));
    const TiXmlElement* timer = TiXmlHandle(written.RootElement())
                                    .FirstChild("Level")
                                    .FirstChild("EnergyReceivers")
                                    .FirstChild("EnergyReceiver")
                                    .FirstChild("Timer")
                                    .ToElement();
    ASSERT_NE(timer, nullptr);
    EXPECT_STREQ(timer->Attribute("initTime"), "10000000000");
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
