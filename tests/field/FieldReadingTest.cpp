// The configuration files and the level file as the field reads them,
// damaged input included, and the tables built from them.
#include <tinyxml.h>

#include "FieldFixture.h"
#include "field/rules/FieldConfig.h"
#include "field/view/RyushkaSelect.h"

namespace {

using namespace field_test;

// Lets the readers be tested on text in memory, without a file. Parse errors are not checked here,
// so a mistake in a test's XML shows up only as missing values.
TiXmlDocument Parse(const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    return doc;
}

// The first character is the highest bit, 128. In "1x0x1x0x" the fixed places are 128, 32, 8 and
// 2, so the mask is 170; the ones among them give the code 128 + 8 = 136. An 'x' sets neither.
TEST(FieldConfig, SituationCodesSetCodeAndMaskBits)
{
    struct Case {
        const char* text;
        int code, mask;
    } cases[] = {{"1x0x1x0x", 136, 170}, {"xxxxxxxx", 0, 0}, {"11111111", 255, 255}, {"00000000", 0, 255},
                 {"x1xxxxxx", 64, 64}};
    for (const Case& c : cases) {
        // Starting from -1 shows up a result that was never written, even where 0 is expected.
        int code = -1, mask = -1;
        ParseSituationCode(c.text, code, mask);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
    }
}

TEST(FieldConfig, DuplicateSituationsAppendTheirTilesAndTakeTheLaterMask)
{
    BorderSituations s;
    // The first three codes all come to 128, as a '0' and an 'x' differ only in the mask. Their
    // masks are 128, 129 and 128, so they share one entry.
    ReadBorderSituations(Parse(R"(<S><Situation code="1xxxxxxx"><Element id="2"/></Situation>
        <Situation code="1xxxxxx0" canRotate="true"><Element id="7"/></Situation>
        <Situation code="1xxxxxxx"><Element id="12"/></Situation>
        <Situation code="short"><Element id="1"/></Situation></S>)"),
                         s);
    EXPECT_EQ(s[128].tiles, (std::vector<int32_t>{2, 7, 12}));
    // The last mask replaces the earlier ones; joining them would give 129.
    EXPECT_EQ(s[128].mask, 128);
    EXPECT_TRUE(s[128].canRotate) << "a flag once set stays set";
    EXPECT_TRUE(s[0].tiles.empty()) << "a code not of eight characters is skipped";
    // An entry the file does not mention keeps the full mask of 255.
    EXPECT_EQ(s[5].mask, 255);
}

TEST(FieldConfig, ChipColoursKeepWhiteWhereTheFileIsSilentAndSkipKindsOutsideTheTable)
{
    ChipColorTable colors;
    // Kinds 300 and -1 must be turned away before they are used as an index into the table.
    ReadChipColors(Parse(R"(<C><Chip n="32" r="1" g="2" b="3"/><Chip n="300" r="9"/><Chip n="-1"/></C>)"), colors);
    EXPECT_EQ(colors[32], Color(1, 2, 3, 255));
    EXPECT_EQ(colors[0], Color(255, 255, 255, 255));
}

TEST(FieldConfig, StylesTakeOnlyTheirSixIdsCaseSensitively)
{
    FieldStyle styles[kStyleCount];
    // "BG_TOP" must not overwrite "bg_top", and of two entries with the same id the later one
    // wins.
    ReadFieldStyles(Parse(R"(<S><Style name="A"><Textures>
        <Texture id="bg_top" name="Top" r="1" g="2" b="3"/><Texture id="BG_TOP" name="Wrong"/>
        <Texture id="strata" name="First"/><Texture id="strata" name="Second" r="9" g="9" b="9"/>
        </Textures></Style></S>)"),
                    styles);
    EXPECT_EQ(styles[0].name, "A");
    EXPECT_EQ(styles[0].texture[kBgTop], "Top");
    EXPECT_EQ(styles[0].color[kBgTop], Color(1, 2, 3, 255));
    EXPECT_EQ(styles[0].texture[kStrata], "Second");
    EXPECT_TRUE(styles[1].name.empty()) << "missing styles stay empty";
}

TEST(FieldConfig, EnergySettingsReadTheirSetsAndSkipOthers)
{
    EnergySettings e;
    ReadFieldSettings(Parse(R"(<F><EnergyMinLevel value="12.5"/><EnergyColorSets>
        <EnergyColorSet element="2"><Min r="1" g="2" b="3"/><Fin r="7"/></EnergyColorSet>
        <EnergyColorSet element="4"><Min r="0"/></EnergyColorSet></EnergyColorSets></F>)"),
                      e);
    // The file gives no time scale, so the default stays.
    EXPECT_FLOAT_EQ(e.timeScale, 1.0f);
    EXPECT_FLOAT_EQ(e.minLevel, 12.5f);
    EXPECT_EQ(e.sets[2].min, Color(1, 2, 3, 255));
    // Each colour channel has its own default: Fin names only red, so green and blue stay 255. Max
    // is absent altogether and stays white.
    EXPECT_EQ(e.sets[2].fin, Color(7, 255, 255, 255));
    EXPECT_EQ(e.sets[2].max, Color(255, 255, 255, 255));
}

TEST(FieldConfig, PanelButtonsBeyondTheFileKeepTheirPositions)
{
    PanelButtonRecord b[4];
    // Marks buttons the file does not reach: it has two Bonus elements, so entries 2 and 3 must
    // come through unchanged.
    b[2].x = 77;
    b[3].y = 88;
    ReadPanelPositions(Parse(R"(<P><Bonuses><Bonus><Position x="10" y="20"/></Bonus>
        <Bonus><Position x="30"/></Bonus></Bonuses></P>)"),
                       b);
    EXPECT_EQ(b[0].x, 10);
    EXPECT_EQ(b[1].x, 30);
    // A button that is in the file but lacks a coordinate gets 0 for it.
    EXPECT_EQ(b[1].y, 0);
    EXPECT_EQ(b[2].x, 77);
    EXPECT_EQ(b[3].y, 88);
    for (const PanelButtonRecord& r : b)
        EXPECT_EQ(r.state, 5);
}

// Most of these tests use Build and LoadLevel instead of Start, so that they see the data as read,
// before the level has begun.
class LevelReading : public FieldFixture {};

TEST_F(LevelReading, LinesBecomeSquaresWithTheFirstLineOnTop)
{
    LevelSpec plan;
    // The last line is row 0, so 'e' is at (0, 1) and 'B' at (2, 0). Both '7' and '#' give earth
    // level 3 with ice 1, and '.' leaves a gap without a square.
    plan.lines = {"0.0", "e7S", "+#B"};
    plan.extra = "<BonusInfo/>";
    Build({plan});
    ASSERT_TRUE(field->LoadLevel("Test"));
    // Width and height are each one more than the text: three characters and three lines give 4 x
    // 4.
    EXPECT_EQ(field->width, 4);
    EXPECT_EQ(field->height, 4);
    EXPECT_TRUE(field->HasSquare(0, 2));
    EXPECT_FALSE(field->HasSquare(1, 2));
    EXPECT_EQ(field->energySourceColumn, 0);
    EXPECT_EQ(field->energySourceRow, 1);
    EXPECT_EQ(At(1, 1).earthLevel, 3);
    EXPECT_EQ(At(1, 1).ice, 1);
    EXPECT_TRUE(At(2, 1).stone);
    EXPECT_TRUE(At(0, 0).startsWithDebris);
    EXPECT_EQ(At(1, 0).earthLevel, 3);
    EXPECT_EQ(At(1, 0).ice, 1);
    EXPECT_EQ(field->debrisInLayout[0], 1);
    EXPECT_TRUE(At(2, 0).fixed);
    EXPECT_EQ(At(2, 0).bonusKind, 0);
    EXPECT_EQ(At(2, 0).bonusValue, 3) << "no BonusInfo value left";
}

TEST_F(LevelReading, OneLineOfTwoSquaresIsFourWideAndTwoHigh)
{
    LevelSpec plan;
    // The gap counts towards the width: three characters plus one make 4, and one line plus one
    // makes 2.
    plan.lines = {"0.0"};
    Build({plan});
    field->LoadLevel("Test");
    EXPECT_EQ(field->width, 4);
    EXPECT_EQ(field->height, 2);
}

TEST_F(LevelReading, BookChooseTheChipSetAndLevelsFromEightyKeepTheFile)
{
    LevelSpec plan;
    plan.lines = {"e0"};
    // LevelXml always writes the kinds 4, 3, 2, 9. Levels 25, 45 and 79 replace them with other
    // sets, while 79 and 80 show exactly where the replacing ends.
    struct Case {
        int level;
        int kinds[4];
    } cases[] = {{0, {4, 3, 2, 9}}, {25, {9, 8, 7, 6}}, {45, {19, 18, 17, 16}}, {79, {14, 13, 12, 11}},
                 {80, {4, 3, 2, 9}}};
    // One field serves all cases, so each load must clear the kinds of the one before; a count
    // that stays at 4 proves it.
    Build({plan});
    for (const Case& c : cases) {
        gameInfo.setLevel(c.level);
        field->LoadLevel("Test");
        EXPECT_EQ(field->chipKindCount, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(field->chipKinds[i], c.kinds[i]) << "level " << c.level << " kind " << i;
    }
    // The last case left the level at 80.
    gameInfo.setLevel(0);
    field->LoadLevel("Test");
    // The bonus number is not the place in chipKinds: kind 9 stands last there and yet has bonus
    // 0.
    EXPECT_EQ(field->bonusOfChipKind[9], 0);
    EXPECT_EQ(field->bonusOfChipKind[2], 3);
}

TEST_F(LevelReading, ReceiverMapDigitsAndTimeAreRead)
{
    LevelSpec plan;
    plan.lines = {"000", "000", "e00"};
    plan.receiver = "<Rect x=\"1\" y=\"0\" width=\"2\" height=\"2\"/><UV u=\"9\" v=\"9\"/>"
                    "<Map><Line>a1</Line><Line>F4</Line></Map><Timer initTime=\"12.5\"/>";
    Build({plan});
    field->LoadLevel("Test");
    ASSERT_EQ(field->receivers.size(), 1u);
    const EnergyReceiver& r = field->receivers[0];
    // As with the level's lines, the first map line is the top row, so "a1" is row 1. The digits
    // are hexadecimal in either case: 'a' is 10 and 'F' is 15.
    EXPECT_EQ(r.Map(0, 1), 10);
    EXPECT_EQ(r.Map(1, 1), 1);
    EXPECT_EQ(r.Map(0, 0), 15);
    EXPECT_EQ(r.Map(1, 0), 4);
    EXPECT_EQ(r.u, 0) << "book 0 takes cell (0, 3)";
    EXPECT_EQ(r.v, 3);
    EXPECT_FLOAT_EQ(r.time, 12.5f);
}

TEST_F(LevelReading, DamagedLevelsAreClampedOrSkippedWithALogLine)
{
    LevelSpec plan;
    // Each part of this level breaks a different limit: a line of 230 characters, an unknown '?',
    // a 9 x 7 receiver, map digits that are not hexadecimal, arrow squares outside the field and
    // 210 debris columns. Loading must still succeed.
    plan.lines = {std::string(230, '0'), "0?1", "e"};
    plan.receiver = "<Rect x=\"1\" y=\"1\" width=\"9\" height=\"7\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>zz</Line></Map><Timer initTime=\"10\"/>";
    plan.extra = "<RecArrowSquares><Square x=\"500\" y=\"3\"/><Square x=\"-1\" y=\"0\"/></RecArrowSquares>"
                 "<Musor>" + [] {
                     // The lambda is called on the spot to put 210 Column elements inside the
                     // Musor element.
                     std::string s;
                     for (int i = 0; i < 210; ++i)
                         s += "<Column max=\"1\"/>";
                     return s;
                 }() + "</Musor>";
    Build({plan});
    EXPECT_TRUE(field->LoadLevel("Test"));
    EXPECT_LE(field->width, kMaxFieldSize + 2);
    EXPECT_FALSE(field->HasSquare(1, 1)) << "an unknown character makes no square";
    // An ASSERT, as the checks below read the first receiver.
    ASSERT_EQ(field->receivers.size(), 1u);
    EXPECT_EQ(field->receivers[0].width, 5);
    EXPECT_EQ(field->receivers[0].height, 5);
    const std::string log = LogText();
    // The Russian fragments mean, in order, "lines", "unknown characters", "receiver larger than 5
    // x 5" and "wrong digit". They must match the log text exactly, so a change of wording there
    // has to be made here too.
    EXPECT_NE(log.find("строк"), std::string::npos);
    EXPECT_NE(log.find("неизвестные знаки"), std::string::npos);
    EXPECT_NE(log.find("приёмник больше 5 x 5"), std::string::npos);
    EXPECT_NE(log.find("неверная цифра"), std::string::npos);
    EXPECT_NE(log.find("RecArrowSquares"), std::string::npos);
    EXPECT_NE(log.find("Musor"), std::string::npos);
}

TEST_F(LevelReading, MissingLevelSourceReceiverAndBadChipsAreReported)
{
    LevelSpec plan;
    plan.lines = {"00"};
    plan.hasReceiver = false;
    plan.extra = "<Chips><Chip n=\"25\"/></Chips>";
    Build({plan});
    // Only the unknown name makes the load fail. A level without a source or a receiver is
    // reported in the log but still loads.
    EXPECT_FALSE(field->LoadLevel("Nowhere"));
    EXPECT_TRUE(field->LoadLevel("Test"));
    const std::string log = LogText();
    EXPECT_NE(log.find("нет уровня Nowhere"), std::string::npos);
    EXPECT_NE(log.find("нет источника энергии"), std::string::npos);
    EXPECT_NE(log.find("нет приёмника энергии"), std::string::npos);
    EXPECT_FALSE(field->hasEnergySource);
    // A level without a source or receiver still starts and runs.
    field->StartNamedLevel("Test");
    FinishStartMovement();
    Run(0.5f);
}

TEST_F(LevelReading, AMissingLevelFileLeavesAnEmptyFieldThatStillRuns)
{
    // SetUp has already written a level.xml, so it is removed before the field is constructed.
    // Build cannot be used here, because it would write the file again.
    std::filesystem::remove(std::filesystem::path(folder_) / "level.xml");
    field = std::make_unique<GameField>("GameField", nullptr);
    field->StartNamedLevel("Test");
    EXPECT_TRUE(field->squares.empty());
    FinishStartMovement();
    Run(0.2f);
    field->Draw();
    EXPECT_FALSE(boxes.empty()) << "the missing file is shown";
}

TEST_F(LevelReading, EarthPieceTableStacksAPieceForEachThresholdItPasses)
{
    // No level is needed, as the table is filled when the field is constructed.
    Build();
    // Packs four corner levels of 0 to 3 into one base-4 index, with c before b. For example, (3,
    // 0, 0, 3) becomes 3 + 64 x 3 = 195.
    auto index = [](int a, int c, int b, int d) { return a + 4 * c + 16 * b + 64 * d; };
    const std::vector<EarthPiece>& p1Twice = field->earthPieces[index(2, 0, 0, 0)];
    // One corner at 2 passes the thresholds 1 and 2, and each adds the same piece.
    ASSERT_EQ(p1Twice.size(), 2u);
    EXPECT_FLOAT_EQ(p1Twice[0].left, 0.7734375f);
    EXPECT_FLOAT_EQ(p1Twice[1].left, 0.7734375f);
    // With all corners equal there is no border to draw at any threshold.
    EXPECT_TRUE(field->earthPieces[index(1, 1, 1, 1)].empty());
    const std::vector<EarthPiece>& corners = field->earthPieces[index(3, 0, 0, 3)];
    // Two corners at 3 pass three thresholds with two pieces each, which makes six. They are
    // stored threshold by threshold, so the two kinds alternate.
    ASSERT_EQ(corners.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(corners[size_t(2 * i)].left, 0.7734375f);
        EXPECT_FLOAT_EQ(corners[size_t(2 * i + 1)].left, 0.47265625f);
        EXPECT_FLOAT_EQ(corners[size_t(2 * i + 1)].v0, 0.484375f);
    }
}

TEST_F(LevelReading, LookupsAtTheEdgesFindTheSentinel)
{
    LevelSpec plan;
    plan.lines = {"00", "e0"};
    Build({plan});
    field->LoadLevel("Test");
    // A lookup outside the grid gives the address of the field's sentinel square, not null,
    // however far off the position is.
    EXPECT_EQ(field->At(-1, 0), &field->sentinel);
    EXPECT_EQ(field->At(0, -1), &field->sentinel);
    EXPECT_EQ(field->At(5000, -5000), &field->sentinel);
    EXPECT_FALSE(field->HasSquareAtOffset(1, 0, 1, 0)) << "grid index width + 1 is outside";
    EXPECT_TRUE(field->HasSquareAtOffset(0, 0, 1, 0));
    EXPECT_TRUE(field->HasSquareAtOffset(0, 1, 2, 2)) << "(-1, 0) turned twice is (1, 0)";
    // The same offset as above but without the turn: from (0, 1) it leads to (-1, 1), outside the
    // level, whereas two turns led to the square at (1, 1).
    EXPECT_FALSE(field->HasSquareAtOffset(0, 1, 2, 0));
}

// The field has 16 styles: a seventeenth in the file is left out, and that
// is logged.
TEST_F(LevelReading, StylesPastSixteenAreLeftOutWithALogLine)
{
    // 16 fills the table exactly and must log nothing; 17 is the first count that is too many.
    for (const int count : {16, 17}) {
        SCOPED_TRACE(count);
        std::string xml = "<Styles>";
        for (int i = 0; i < count; ++i)
            xml += "<Style name=\"S" + std::to_string(i) + "\"/>";
        FieldStyle styles[kStyleCount];
        // The log keeps growing through both passes, so the search starts where this pass began.
        const size_t logBefore = LogText().size();
        ReadFieldStyles(Parse(xml + "</Styles>"), styles);
        EXPECT_EQ(styles[15].name, "S15");
        // The text means "more than 16 styles, the extra ones are not read". Comparing the result
        // with count == 17 checks both its presence and its absence.
        EXPECT_EQ(LogText().find("FieldStyles.xml: стилей больше 16, лишние не читаются", logBefore) !=
                      std::string::npos,
                  count == 17);
    }
}

// Each file the field and the decoration palette read says in the log, by
// name, that it gave nothing when it is empty or holds no element; the field
// is still built.
TEST_F(LevelReading, AnEmptyDataFileIsNamedInTheLog)
{
    // There are two ways to give nothing, each with its own message: a file without any text, and
    // one with only a declaration or a comment, which has text but no root element.
    const struct {
        const char* file;
        const char* text;
        const char* logged;
    } cases[] = {
        {"level.xml", "", "level.xml: the file is empty; nothing is taken from it"},
        {"FieldStyles.xml", "", "FieldStyles.xml: the file is empty; nothing is taken from it"},
        {"FieldSettings.xml", "", "FieldSettings.xml: the file is empty; nothing is taken from it"},
        {"ChipColors.xml", "", "ChipColors.xml: the file is empty; nothing is taken from it"},
        {"scope.xml", "", "scope.xml: the file is empty; nothing is taken from it"},
        {"GamePanel.xml", "", "GamePanel.xml: the file is empty; nothing is taken from it"},
        {"SpisokRyushek.xml", "", "SpisokRyushek.xml: the file is empty; nothing is taken from it"},
        {"level.xml", "<?xml version=\"1.0\"?>", "level.xml: the file holds no element; nothing is taken from it"},
        {"scope.xml", "<!-- none -->", "scope.xml: the file holds no element; nothing is taken from it"},
        {"SpisokRyushek.xml", "<?xml version=\"1.0\"?><!-- none -->",
         "SpisokRyushek.xml: the file holds no element; nothing is taken from it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " \"" + c.text + "\"");
        // Every file is first restored to a good state, since the pass before left one of them
        // damaged. Only then is the file of this case overwritten, so a single file is at fault
        // each time.
        Write("level.xml", "<Levels/>");
        Write("FieldStyles.xml", StylesXml());
        Write("FieldSettings.xml", kSettings);
        Write("ChipColors.xml", kChipColors);
        Write("scope.xml", kScope);
        Write("GamePanel.xml", kPanel);
        Write("SpisokRyushek.xml", "<Ryushki/>");
        Write(c.file, c.text);
        const size_t logBefore = LogText().size();
        // Assigning alone would construct the new field while the old one still exists; the reset
        // makes sure that there is only one at a time.
        field.reset();
        field = std::make_unique<GameField>("GameField", nullptr);
        // The palette is constructed too because the cases include SpisokRyushek.xml, the list of
        // decorations.
        RyushkaSelect palette("Ryushki");
        const std::string logged = LogText().substr(logBefore);
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        // The Russian text says "File ... not found". An empty file must not be reported as a
        // missing one.
        EXPECT_EQ(logged.find(std::string("Файл ") + c.file + " не найден"), std::string::npos)
            << "a file that is there was not missing";
    }
}

}  // namespace
