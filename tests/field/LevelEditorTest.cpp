// The level editor in the field: the writer held against the reader, the
// tools pressed on a small field, the test play and the return from it,
// and the level logs read back into front times.
#include <algorithm>
#include <climits>
#include <sstream>

#include <tinyxml.h>

#include "FieldFixture.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "field/rules/EditorWidgets.h"
#include "field/rules/MiniSlider.h"
#include "field/view/EndScene.h"
#include "field/view/Ryushka.h"
#include "foundation/Log.h"
#include "platform/FileChoice.h"
#include "widgets/ListBox.h"
#include "widgets/ListTypes.h"

namespace {

using namespace field_test;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelEditor : public FieldFixture {
protected:
    void TearDown() override
    {
        input.rightButton = false;
        FieldFixture::TearDown();
    }

    // An empty editor field on a level file holding these levels.
    void OpenEditor(const std::vector<LevelSpec>& levels = {})
    {
        Build(levels);
        field->LoadLevelForEdit("");
        field->cameraX = field->cameraY = 0;
        // Pictures the fixture does not make are not what these tests watch.
        boxes.clear();
    }

    void Press(const Point& p, bool right = false)
    {
        input.rightButton = right;
        field->MouseDown(p);
        field->MouseUp(p);
        input.rightButton = false;
    }
    void PressSquare(int column, int row, bool right = false) { Press(ScreenPoint(column, row), right); }

    // The level "L" of the level-log tests in the editor, with a Log folder.
    void OpenLevelWithLogFolder()
    {
        LevelSpec plan;
        plan.name = "L";
        plan.lines = {"00", "e0"};
        OpenEditor({plan});
        field->LoadLevel("L");
        std::filesystem::create_directory(folder_ + "/Log");
    }
    void ChooseTool(int tool) { Press(Point(tool * 44 + 22, 22)); }

    // The level's content as one text: squares, source, receivers, bonus
    // values, debris limits, checkpoints and arrow places.
    std::string Describe()
    {
        std::ostringstream o;
        std::vector<const Square*> list;
        int maxColumn = 0, maxRow = 0;
        for (const Square& s : field->squares) {
            list.push_back(&s);
            maxColumn = std::max(maxColumn, s.column);
            maxRow = std::max(maxRow, s.row);
        }
        std::sort(list.begin(), list.end(), [](const Square* a, const Square* b) {
            return a->column != b->column ? a->column < b->column : a->row < b->row;
        });
        for (const Square* s : list)
            o << s->column << ',' << s->row << ':' << s->earthLevel << s->ice << int(s->stone)
              << int(s->startsWithDebris) << int(s->fixed) << '/' << s->bonusKind << '/' << s->bonusValue << ' ';
        o << "\nsource " << field->energySourceColumn << ',' << field->energySourceRow << "\n";
        for (const EnergyReceiver& r : field->receivers) {
            o << "receiver " << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height << " t" << int(r.time)
              << " s" << r.cameraSens << " map";
            for (int i = 0; i < 25; ++i)
                o << ' ' << int(r.map[i]);
            o << "\n";
        }
        o << "debris";
        for (int c = 0; c <= maxColumn; ++c)
            o << ' ' << field->debrisLimit[c];
        o << "\ncheckpoints";
        for (const CheckPoint& p : field->checkPoints)
            o << ' ' << p.x << ',' << p.y << ',' << p.r;
        o << "\narrows";
        for (int c = 0; c <= maxColumn; ++c)
            for (int r = 0; r <= maxRow; ++r)
                if (field->arrowGrid[size_t(GameField::GridIndex(c, r))] && !field->HasSquare(c, r))
                    o << ' ' << c << ',' << r;
        return o.str();
    }

    std::vector<std::string> FileLevelNames()
    {
        TiXmlDocument doc;
        doc.LoadFile((folder_ + "/level.xml").c_str());
        std::vector<std::string> names;
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("Level"); e;
             e = e->NextSiblingElement("Level"))
            names.push_back(e->Attribute("name"));
        return names;
    }

    std::string SavedLevel(const std::string& name)
    {
        TiXmlDocument doc;
        doc.LoadFile((folder_ + "/level.xml").c_str());
        const TiXmlElement* e = GameField::FindLevelElement(doc, name);
        if (!e)
            return "";
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        e->Accept(&printer);
        return printer.Str();
    }
};

TEST_F(LevelEditor, EverySampleLevelReadsBackAsItWasWritten)
{
    Write("level.xml", ReadAll(std::string(QV_SOURCE_DIR) + "/data/level.xml"));
    field = std::make_unique<GameField>("GameField", nullptr);
    const std::vector<std::string> names = field->LevelNames();
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        field->squareGrid.fill(&field->sentinel);
        field->arrowGrid.fill(0);
        ASSERT_TRUE(field->LoadLevel(name)) << name;
        const std::string before = Describe();
        ASSERT_TRUE(field->SaveLevel(name)) << name;
        field->squareGrid.fill(&field->sentinel);
        field->arrowGrid.fill(0);
        ASSERT_TRUE(field->LoadLevel(name)) << name;
        EXPECT_EQ(Describe(), before) << name;
    }
    EXPECT_EQ(FileLevelNames(), names) << "levels replaced in place keep the file's order";
}

TEST_F(LevelEditor, SavedLevelIsTrimmedSortedInAndWholeSecondsAreWritten)
{
    LevelSpec ten, seven;
    ten.name = "10";
    ten.lines = {"0"};
    seven.name = "7";
    seven.lines = {"0"};
    OpenEditor({ten, seven});
    ChooseTool(0);
    PressSquare(1, 1);
    PressSquare(2, 1);
    ChooseTool(5);
    PressSquare(1, 0);
    EnergyReceiver r;
    r.x = 2;
    r.y = 0;
    r.width = r.height = 1;
    r.time = 12.7f;
    r.Map(0, 0) = 10;
    field->receivers.push_back(std::move(r));
    ASSERT_TRUE(field->SaveLevel("5"));
    EXPECT_EQ(FileLevelNames(), (std::vector<std::string>{"10", "5", "7"}));
    const std::string saved = SavedLevel("5");
    EXPECT_NE(saved.find("<Line>.00</Line><Line>.e.</Line><RecArrowSquares />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Timer initTime=\"12\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Map><Line>A</Line></Map>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Musor><Column max=\"0\" /><Column max=\"0\" /><Column max=\"0\" /></Musor>"),
              std::string::npos)
        << saved;
    EXPECT_EQ(field->width, 200);
    EXPECT_EQ(field->height, 200);
}

