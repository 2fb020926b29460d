// Players, their typed variables and the operations on the active player.
#include "ProgressTestSupport.h"

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"
#include "progress/SavedVariables.h"
#include "progress/XmlTextWriter.h"

namespace {

// An entry is a pair of type and text, and the getters convert that text whatever type is
// recorded. So the test can store one name as a string and read it back as bool, int and float in
// turn.
TEST(SavedVariables, ValuesAreTextConvertedOnEveryRead)
{
    SavedVariables v;
    v.setBool("b", true);
    EXPECT_EQ(v.Find("b")->second, "1");
    EXPECT_TRUE(v.getBool("b"));

    // Among these texts only "true" and "1" read as true, so "true" is true as a bool and still 0
    // as an int. Numbers are taken from the front of the text: "12abc" gives 12, and "-3.75" read
    // as an int loses its fraction and gives -3, not -4.
    struct Case {
        const char* text;
        bool asBool;
        int asInt;
        float asFloat;
    } cases[] = {{"true", true, 0, 0.0f}, {"1", true, 1, 1.0f}, {"yes", false, 0, 0.0f}, {"0", false, 0, 0.0f},
                 {"", false, 0, 0.0f},    {"12abc", false, 12, 12.0f}, {"-3.75", false, -3, -3.75f}};
    for (const Case& c : cases) {
        v.setString("x", c.text);
        EXPECT_EQ(v.getBool("x"), c.asBool) << c.text;
        EXPECT_EQ(v.getInt("x"), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(v.getFloat("x"), c.asFloat) << c.text;
    }

    // A read of a name never set answers 0 and leaves an empty entry, which is saved as such.
    EXPECT_EQ(v.getInt("never"), 0);
    // The ASSERT ends the test if the read left no entry, before the next line dereferences the
    // pointer.
    ASSERT_NE(v.Find("never"), nullptr);
    EXPECT_EQ(*v.Find("never"), SavedVariables::Entry("", ""));

    v.setFloat("f", 0.5f);
    EXPECT_EQ(*v.Find("f"), SavedVariables::Entry("float", "0.5"));
    XmlTextWriter saved;
    v.SaveXml(saved);
    const std::string text = saved.Text();
    EXPECT_LT(text.find("name=\"b\""), text.find("name=\"f\"")) << "name order";
    EXPECT_NE(text.find("<DataElem name=\"never\" type=\"\" value=\"\" />"), std::string::npos) << text;

    TiXmlDocument doc;
    // The name a comes twice and c has neither type nor value, so two entries are expected, and
    // absent attributes become empty strings.
    doc.Parse("<P><DataElem name=\"a\" type=\"int\" value=\"1\"/><DataElem name=\"a\" type=\"int\" value=\"2\"/>"
              "<DataElem name=\"c\"/></P>");
    v.LoadXml(doc.RootElement());
    EXPECT_EQ(v.GetEntries().size(), 2u) << "loading replaces the set";
    EXPECT_EQ(v.getInt("a"), 1) << "the first of two entries wins";
    EXPECT_EQ(*v.Find("c"), SavedVariables::Entry("", ""));
}

TEST(PlayerNames, OnlyNamesThatCanNameAFile)
{
    // The names are std::string because one case holds a NUL byte: without its explicit length,
    // "a\0b" would end at the NUL and become the valid name "a". A name has 1 to 20 characters, so
    // 20 letters k pass and 21 fail. The Russian rows try the same bound, with one byte to a
    // letter.
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"Anna", true},         {"a", true},          {"Zz09", true},         {std::string(20, 'k'), true},
        {"", false},            {std::string(21, 'k'), false},               {"Ann Lee", false},
        {"../x", false},        {"a/b", false},       {"a\\b", false},        {"a_b", false},
        {"a.b", false},         {"..", false},        {".", false},           {std::string("a\0b", 3), false},
        // Russian letters, Ё and ё among them, as Windows-1251 bytes.
        {"Ян", true},           {"Слава", true},      {"ЁЛКА", true},         {"ёжик2", true},
        {"АБВГДЕЖЗИЙКЛМНОПРСТУ", true},               {"абвгдежзийклмнопрсту", true},
        {"ФХЦЧШЩЪЫЬЭЮЯфхцчшщъы", true},               {"ьэюяAz09", true},
        {"абвгдежзийклмнопрсту0", false},             {"Слава Ян", false},    {"Ян..", false},
        // Code-page characters that are no letters.
        {"Ян№1", false},        {"«Ян»", false},      {"Ян\xA0", false},     {"Ян\x7F", false},
        {"Ян\xA7", false},      {"\xB7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPlayerName(c.name), c.valid) << c.name;
}

// In Windows-1251 the capitals А to Я lie 32 below their small letters, but Ё (A8) lies only 16
// below ё (B8). One offset therefore cannot fold them all, and a blind shift by 32 would pair Ё
// with И (C8).
TEST(PlayerNames, CaseFoldsLatinAndRussianLetters)
{
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"Bob", "bob", true},        {"Bob", "BOB", true},        {"Bob", "Bo", false},
        {"Слава", "слава", true},    {"Слава", "СЛАВА", true},    {"яна", "ЯНА", true},
        {"ёлка", "ЁЛКА", true},      {"Ёж", "ёЖ", true},          {"Ёж", "Еж", false},
        {"ёж", "еж", false},         {"Ян", "Яна", false},        {"Ян2", "ян2", true},
        // The Latin and the Russian letter that look alike stay apart.
        {"A", "А", false},           {"a", "а", false},           {"Boba", "Вова", false},
        // Letters a code page apart by 32 that are no case pair.
        {"\xA8", "\xC8", false},     {"@", "`", false},           {"[", "{", false},
    };
    // Each pair is tried in both orders, since the answer must not depend on which name is the new
    // one.
    for (const Case& c : cases) {
        EXPECT_EQ(SamePlayerName(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SamePlayerName(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// Each test starts with the installation's settings and no player. The base set-up has to run
// first, because it makes the folders that the files are copied into, and the migration comes
// before the load, as at start-up.
class Players : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        InstallGameData();
        MigratePlayerFile();
        info_.Load();
    }
    GameInfo info_;
};

// Adding a player also makes it the active one and puts its name into the GUI's text variable, so
// after Kate and then Anna the getters speak of Anna.
TEST_F(Players, NewPlayersStartFreshAndBecomeActive)
{
    ASSERT_TRUE(info_.NoPlayers());
    ASSERT_TRUE(info_.AddNewPlayer("Kate"));
    ASSERT_TRUE(info_.AddNewPlayer("Anna"));
    EXPECT_EQ(info_.getName(), "Anna");
    EXPECT_EQ(GUI.textVariables["PlayerName"], "Anna");
    EXPECT_EQ(info_.getLevel(), 0);
    EXPECT_TRUE(info_.isHintsEnabled());
    EXPECT_FALSE(info_.ActivePlayer()->variables.getBool("WelcomeBack"));
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(info_.isFirstUsingBonus(n));
    // Kate took 10 and Anna 11, which leaves 12 as the next free id in the settings.
    EXPECT_EQ(info_.ActivePlayer()->highScoreId, 11) << "ids are handed out in turn from the setting (10)";
    EXPECT_EQ(info_.getIntSetting("FirstFreeHighScoresID"), 12);

    EXPECT_FALSE(info_.AddNewPlayer("Kate")) << "an existing name";
    for (const char* bad : {"", "../../x", "Kate Smith", "Слава Ян", "Ян/.."})
        EXPECT_FALSE(info_.AddNewPlayer(bad)) << bad;

    // None of the refused names above left a record behind. The index follows the order of names,
    // not of creation: Anna is 0 although Kate was added first. An index outside the list answers
    // an empty name.
    EXPECT_EQ(info_.getNumberOfPlayers(), 2);
    EXPECT_EQ(info_.getPlayerName(0), "Anna");
    EXPECT_EQ(info_.getPlayerName(1), "Kate");
    EXPECT_EQ(info_.getPlayerName(2), "");
    EXPECT_EQ(info_.getPlayerName(-1), "");
}

TEST_F(Players, DeletingRemovesTheRecordAndTheStateFile)
{
    ASSERT_TRUE(info_.AddNewPlayer("Kate"));
    info_.setScore(70);
    // The bytes go to a file of the data folder named after the active player, apart from the
    // player file itself.
    ASSERT_TRUE(info_.WriteSavedStateFile({1, 2, 3}));
    EXPECT_EQ(ReadAll(data_ / "Kate_state.bin"), std::string("\1\2\3"));
    WriteAll(game_ / "outside_state.bin", "keep");

    info_.DeletePlayer("Kate");
    EXPECT_FALSE(fs::exists(data_ / "Kate_state.bin"));
    EXPECT_FALSE(info_.isPlayerExist("Kate"));
    // Deleting removes the record but does not choose another player, so the name remains while
    // ActivePlayer() returns null. Callers must check that pointer before they use it.
    EXPECT_EQ(info_.getName(), "Kate") << "the active name stays";
    // Nobody is active: reads answer nothing, writes do nothing.
    EXPECT_EQ(info_.ActivePlayer(), nullptr);
    EXPECT_EQ(info_.getScore(), 0);
    info_.setLevel(5);
    info_.IncLevel();
    info_.ResetAllProgress();
    info_.DoCommand("OpenAllBooks");
    EXPECT_EQ(info_.getLevel(), 0);
    // A new player has hints enabled, so this false comes from there being no active player, not
    // from a default of the record.
    EXPECT_FALSE(info_.isHintsEnabled());
    EXPECT_FALSE(info_.WriteSavedStateFile({9}));

    // A name that cannot name a file never reaches the file system.
    info_.DeletePlayer("../game/outside");
    EXPECT_EQ(ReadAll(game_ / "outside_state.bin"), "keep");
}

// Names that differ only in case are one name for a new player; two that
// a file already holds keep files of their own.
TEST_F(Players, NamesDifferingInCaseNeverShareAFile)
{
    ASSERT_TRUE(info_.AddNewPlayer("Bob"));
    ASSERT_TRUE(info_.WriteSavedStateFile({1, 1}));
    for (const char* other : {"bob", "BOB", "bOb"})
        EXPECT_FALSE(info_.AddNewPlayer(other)) << other;
    EXPECT_EQ(info_.getNumberOfPlayers(), 1);

    // The fixture replaces the player file with one that holds both Bob and bob, which
    // AddNewPlayer would refuse. A second GameInfo loads it, while Bob_state.bin from above stays
    // in the data folder.
    WriteAll(PlayerFile(), Fixture("casepair.xml"));
    GameInfo pair;
    pair.Load();
    ASSERT_TRUE(pair.isPlayerExist("Bob"));
    ASSERT_TRUE(pair.isPlayerExist("bob"));
    pair.setActivePlayer("bob");
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(pair.ReadSavedStateFile(bytes)) << "Bob's saved game is not bob's";
    ASSERT_TRUE(pair.WriteSavedStateFile({2, 2, 2}));
    // Writing and deleting the game of bob must leave Bob's two bytes alone. The two files can
    // stand side by side only where the file system tells upper from lower case.
    EXPECT_EQ(ReadAll(data_ / "Bob_state.bin"), std::string("\1\1"));
    EXPECT_EQ(ReadAll(data_ / "bob_state.bin"), std::string("\2\2\2"));
    pair.DeletePlayer("bob");
    EXPECT_FALSE(fs::exists(data_ / "bob_state.bin"));
    EXPECT_EQ(ReadAll(data_ / "Bob_state.bin"), std::string("\1\1"));
    EXPECT_TRUE(pair.isPlayerExist("Bob"));
}

// A Russian name is a player like any other: played, saved and loaded
// again, its saved game in a file whose name is the UTF-8 spelling of the
// Windows-1251 name; the same name in other case is refused.
TEST_F(Players, RussianNamesArePlayedAndNameTheirFilesInUtf8)
{
    ASSERT_TRUE(info_.AddNewPlayer("Слава"));
    for (const char* other : {"слава", "СЛАВА", "сЛАВА"})
        EXPECT_FALSE(info_.AddNewPlayer(other)) << other;
    ASSERT_TRUE(info_.AddNewPlayer("Ёлка"));
    EXPECT_FALSE(info_.AddNewPlayer("ёлка"));
    EXPECT_TRUE(info_.AddNewPlayer("Елка")) << "Е is not Ё";
    EXPECT_EQ(info_.getNumberOfPlayers(), 3);

    info_.setActivePlayer("Слава");
    info_.setLevel(7);
    ASSERT_TRUE(info_.WriteSavedStateFile({5, 6}));
    // The u8 literal holds UTF-8 bytes whatever the encoding of the other strings, and u8path
    // reads them as such, so the check does not rest on the Windows-1251 spelling used for the
    // player's name.
    EXPECT_EQ(ReadAll(data_ / fs::u8path(u8"Слава_state.bin")), std::string("\5\6"));
    info_.Save();

    // The second object knows only what is on disk, so level 7 has to be saved before it loads.
    // The saved game was already written to its own file by WriteSavedStateFile.
    GameInfo again;
    again.Load();
    ASSERT_TRUE(again.isPlayerExist("Слава"));
    again.setActivePlayer("Слава");
    ASSERT_NE(again.ActivePlayer(), nullptr);
    EXPECT_EQ(again.getLevel(), 7);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(again.ReadSavedStateFile(bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>({5, 6}));
    again.DeletePlayer("Слава");
    EXPECT_FALSE(fs::exists(data_ / fs::u8path(u8"Слава_state.bin")));
}

TEST_F(Players, ResetsAndCommandsChangeOnlyWhatTheySay)
{
    ASSERT_TRUE(info_.AddNewPlayer("Kate"));
    // The reference points into the active player's record, so it may be used only while Kate is
    // neither deleted nor reloaded.
    PlayerInfo& kate = *info_.ActivePlayer();
    // Sets every value that a reset may touch to something other than its reset value, and a few
    // that must survive. It runs again before each full reset, as a second reset of cleared data
    // would prove nothing.
    auto play = [&] {
        info_.setLevel(33);
        info_.setScore(9000);
        info_.setSavedInfo(1);
        kate.variables.setInt("CompleteISpyLevels", 2);
        kate.variables.setFloat("DifficultyLevel", 2.5f);
        kate.variables.setString("Keep", "me");
        kate.FoundItems = {"Key"};
        kate.FoundRegions = {"Door"};
        kate.ShowedHints = {"FirstChain"};
        info_.setISpyHintTimer(4.0f);
    };

    // "none" is not sent as a command: it selects the direct call of ResetAllProgress, which must
    // give the same result as the command.
    for (const char* command : {"ResetProgressAfterWin", "none"}) {
        play();
        if (std::string(command) == "none")
            info_.ResetAllProgress();
        else
            info_.DoCommand(command);
        EXPECT_EQ(info_.getLevel(), 0);
        EXPECT_EQ(info_.getScore(), 9000) << "the score stays";
        EXPECT_EQ(info_.getSavedInfo(), 0);
        EXPECT_EQ(info_.getCompletedISpyLevels(), 0);
        EXPECT_FLOAT_EQ(kate.variables.getFloat("DifficultyLevel"), 0.0f);
        // The reset does more than clear: it sets ISpyHelp to 1 and stores BonusLevelHelp as an
        // int.
        EXPECT_EQ(kate.variables.getInt("ISpyHelp"), 1);
        EXPECT_EQ(kate.variables.Find("BonusLevelHelp")->first, "int");
        EXPECT_TRUE(kate.FoundItems.empty() && kate.FoundRegions.empty() && kate.ShowedHints.empty());
        EXPECT_FLOAT_EQ(info_.getISpyHintTimer(), 0.0f);
        EXPECT_EQ(kate.variables.getString("Keep"), "me");
    }

    play();
    // This reset is narrower: it clears the hidden-object count, items and regions, but keeps
    // level 33 and the hints already shown.
    info_.DoCommand("ResetISpyProgress");
    EXPECT_EQ(info_.getCompletedISpyLevels(), 0);
    EXPECT_TRUE(kate.FoundItems.empty() && kate.FoundRegions.empty());
    EXPECT_EQ(info_.getLevel(), 33);
    EXPECT_FALSE(kate.ShowedHints.empty());

    info_.DoCommand("ClearShowedHints");
    EXPECT_TRUE(kate.ShowedHints.empty());

    info_.DoCommand("OpenAllBooks");
    EXPECT_EQ(info_.getCompletedISpyLevels(), 4);
    // Level 78 is the last level of the fourth book that is not a bonus level, which goes with all
    // four hidden-object levels being complete.
    EXPECT_EQ(info_.getLevel(), 78);
    EXPECT_EQ(info_.getSavedInfo(), 2);

    // Plain auto takes a copy, so the comparison below is with the values of this moment and not
    // with a live map.
    const auto before = kate.variables.GetEntries();
    info_.DoCommand("openallbooks");
    info_.DoCommand("SaveMultLog");  // no cut-scene on screen: nothing to store
    EXPECT_TRUE(kate.variables.GetEntries() == before);
}

TEST_F(Players, SettingsAndTheirCopies)
{
    EXPECT_EQ(info_.getMusicVolume(), 75);  // the installation's copy
    info_.setSoundVolume(41);
    EXPECT_EQ(info_.getSoundVolume(), 41);
    // Cut-scenes play their music at three quarters of the sound volume.
    const int musicBefore = static_cast<int>(soundSystem.MusicVolume());
    info_.DoCommand("SetMultSound");
    // Three quarters of 41 is 30.75, and the fraction is dropped. ResetMultSound then returns to
    // the music volume of the settings, 75.
    EXPECT_EQ(soundSystem.MusicVolume(), 30u);
    info_.DoCommand("ResetMultSound");
    EXPECT_EQ(soundSystem.MusicVolume(), 75u);
    soundSystem.SetMusicVolume(musicBefore);
    EXPECT_EQ(info_.getChipCost(), 10);
    EXPECT_EQ(info_.GetLongChainTextThreshold(1), 9);
    EXPECT_EQ(info_.GetLongChainTextThreshold(2), 0);

    info_.settings.Clear();
    EXPECT_FALSE(info_.isCheatMode());
    // A plain read of a missing name leaves an entry with empty type and text; this getter stores
    // a typed default instead.
    EXPECT_EQ(*info_.settings.Find("CheatMode"), SavedVariables::Entry("bool", "0")) << "stored when missing";

    // A switch with two states starting at 0 would stand at 1 after three toggles, so the expected
    // 0 calls for a cycle of three modes.
    for (int i = 0; i < 3; ++i)
        info_.ToggleDebugScreen();
    EXPECT_EQ(info_.DebugScreenMode(), 0);

    // Cheat mode puts the saved game on the books screen at every save.
    ASSERT_TRUE(info_.AddNewPlayer("Kate"));
    info_.setSavedInfo(1);
    info_.settings.setBool("CheatMode", true);
    ASSERT_TRUE(info_.Save());
    // The change is made in the record in memory too, not just in the file written.
    EXPECT_EQ(info_.getSavedInfo(), 2);
}

}  // namespace