TEST_F(LevelEditor, AnUnreadableLevelFileIsNeverWrittenOver)
{
    for (const char* damaged : {"<Levels><Level name=\"1\"><Line>0</Line>", "\x01\x02 not xml"}) {
        OpenEditor();
        Write("level.xml", damaged);
        boxes.clear();
        EXPECT_FALSE(field->SaveLevel("level_11"));
        EXPECT_FALSE(field->DeleteLevel("1"));
        EXPECT_EQ(ReadAll(folder_ + "/level.xml"), damaged);
        EXPECT_FALSE(boxes.empty());
        field.reset();
    }
}

TEST_F(LevelEditor, DeletingRemovesOneLevelAndAnUnknownNameChangesNothing)
{
    LevelSpec a, b;
    a.name = "A";
    a.lines = {"0"};
    b.name = "B";
    b.lines = {"00"};
    OpenEditor({a, b});
    const std::string before = ReadAll(folder_ + "/level.xml");
    EXPECT_FALSE(field->DeleteLevel("C"));
    EXPECT_EQ(ReadAll(folder_ + "/level.xml"), before);
    EXPECT_TRUE(field->DeleteLevel("A"));
    EXPECT_EQ(FileLevelNames(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(field->LevelNames(), (std::vector<std::string>{"B"}));
}

TEST_F(LevelEditor, ToolsPaintTheSquares)
{
    // One row per action on a fresh editor field prepared by `lay`: the tool,
    // the square pressed, and the square (1, 1) afterwards as earth, ice,
    // stone, debris, fixed / bonus kind / bonus value ("-" for no square).
    struct Case {
        const char* what;
        int lay;  // 0 nothing, 1 a plain square, 2 a bonus square of kind 4 value 5, 3 iced earth 2
        int tool;
        bool right;
        const char* expected;
    } cases[] = {
        {"paint level 2 wall", 0, 2, false, "20000/-1/3"},
        {"paint over a bonus leaves it", 2, 1, false, "00001/4/5"},
        {"erase", 1, 4, false, "-"},
        {"ice on a plain square", 1, 14, false, "01000/-1/3"},
        {"ice never on a bonus", 2, 14, false, "00001/4/5"},
        {"stone on a plain square", 1, 15, false, "10100/-1/3"},
        {"stone over a bonus is a new fixed square", 2, 15, false, "00101/-1/3"},
        {"debris square", 0, 16, false, "00010/-1/3"},
        {"right press takes the ice first", 3, 1, true, "20000/-1/3"},
        {"right press lowers the earth", 1, 1, true, "-"},
        {"right press takes the bonus", 2, 1, true, "00000/-1/5"},
        {"a bonus picked up and released in place stays", 2, 13, false, "00001/4/5"},
    };
    for (const Case& c : cases) {
        OpenEditor();
        if (c.lay) {
            ChooseTool(c.lay == 3 ? 2 : 0);
            PressSquare(1, 1);
        }
        if (c.lay == 2) {
            Square& s = At(1, 1);
            s.fixed = 1;
            s.bonusKind = 4;
            s.bonusValue = 5;
        }
        if (c.lay == 3) {
            ChooseTool(14);
            PressSquare(1, 1);
        }
        ChooseTool(c.tool);
        PressSquare(1, 1, c.right);
        std::string got = "-";
        if (field->HasSquare(1, 1)) {
            const Square& s = At(1, 1);
            std::ostringstream o;
            o << s.earthLevel << s.ice << int(s.stone) << int(s.startsWithDebris) << int(s.fixed) << '/'
              << s.bonusKind << '/' << s.bonusValue;
            got = o.str();
        }
        EXPECT_EQ(got, c.expected) << c.what;
        field.reset();
    }
}

TEST_F(LevelEditor, DragPaintsAndPlacesSourceDebrisLimitsAndBonusReach)
{
    OpenEditor();
    ChooseTool(0);
    input.rightButton = false;
    field->MouseDown(ScreenPoint(1, 1));
    field->MouseMove(ScreenPoint(2, 1));
    field->MouseMove(ScreenPoint(3, 1));
    field->MouseUp(ScreenPoint(3, 1));
    EXPECT_EQ(field->squares.size(), 3u);

    ChooseTool(5);
    PressSquare(2, 1);
    EXPECT_EQ(field->energySourceColumn, 2);
    EXPECT_EQ(field->energySourceRow, 1);
    EXPECT_EQ(field->editorTool, 0) << "the source tool goes back to painting";

    ChooseTool(16);
    Press(Point(1 * 44 + 30, 50));  // right half of column 1 in the strip above the toolbar
    Press(Point(1 * 44 + 30, 50));
    Press(Point(1 * 44 + 5, 50));
    Press(Point(2 * 44 + 5, 50));
    EXPECT_EQ(field->debrisLimit[1], 1);
    EXPECT_EQ(field->debrisLimit[2], 0) << "a limit never falls below 0";

    // Bonus palette: x 336 + 96, y 64 + 96 chooses kind 1 + 4 = 5, value 2.
    ChooseTool(12);
    Press(Point(336 + 100, 64 + 100));
    EXPECT_EQ(field->chosenBonusKind, 5);
    PressSquare(1, 1);
    EXPECT_EQ(At(1, 1).bonusKind, 5);
    EXPECT_EQ(At(1, 1).bonusValue, 2);
    EXPECT_EQ(field->editorTool, 13);
    // Picked up and dropped three squares away.
    field->MouseDown(ScreenPoint(1, 1));
    field->MouseUp(ScreenPoint(4, 3));
    EXPECT_EQ(At(1, 1).bonusKind, -1);
    EXPECT_EQ(At(4, 3).bonusKind, 5);
    EXPECT_EQ(At(4, 3).bonusValue, 2);
    // Clicked, it is remembered; a press elsewhere gives it a reach, and so
    // does a drag.
    PressSquare(4, 3);
    PressSquare(7, 4);
    EXPECT_EQ(At(4, 3).bonusValue, 3);
    field->MouseDown(ScreenPoint(8, 3));
    field->MouseMove(ScreenPoint(6, 3));
    field->MouseUp(ScreenPoint(6, 3));
    EXPECT_EQ(At(4, 3).bonusValue, 2);
    EXPECT_EQ(field->chosenBonusValue, 2);

    ChooseTool(6);
    PressSquare(5, 5);
    ASSERT_EQ(field->checkPoints.size(), 1u);
    EXPECT_EQ(field->checkPoints[0].r, 3);
    PressSquare(6, 6);
    EXPECT_EQ(field->checkPoints.size(), 1u) << "a press inside the circle selects it";
    PressSquare(5, 5, true);
    EXPECT_TRUE(field->checkPoints.empty());

    ChooseTool(17);
    PressSquare(9, 9);
    EXPECT_EQ(field->arrowGrid[size_t(GameField::GridIndex(9, 9))], 1);
    PressSquare(9, 9, true);
    EXPECT_EQ(field->arrowGrid[size_t(GameField::GridIndex(9, 9))], 0);
}

// The bonus palette is drawn as two columns of four cells from (336, 64):
// a press on a cell chooses its kind, a press beside the drawn cells none.
TEST_F(LevelEditor, TheBonusPaletteAnswersOnlyOnItsDrawnCells)
{
    OpenEditor();
    const struct {
        int x, y, kind;
    } cases[] = {{336, 64, 0}, {430, 427, 3}, {432, 64, 4}, {527, 427, 7},
                 {528, 64, -1}, {600, 300, -1}, {335, 200, -1}, {400, 428, -1}};
    for (const auto& c : cases) {
        ChooseTool(12);
        Press(Point(c.x, c.y));
        EXPECT_EQ(field->chosenBonusKind, c.kind) << c.x << ", " << c.y;
        EXPECT_EQ(field->editorTool, 12);
    }
    EXPECT_TRUE(field->squares.empty()) << "choosing places nothing";
}

TEST_F(LevelEditor, ReceiversArePlacedResizedMovedAndTheirSidesToggled)
{
    OpenEditor();
    ChooseTool(7);
    field->chosenReceiverKind = 3;
    PressSquare(4, 4);
    ASSERT_EQ(field->receivers.size(), 1u);
    const EnergyReceiver& r = field->receivers[0];
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.u, 3);
    EXPECT_EQ(r.v, 3);
    EXPECT_EQ(r.Map(0, 0), 7);
    EXPECT_EQ(field->chosenReceiverKind, -1);
    // Near the left edge of the left column: bit 1.
    Press(Point(4 * 44 + 3, 5 * 44 + 22 + 44));
    EXPECT_EQ(field->receivers[0].Map(0, 1), 6);
    // A drag from the right column widens it; one from the middle moves it.
    field->MouseDown(ScreenPoint(6, 5));
    field->MouseMove(ScreenPoint(7, 5));
    field->MouseUp(ScreenPoint(7, 5));
    EXPECT_EQ(field->receivers[0].width, 4);
    field->MouseDown(ScreenPoint(5, 5));
    field->MouseMove(ScreenPoint(5, 7));
    field->MouseUp(ScreenPoint(5, 7));
    EXPECT_EQ(field->receivers[0].y, 6);
    PressSquare(5, 7, true);
    EXPECT_TRUE(field->receivers.empty());
}

TEST_F(LevelEditor, ReceiverTimeBarAndEnterTrim)
{
    OpenEditor();
    ChooseTool(0);
    PressSquare(5, 4);
    PressSquare(6, 7);
    EnergyReceiver r;
    r.width = r.height = 1;
    field->receivers.push_back(std::move(r));
    Press(Point(770, 310));
    EXPECT_FLOAT_EQ(field->editorReceiverTime, 450.0f);
    EXPECT_FLOAT_EQ(field->receivers[0].time, 450.0f);

    field->AcceptMessage(Message("KeyPress", "13"));  // CheatMode off: nothing
    EXPECT_TRUE(field->HasSquare(5, 4));
    gameInfo.settings.setBool("CheatMode", true);
    field->AcceptMessage(Message("KeyPress", "13"));
    gameInfo.settings.setBool("CheatMode", false);
    EXPECT_TRUE(field->HasSquare(1, 1));
    EXPECT_TRUE(field->HasSquare(2, 4));
    EXPECT_FALSE(field->HasSquare(5, 4));
    EXPECT_EQ(field->squares.size(), 2u);
}

TEST_F(LevelEditor, TestPlayNeedsOneReceiverAndComesBackToTheEditedSquares)
{
    OpenEditor();
    gameInfo.settings.setBool("CheatMode", true);
    ChooseTool(1);
    for (int c = 1; c <= 4; ++c)
        PressSquare(c, 1);
    const std::string edited = Describe();

    field->AcceptMessage(Message("KeyPress", "114"));
    EXPECT_TRUE(field->editorMode);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(LogText().find("нет приёмника"), std::string::npos);

    ChooseTool(7);
    for (int k : {0, 1}) {
        field->chosenReceiverKind = 0;
        PressSquare(3 + 4 * k, 3);
    }
    field->AcceptMessage(Message("KeyPress", "114"));
    EXPECT_TRUE(field->editorMode);
    EXPECT_EQ(boxes.size(), 2u);
    PressSquare(7, 3, true);
    ASSERT_EQ(field->receivers.size(), 1u);

    field->AcceptMessage(Message("KeyPress", "114"));
    EXPECT_FALSE(field->editorMode);
    EXPECT_TRUE(field->testPlay);
    EXPECT_EQ(field->width, 6);
    EXPECT_EQ(field->height, 3);
    field->At(2, 1)->earthLevel = 0;  // play changes the squares

    field->AcceptMessage(Message("KeyPress", "99"));
    gameInfo.settings.setBool("CheatMode", false);
    EXPECT_TRUE(field->editorMode);
    EXPECT_FALSE(field->testPlay);
    EXPECT_EQ(field->width, 200);
    EXPECT_EQ(Describe().substr(0, edited.find('\n')), edited.substr(0, edited.find('\n')));
}

TEST(LevelLogs, HexToIntReadsUpperCaseDigitsOnly)
{
    const std::pair<const char*, int> cases[] = {{"00FF", 255}, {"00ff", 0}, {"000A", 10}, {"0010", 16},
                                                 {"", 0},       {"FFFF", 65535}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(HexToInt(text), value) << text;
}

TEST_F(LevelEditor, LevelLogsAverageFrontTimesAndSkipForeignAndBrokenLogs)
{
    OpenLevelWithLogFolder();
    // Rows from the bottom, four hexadecimal digits per column.
    Write("Log/a.xml", "<Logs><Level name=\"L\"><Line>000A0000</Line><Line>00000001</Line></Level></Logs>");
    Write("Log/b.xml", "<Logs><Level name=\"L\"><Line>001E0000</Line></Level></Logs>");
    Write("Log/c.xml", "<Logs><Level name=\"Other\"><Line>00FF</Line></Level></Logs>");
    Write("Log/d.xml", "<Logs><Level name=\"L\"><Line>0000000000FF</Line></Level></Logs>");
    Write("Log/e.XML", "<Logs><Level name=\"L\"><Line>");
    Write("Log/note.txt", "<Logs><Level name=\"L\"><Line>FFFF</Line></Level></Logs>");
    EXPECT_EQ(field->ReadLevelLogs("L"), 2);
    EXPECT_FLOAT_EQ(At(0, 0).logCounter, 20.0f);
    EXPECT_FLOAT_EQ(At(1, 1).logCounter, 0.5f);
    EXPECT_NE(LogText().find("другая раскладка"), std::string::npos);
    EXPECT_NE(LogText().find("e.XML"), std::string::npos);

    // Lines and groups past the 200 x 200 field are no squares.
    std::string far = "<Logs><Level name=\"L\">";
    for (int i = 0; i < 205; ++i)
        far += "<Line>" + std::string(i == 204 ? 820 : 4, '0') + (i == 204 ? "0001" : "") + "</Line>";
    Write("Log/log.xml", far + "</Level></Logs>");
    EXPECT_FALSE(field->ReadLevelLog("L", ""));

    Write("Log/log.xml", "<Logs><Level name=\"L\"><BonusLog><OneBonus bonus=\"2\" x=\"1\" y=\"0\" x2=\"1\" "
                         "y2=\"1\"/><OneBonus bonus=\"1\" x=\"0\" y=\"1\" used=\"0\"/></BonusLog></Level></Logs>");
    field->ReadBonusLog("L", "");
    ASSERT_EQ(field->bonusLog.size(), 2u);
    EXPECT_EQ(field->bonusLog[0].x2, 1);
    EXPECT_EQ(field->bonusLog[0].y2, 1);
    EXPECT_TRUE(field->bonusLog[0].used);
    EXPECT_FALSE(field->bonusLog[1].used);
    EXPECT_TRUE(field->bonusLog[1].taken);
}

// What stands in place of a log or of the log folder and cannot be read is
// named in the log; the logs beside it are still read.
TEST_F(LevelEditor, LogsThatAreFoldersOrLoopsOfLinksAreNamedAndTheRestRead)
{
    OpenLevelWithLogFolder();
    const std::filesystem::path logs = std::filesystem::path(folder_) / "Log";
    std::filesystem::create_directory(logs / "folder.xml");
    std::filesystem::create_symlink("loop.xml", logs / "loop.xml");
    Write("Log/a.xml", "<Logs><Level name=\"L\"><Line>000A0000</Line></Level></Logs>");
    EXPECT_EQ(field->ReadLevelLogs("L"), 1);
    EXPECT_FLOAT_EQ(At(0, 0).logCounter, 10.0f);
    std::string log = LogText();
    EXPECT_NE(log.find("Журнал уровня Log\\folder.xml пропущен: это папка"), std::string::npos) << log;
    EXPECT_NE(log.find("Журнал уровня Log\\loop.xml пропущен: Too many levels of symbolic links"),
              std::string::npos)
        << log;

    // The bonus log's own file a folder, then the whole folder a loop of links.
    std::filesystem::create_directory(logs / "log.xml");
    field->ReadBonusLog("L", "");
    EXPECT_NE(LogText().find("Журнал уровня Log\\log.xml пропущен: это папка"), std::string::npos) << LogText();
    std::filesystem::remove_all(logs);
    std::filesystem::create_symlink("Log", logs);
    EXPECT_EQ(field->ReadLevelLogs("L"), 0);
    EXPECT_NE(LogText().find("Папка журналов Log не читается: Too many levels of symbolic links"), std::string::npos)
        << LogText();
}

}  // namespace

namespace {

TEST(MiniSliders, AngleSnapsNearMultiplesOf45AndScaleSteps)
{
    // A level may hold any angle and scale, and the sliders start from them:
    // far ratios stay at the int's ends.
    const std::pair<float, int> angles[] = {{62 / 360.0f, 62}, {43.5f / 360.0f, 45}, {49.5f / 360.0f, 45},
                                            {0, 0},            {1, 360},              {1e9f, 2147483647},
                                            {-1e9f, INT_MIN}};
    for (const auto& [ratio, degrees] : angles)
        EXPECT_EQ(DecorationAngle(ratio), degrees) << ratio;
    const std::pair<float, float> scales[] = {{0, 0.25f}, {0.15f, 0.5f}, {1.0f, 8.0f}, {0.5f, 3.0f},
                                              {1e9f, 2147483645.0f}};
    for (const auto& [ratio, scale] : scales)
        EXPECT_FLOAT_EQ(DecorationScale(ratio), scale) << ratio;
}

TEST(MiniSliders, PressInsideTheHitAreaDragsTheValueWithinTheBar)
{
    MiniSlider slider(false, 100, 200, 50, 14, 6);
    EXPECT_FALSE(slider.MouseDown(Point(96, 200))) << "more than half a thumb before the start";
    EXPECT_FALSE(slider.MouseDown(Point(120, 208))) << "more than half the thumb's width across";
    EXPECT_TRUE(slider.MouseDown(Point(98, 203)));
    EXPECT_EQ(slider.value, 0);
    slider.MouseMove(Point(125, 260));
    EXPECT_EQ(slider.value, 25);
    EXPECT_FLOAT_EQ(slider.GetRatio(), 0.5f);
    slider.MouseMove(Point(400, 200));
    EXPECT_EQ(slider.value, 50);
    slider.MouseUp();
    slider.MouseMove(Point(110, 200));
    EXPECT_EQ(slider.value, 50);
}


// The editor's layer with the two pickers, made by their type names, and
// the decoration list.
class EditorPickers : public LevelEditor {
protected:
    void SetUp() override
    {
        LevelEditor::SetUp();
        RegisterListTypes();
        RegisterFieldTypes();
        Write("Editor.xml", R"(<Layers><Layer name="EditorReceivers"><Controls>
            <RecSelecter name="RecSelecter"/></Controls></Layer>
            <Layer name="EditorRectPicker"><Controls><TextureRectGetter name="TextureRectGetter"/></Controls></Layer>
            <Layer name="List"><Controls><ListBox name="EditorList" width="110" step="18" numOfItems="8">
            <position x="20" y="100"/><font normal="arial" active="arial"/></ListBox></Controls></Layer></Layers>)");
        GUI.LoadLayers("Editor.xml");
        selector = dynamic_cast<RecSelecter*>(FindEditorWidget("RecSelecter"));
        picker = dynamic_cast<TextureRectGetter*>(FindEditorWidget("TextureRectGetter"));
        list = dynamic_cast<ListBox*>(GUI.getLayer("List")->getWidget("EditorList"));
        ASSERT_NE(selector, nullptr);
        ASSERT_NE(picker, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        platform::SetFileChoiceHook(nullptr);
        field.reset();
        GUI.Clear();
        ListBox::DropSharedGlow();
        LevelEditor::TearDown();
    }

    RecSelecter* selector = nullptr;
    TextureRectGetter* picker = nullptr;
    ListBox* list = nullptr;
};

TEST_F(EditorPickers, TheSelectorChoosesTheReceiverKindAndThePickerItsPictureCell)
{
    OpenEditor();
    ChooseTool(1);
    for (int c = 1; c <= 6; ++c)
        PressSquare(c, 3);
    selector->highlighted = 2;
    ChooseTool(7);
    EXPECT_EQ(selector->highlighted, -1);

    // The four 132-pixel pictures from (270, 235): the second is right of the first.
    selector->MouseMove(Point(270 + 132 + 5, 235 + 5));
    EXPECT_EQ(selector->highlighted, 1);
    selector->MouseMove(Point(200, 200));
    EXPECT_EQ(selector->highlighted, -1);
    selector->MouseMove(Point(270 + 132 + 5, 235 + 5));
    field->AcceptMessage(Message("GetRec"));
    EXPECT_EQ(field->chosenReceiverKind, 1);

    PressSquare(2, 2);
    ASSERT_EQ(field->receivers.size(), 1u);
    const EnergyReceiver& r = field->receivers[0];
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.u, 3);
    EXPECT_EQ(r.v, 0);
    EXPECT_EQ(field->chosenReceiverKind, -1);

    // A press inside it readies the picker on the receivers' picture.
    PressSquare(3, 3);
    ASSERT_NE(picker->texture, nullptr);
    EXPECT_EQ(picker->cellSize, 44);
    // The 256-pixel picture centred on (300, 300): its top-left cell at
    // (172, 427); cell (1, 2) counted from the top, dragged to (2, 3).
    EXPECT_TRUE(picker->MouseDown(Point(172 + 44 + 5, 427 - 88 - 5)));
    picker->MouseMove(Point(172 + 88 + 5, 427 - 132 - 5));
    picker->MouseUp(Point(0, 0));
    EXPECT_EQ(picker->selWidth, 2);
    EXPECT_EQ(picker->selHeight, 2);
    picker->MouseMove(Point(172 + 5, 427 - 5));  // no drag: nothing changes
    EXPECT_EQ(picker->selWidth, 2);
    EXPECT_FALSE(picker->MouseDown(Point(100, 100)));

    picker->AcceptMessage(Message("RectGetterEnd"));
    EXPECT_EQ(r.u, 1);
    EXPECT_EQ(r.v, 2);
    EXPECT_FLOAT_EQ(r.texLeft, 44.0f / 256);
    EXPECT_FLOAT_EQ(r.texTop, 1 - 88.0f / 256);
}

TEST_F(EditorPickers, PickerDragNeverGoesAboveOrLeftOfItsStart)
{
    OpenEditor();
    picker->AcceptMessage(Message("SetTexture", "#Receivers_1"));
    picker->AcceptMessage(Message("SetSqSize", 44));
    ASSERT_TRUE(picker->MouseDown(Point(172 + 88 + 5, 427 - 88 - 5)));
    picker->MouseMove(Point(172 + 5, 427 - 5));
    EXPECT_EQ(picker->selColumn, 2);
    EXPECT_EQ(picker->selRow, 2);
    EXPECT_EQ(picker->selWidth, 1);
    EXPECT_EQ(picker->selHeight, 1);
    // Without a field to answer, the end goes nowhere.
    picker->AcceptMessage(Message("RectGetterEnd"));
}

TEST_F(EditorPickers, DecorationsArePlacedScaledMovedLayeredMirroredWrittenAndRemoved)
{
    AddTexture("Stone", 100, 51);
    Write("SpisokRyushek.xml", R"(<Ryushki>
        <StaticImage name="Rock" tab="1"><Texture name="Stone"/><Position x="10" y="10"/></StaticImage></Ryushki>)");
    OpenEditor();
    ChooseTool(1);
    for (int c = 1; c <= 3; ++c)
        PressSquare(c, 1);

    // Nothing chosen in the list: nothing is placed.
    field->AcceptMessage(Message("RyushkaSelected"));
    EXPECT_TRUE(field->decorations.empty());

    list->AcceptMessage(Message("Add", "Rock"));
    list->AcceptMessage(Message("Set", "Rock"));
    field->AcceptMessage(Message("RyushkaSelected"));
    ASSERT_EQ(field->decorations.size(), 1u);
    Ryushka* rock = field->decorations[0];
    EXPECT_EQ(field->selectedDecoration, rock);
    EXPECT_EQ(field->editorTool, 9);
    // Centred in the 800 x 554 view.
    EXPECT_EQ(rock->GetRect(), Rect(350, 252, 100, 51));
    // The scale slider 20 pixels below it, a quarter along.
    EXPECT_EQ(scaleSlider.x, 350);
    EXPECT_EQ(scaleSlider.y, 252 + 44 - 20);
    EXPECT_EQ(scaleSlider.length, 100);
    EXPECT_EQ(scaleSlider.value, 25);

    // The scale slider's end: ratio 1 gives 8.
    Press(Point(450, 276));
    EXPECT_EQ(rock->scale, 8.0f);
    EXPECT_EQ(rock->angle, 0.0f);

    // Pressed on it, it is dragged by the pointer's steps.
    Press(Point(360, 300));
    input.rightButton = false;
    field->MouseDown(Point(360, 300));
    field->MouseMove(Point(400, 290));
    field->MouseUp(Point(400, 290));
    EXPECT_EQ(rock->GetRect(), Rect(390, 242, 100, 51));

    // Hovered, it takes a zLevel from the digits; "m" mirrors the selected one.
    field->MouseMove(Point(420, 300));
    EXPECT_EQ(field->toolHint, "Press keys 1..8 to select zLevel for ryushka");
    field->AcceptMessage(Message("KeyPress", "51"));
    EXPECT_EQ(rock->zLevel, -2);
    field->AcceptMessage(Message("KeyPress", "109"));
    EXPECT_TRUE(rock->xmirror);

    ASSERT_TRUE(field->SaveLevel("Deco"));
    field->LoadLevelForEdit("Deco");
    field->cameraX = field->cameraY = 0;
    ASSERT_EQ(field->decorations.size(), 1u);
    rock = field->decorations[0];
    EXPECT_EQ(rock->GetRect(), Rect(390, 242, 100, 51));
    EXPECT_EQ(rock->zLevel, -2);
    EXPECT_TRUE(rock->xmirror);
    EXPECT_EQ(rock->scale, 8.0f);

    ChooseTool(9);
    Press(Point(420, 300), true);
    EXPECT_TRUE(field->decorations.empty());
    EXPECT_EQ(field->selectedDecoration, nullptr);
}

TEST_F(EditorPickers, ReceiverPictureComesFromTheFileChoice)
{
    OpenEditor();
    std::vector<std::string> offered;
    std::string answer;
    platform::SetFileChoiceHook([&](const std::vector<std::string>& files) {
        offered = files;
        return answer;
    });
    std::filesystem::create_directories(folder_ + "/Textures/Fields");
    Write("Textures/Fields/b.png", "not a picture");
    Write("Textures/Fields/a.txt", "text");
    const std::string before = field->receiverTextureName;

    field->AcceptMessage(Message("ChangeReceiverTextureFile"));  // cancelled
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_NE(offered[0].find("b.png"), std::string::npos);
    EXPECT_EQ(field->receiverTextureName, before);

    answer = offered[0];
    field->AcceptMessage(Message("ChangeReceiverTextureFile"));
    EXPECT_EQ(field->receiverTextureName, before);
    EXPECT_NE(LogText().find("не картинка"), std::string::npos);

    // A picture from elsewhere is copied beside the level pictures.
    answer = std::string(QV_SOURCE_DIR) + "/data/textures/Faerie/Pelvis.png";
    field->AcceptMessage(Message("ChangeReceiverTextureFile"));
    EXPECT_EQ(field->receiverTextureName, ".\\Textures\\Fields\\Pelvis.png");
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/Textures/Fields/Pelvis.png"));

    // Outside the editor the choice is not offered.
    offered.clear();
    field->editorMode = false;
    field->AcceptMessage(Message("ChangeReceiverTextureFile"));
    EXPECT_TRUE(offered.empty());
}

}  // namespace

namespace {

// Whether some quad of the last frame covers exactly this rectangle (and,
// when given, in this colour).
bool DrewRect(const platform::RecordingDevice& rec, float x, float y, float w, float h, uint32_t colour = 0)
{
    for (const auto& d : rec.draws) {
        if (d.vertices.size() < 4)
            continue;
        float x0 = d.vertices[0].x, x1 = x0, y0 = d.vertices[0].y, y1 = y0;
        for (const auto& v : d.vertices) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        if (x0 == x && y0 == y && x1 - x0 == w && y1 - y0 == h && (!colour || d.vertices[0].color == colour))
            return true;
    }
    return false;
}

TEST_F(LevelEditor, TheEditorDrawsItsToolbarTimeBarAndReceiverSides)
{
    AddTexture("EditLeftRight", 44, 20);
    OpenEditor();
    ChooseTool(1);
    PressSquare(2, 2);
    field->chosenReceiverKind = 0;
    ChooseTool(7);
    field->chosenReceiverKind = 0;
    PressSquare(2, 2);
    ASSERT_EQ(field->receivers.size(), 1u);

    field->editorReceiverTime = 0;
    rec->ClearLog();
    field->Draw();
    EXPECT_TRUE(DrewRect(*rec, 770, 60, 1, 500)) << "the time bar";
    EXPECT_TRUE(DrewRect(*rec, 762, 56, 16, 8)) << "the knob at 0 s";
    // A new receiver is open left, right and below: its top row shows red
    // bars along the top edge.
    EXPECT_TRUE(DrewRect(*rec, 2 * 44 + 4, 4 * 44 + 40, 36, 2, 0xFFFF0000u));
    EXPECT_FALSE(DrewRect(*rec, 2 * 44 + 2, 2 * 44 + 4, 2, 36, 0xFFFF0000u));

    field->editorReceiverTime = 900;
    ChooseTool(16);
    field->debrisLimit[3] = 2;
    rec->ClearLog();
    field->Draw();
    EXPECT_TRUE(DrewRect(*rec, 762, 556, 16, 8)) << "the knob at 900 s";
    EXPECT_TRUE(DrewRect(*rec, 3 * 44 + 2, 66, 40, 8800, 0x48FF0000u)) << "a column with a debris limit";
    EXPECT_TRUE(DrewRect(*rec, 0, 0, 800, 44)) << "the toolbar";
}

// Numbers of a level file that the editor's own tools never make stay as
// the file has them and keep the editor's sums in range: a debris limit at
// the end of the int range stays there when raised, one below 0 is lowered
// to 0; a checkpoint at the end of the range is selected by a press inside
// its circle and stays there when dragged on; a bonus reaching past the
// field shows its rays up to the field's edge.
TEST_F(LevelEditor, NumbersPastTheEditorsOwnStayAsTheFileHasThem)
{
    LevelSpec plan;
    plan.name = "Far";
    plan.lines = {"B0", "e0"};
    plan.extra = R"(<BonusInfo><Bonus r="2147483647"/></BonusInfo>)"
                 R"(<Musor><Column max="2147483647"/><Column max="-5"/></Musor>)"
                 R"(<CheckPoints><Point x="2147483647" y="1" r="2147483647"/></CheckPoints>)";
    OpenEditor({plan});
    field->LoadLevelForEdit("Far");
    field->cameraX = field->cameraY = 0;
    ASSERT_EQ(At(0, 1).bonusValue, INT_MAX);

    ChooseTool(16);
    Press(Point(0 * 44 + 30, 50));  // right half of column 0: one more
    Press(Point(1 * 44 + 5, 50));   // left half of column 1: one less
    EXPECT_EQ(field->debrisLimit[0], INT_MAX);
    EXPECT_EQ(field->debrisLimit[1], 0);

    ChooseTool(6);
    input.rightButton = false;
    field->MouseDown(ScreenPoint(1, 1));
    field->MouseMove(ScreenPoint(3, 1));
    field->MouseUp(ScreenPoint(3, 1));
    ASSERT_EQ(field->checkPoints.size(), 1u) << "the press fell inside the far circle";
    EXPECT_EQ(field->checkPoints[0].x, INT_MAX);

    ChooseTool(13);
    const Point over = ScreenPoint(0, 1);
    input.x = over.x;
    input.y = 600 - over.y;
    rec->ClearLog();
    field->Draw();
    int rays = 0;
    for (const auto& d : rec->draws)
        rays += d.vertices.size() >= 4 && d.vertices[0].color == 0x32FF0000u;
    EXPECT_EQ(rays, 8 * 200) << "a star's eight rays, each up to the 200 squares of the editor's field";
}

// The time bar's text: whole minutes and seconds, the fraction dropped,
// however long the receiver's time.
TEST(EditorTimeText, WholeMinutesAndSecondsOfAnyLength)
{
    const std::pair<float, const char*> times[] = {
        {0, "00:00"}, {59.9f, "00:59"}, {775, "12:55"}, {900, "15:00"}, {1e10f, "166666666:40"},
    };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(GameField::EditorTimeText(seconds), text) << seconds;
}

// Whether some quad of the last frame covers exactly this rectangle with
// this texture bound.
bool DrewPicture(const platform::RecordingDevice& rec, const Texture& texture, float x, float y, float w, float h)
{
    for (const auto& d : rec.draws) {
        if (d.vertices.size() < 4 || d.state.texture0 != texture.deviceTexture)
            continue;
        const auto [left, right] = std::minmax_element(d.vertices.begin(), d.vertices.end(),
                                                       [](const auto& a, const auto& b) { return a.x < b.x; });
        const auto [bottom, top] = std::minmax_element(d.vertices.begin(), d.vertices.end(),
                                                       [](const auto& a, const auto& b) { return a.y < b.y; });
        if (left->x == x && bottom->y == y && right->x - left->x == w && top->y - bottom->y == h)
            return true;
    }
    return false;
}

TEST_F(LevelEditor, TheLogViewShowsEachToolUseWithTheToolsIconOnItsSquares)
{
    // The tools' small pictures, 32 x 32 as stored; the swap's image is 20
    // wide and the reshuffle's 24 high within them.
    for (int kind = 1; kind <= 4; ++kind)
        AddTexture("IBonus" + std::to_string(kind) + "Small", 32, 32);
    resourceManager.GetTexture("#IBonus3Small")->pictureWidth = 20;
    resourceManager.GetTexture("#IBonus4Small")->pictureHeight = 24;
    OpenEditor();
    gameInfo.settings.setBool("CheatMode", true);
    field->AcceptMessage(Message("KeyPress", "108"));  // "l": the log view, with no logs in the folder
    gameInfo.settings.setBool("CheatMode", false);
    ASSERT_TRUE(field->logView);
    // A shovel taken at (1, 2); a swap of (3, 1) with (4, 1); a reshuffle at
    // (0, 0); a bomb not used at (2, 3).
    BonusLogRecord shovel, swap, reshuffle, bomb;
    shovel.kind = 0, shovel.x = 1, shovel.y = 2, shovel.taken = true;
    swap.kind = 2, swap.x = 3, swap.y = 1, swap.x2 = 4, swap.y2 = 1;
    reshuffle.kind = 3;
    bomb.kind = 1, bomb.x = 2, bomb.y = 3, bomb.used = false;
    field->bonusLog = {shovel, swap, reshuffle, bomb};

    rec->ClearLog();
    field->Draw();
    auto icon = [](int kind) -> const Texture& {
        return *resourceManager.GetTexture("#IBonus" + std::to_string(kind) + "Small");
    };
    // Centred on the square by the image's size, drawn at the padded size.
    EXPECT_TRUE(DrewPicture(*rec, icon(1), 50, 94, 32, 32)) << "the shovel on (1, 2)";
    EXPECT_TRUE(DrewPicture(*rec, icon(3), 144, 50, 32, 32)) << "the swap on (3, 1)";
    EXPECT_TRUE(DrewPicture(*rec, icon(3), 188, 50, 32, 32)) << "the swap on (4, 1)";
    EXPECT_TRUE(DrewPicture(*rec, icon(4), 6, 10, 32, 32)) << "the reshuffle on (0, 0)";
    EXPECT_TRUE(DrewPicture(*rec, icon(2), 94, 138, 32, 32)) << "the unused bomb on (2, 3)";
    EXPECT_FALSE(DrewPicture(*rec, icon(1), 6, 6, 32, 32)) << "only the swap is shown on a second square";

    // Closed, the view shows no tool.
    field->logView = false;
    rec->ClearLog();
    field->Draw();
    EXPECT_FALSE(DrewPicture(*rec, icon(1), 50, 94, 32, 32));
}

}  // namespace

namespace {

// The editor opened on a level whose energy is flowing: the energy of the
// squares the load replaces goes with them.
TEST_F(LevelEditor, OpeningTheEditorDuringPlayDropsTheFlowingEnergy)
{
    LevelSpec plan;
    plan.lines = {"000", "e00"};
    Start(plan);
    field->At(field->energySourceColumn, field->energySourceRow)->earthLevel = 0;
    field->ResetEnergy(true);
    field->SpawnEnergyCell(15, 5, 300);
    field->UpdateEnergy(0.1f);
    ASSERT_GT(field->energyLiveCount, 0);

    field->AcceptMessage(Message("LoadLevelForEdit", plan.name));
    EXPECT_TRUE(field->editorMode);
    EXPECT_EQ(field->energyLiveCount, 0);
    Frame();
    Frame();
}

}  // namespace

namespace {

// A receiver away from the source in the top right corner of a 6 x 2 level.
const std::string kReceiverAtFiveOne = "<Rect x=\"5\" y=\"1\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                                       "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";

// "StartDemoLevel" plays the levels of level.xml in turn, round again after
// the last: dealt, with the energy at its source and no start of a level
// (no title, no flight over the level, no delayed sounds).
TEST_F(LevelEditor, DemonstrationLevelsComeInTurnDealtWithoutALevelStart)
{
    LevelSpec a, b;
    a.name = "A";
    a.lines = {"000", "e00"};
    b.name = "B";
    b.lines = {"0000", "0000", "e000"};
    Build({a, b});
    for (const char* expected : {"A", "B", "A"}) {
        field->AcceptMessage(Message("StartDemoLevel"));
        if (kernel.pendingFlag)
            kernel.FlushPending();
        EXPECT_EQ(field->levelName, expected);
        EXPECT_FALSE(field->editorMode);
        EXPECT_EQ(ControllersNamed("MoveFieldOnStart"), 0) << expected;
        EXPECT_EQ(ControllersNamed("DelaySendMessage"), 0) << expected;
        EXPECT_FALSE(field->endScene->titleShown) << expected;
        EXPECT_EQ(field->energyLiveCount, 1) << "the source's first cell";
        for (const Square& s : field->squares)
            if (!s.fixed) {
                EXPECT_GE(s.chipKind, 0) << expected << " " << s.column << ", " << s.row;
            }
        EXPECT_EQ(field->squareCopy.size(), field->squares.size());
        Frame();
    }
    EXPECT_FALSE(field->firstLevelDemo);

    // On the first level the demonstration chain is laid as at its start.
    gameInfo.setLevel(0);
    LevelSpec wide;
    wide.name = "W";
    wide.lines = {"000000", "e00000"};
    wide.receiver = kReceiverAtFiveOne;
    Build({wide});
    field->AcceptMessage(Message("StartDemoLevel"));
    EXPECT_TRUE(field->firstLevelDemo);
    EXPECT_EQ(field->demoChain.size(), 3u);
}

TEST_F(LevelEditor, ATestPlayOfTheFirstLevelLaysItsDemonstrationChain)
{
    LevelSpec plan;
    plan.name = "L";
    plan.lines = {"000000", "e00000"};
    plan.receiver = kReceiverAtFiveOne;
    Build({plan});
    gameInfo.setLevel(0);
    field->LoadLevelForEdit("L");
    field->firstLevelDemo = false;
    field->demoChain.clear();
    ASSERT_TRUE(field->StartTestPlay());
    EXPECT_TRUE(field->firstLevelDemo);
    EXPECT_EQ(field->demoChain.size(), 3u);
}

// Opening a level for editing ends the title of the level that was playing.
TEST_F(LevelEditor, OpeningALevelForEditingEndsAShowingTitle)
{
    LevelSpec plan;
    plan.lines = {"000", "e00"};
    Start(plan);
    field->StartLevelTitle();
    ASSERT_TRUE(field->endScene->titleShown);
    field->AcceptMessage(Message("LoadLevelForEdit", plan.name));
    EXPECT_FALSE(field->endScene->titleShown);
    rec->ClearLog();
    field->Draw();
    Frame();
}

// A pointer resting on a screen edge scrolls the editor's view 20 squares a
// second that way, never past the editor's 200 x 200 field.
TEST_F(LevelEditor, APointerOnAnEdgeScrollsTheEditorTwentySquaresASecond)
{
    OpenEditor();
    const struct {
        int windowX, windowY;  // y down
        float fromX, fromY, toX, toY;
    } cases[] = {
        {799, 300, 0, 0, 440, 0},            // right edge, half a second: 10 squares
        {0, 300, 440, 0, 0, 0},              // left edge
        {400, 2, 0, 0, 0, 440},              // top (screen y 598)
        {400, 599, 0, 440, 0, 0},            // bottom (screen y 1)
        {799, 300, 7956, 0, 8000, 0},        // held at 200 x 44 - 800
        {400, 599, 0, 30, 0, 0},             // not below 0
        {400, 300, 100, 100, 100, 100},      // away from the edges: still
    };
    for (const auto& c : cases) {
        field->cameraX = c.fromX;
        field->cameraY = c.fromY;
        input.x = c.windowX;
        input.y = c.windowY;
        for (int i = 0; i < 10; ++i)
            Frame(0.05f);
        EXPECT_EQ(field->cameraX, c.toX) << c.windowX << ", " << c.windowY;
        EXPECT_EQ(field->cameraY, c.toY) << c.windowX << ", " << c.windowY;
    }
    input.x = input.y = 0;
}

// The receiver shows its camera sensitivity in the editor as a green cross
// of squares reaching that many squares from its centre.
TEST_F(LevelEditor, TheEditorShowsTheReceiversCameraSensitivityAsACross)
{
    OpenEditor();
    field->chosenReceiverKind = 0;
    ChooseTool(7);
    field->chosenReceiverKind = 0;
    PressSquare(2, 2);
    ASSERT_EQ(field->receivers.size(), 1u);
    field->receivers[0].cameraSens = 2;
    rec->ClearLog();
    field->Draw();
    const uint32_t green = 0x6400FF00u;
    for (int k : {-2, -1, 0, 1, 2}) {
        EXPECT_TRUE(DrewRect(*rec, float(44 * k - 20), -20, 40, 40, green)) << k;
        EXPECT_TRUE(DrewRect(*rec, -20, float(44 * k - 20), 40, 40, green)) << k;
    }
    EXPECT_FALSE(DrewRect(*rec, 3 * 44 - 20, -20, 40, 40, green));

    field->editorMode = false;
    rec->ClearLog();
    field->Draw();
    EXPECT_FALSE(DrewRect(*rec, -20, -20, 40, 40, green)) << "only in the editor";
    field->editorMode = true;
}

// The heat map's colours run from the smallest to the largest front time,
// fractions of a second included; a logged tool the game does not have is
// not drawn.
TEST_F(LevelEditor, TheHeatMapScalesToTheLargestTimeAndSkipsUnknownTools)
{
    for (int kind = 1; kind <= 4; ++kind)
        AddTexture("IBonus" + std::to_string(kind) + "Small", 32, 32);
    OpenEditor();
    ChooseTool(0);
    PressSquare(1, 1);
    PressSquare(2, 1);
    field->logView = true;
    field->At(1, 1)->logCounter = 0.4f;
    field->At(2, 1)->logCounter = 0.8f;
    BonusLogRecord odd;
    odd.kind = 7, odd.x = 1, odd.y = 1;
    field->bonusLog = {odd};
    rec->ClearLog();
    field->Draw();
    EXPECT_TRUE(DrewRect(*rec, 2 * 44, 44, 44, 44, 0x80FF0000u)) << "the longest time is red";
    EXPECT_FALSE(DrewRect(*rec, 1 * 44, 44, 44, 44, 0x8000FF00u)) << "half of it is not green";
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_FALSE(DrewPicture(*rec, *resourceManager.GetTexture("#IBonus" + std::to_string(kind) + "Small"), 50,
                                 50, 32, 32))
            << kind;
}

}  // namespace
