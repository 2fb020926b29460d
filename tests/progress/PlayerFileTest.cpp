// The player file: start-up migration by version label, reading and writing,
// and the rule that a player's file is never lost.
#include "ProgressTestSupport.h"

#include <tinyxml.h>

#include "progress/GameInfo.h"
#include "progress/PlayerFile.h"

namespace {

struct MigrationCase {
    const char* name;
    const char* fixture;        // nullptr: no player file
    const char* backupFixture;  // nullptr: no backup
    bool keepsPlayers;          // Anna and Bob are there afterwards
    const char* asidePrefix;    // the unusable file is kept under this prefix ("" = nothing set aside)
};

class Migration : public ProgressTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(Migration, BringsTheFileUpToDateAndKeepsWhatCannotBeUsed)
{
    const MigrationCase& c = GetParam();
    InstallGameData();
    std::string original;
    if (c.fixture) {
        original = std::string(c.fixture) == "empty" ? "" : Fixture(c.fixture);
        WriteAll(PlayerFile(), original);
    }
    if (c.backupFixture)
        WriteAll(Backup(), Fixture(c.backupFixture));

    MigratePlayerFile();

    TiXmlDocument doc;
    ASSERT_EQ(ReadPlayerDocument(PlayerFile().string(), doc), PlayerFileKind::Current) << c.name;
    GameInfo info;
    info.Load();
    ASSERT_TRUE(info.IsPlayerFileLoaded());
    EXPECT_EQ(info.isPlayerExist("Anna"), c.keepsPlayers) << c.name;
    EXPECT_EQ(info.isPlayerExist("Bob"), c.keepsPlayers) << c.name;

    const std::vector<std::string> aside = DataFiles(std::string("GameInfo.xml.") + c.asidePrefix);
    if (std::string(c.asidePrefix).empty()) {
        EXPECT_EQ(DataFiles("GameInfo.xml.damaged").size() + DataFiles("GameInfo.xml.unknown").size(), 0u);
    } else {
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(ReadAll(data_ / aside[0]), original) << "the unusable file is kept as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Migration,
    ::testing::Values(MigrationCase{"missing", nullptr, nullptr, false, ""},
                      MigrationCase{"current", "current.xml", nullptr, true, ""},
                      MigrationCase{"old", "old.xml", nullptr, true, ""},
                      MigrationCase{"unknown", "newer.xml", nullptr, false, "unknown-version-"},
                      MigrationCase{"empty", "empty", nullptr, false, "damaged-"},
                      MigrationCase{"truncated", "truncated.xml", nullptr, false, "damaged-"},
                      MigrationCase{"malformed", "malformed.xml", nullptr, false, "damaged-"},
                      MigrationCase{"truncated, backup", "truncated.xml", "current.xml", true, "damaged-"},
                      MigrationCase{"unknown, backup", "newer.xml", "old.xml", true, "unknown-version-"},
                      MigrationCase{"missing, backup", nullptr, "current.xml", true, ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(ProgressTest, OldVersionTurnsInLevelIntoOnTheBooksAndKeepsTheOldFileAsBackup)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("old.xml"));
    MigratePlayerFile();

    const std::string migrated = ReadAll(PlayerFile());
    EXPECT_NE(migrated.find("version=\"Quarvel 30.09.2008\""), std::string::npos);
    EXPECT_EQ(ReadAll(Backup()), Fixture("old.xml"));
    GameInfo info;
    info.Load();
    EXPECT_EQ(info.getSavedInfo(), 2);  // Anna: 1 in the old file
    info.setActivePlayer("Bob");
    EXPECT_EQ(info.getSavedInfo(), 3);  // only 1 changes
}

TEST_F(ProgressTest, CurrentFileIsLeftByteForByte)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("current.xml"));
    MigratePlayerFile();
    EXPECT_EQ(ReadAll(PlayerFile()), Fixture("current.xml"));
    EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(ProgressTest, MissingInstallationCopyLeavesTheFolderAsItWas)
{
    MigratePlayerFile();
    EXPECT_FALSE(fs::exists(PlayerFile()));
    EXPECT_FALSE(boxes_.empty());  // the loader's report of the missing copy
}

TEST_F(ProgressTest, DamagedFileAtLoadFallsBackOnTheBackupAndIsNeverSavedOver)
{
    InstallGameData();
    const std::string damaged = Fixture("truncated.xml");
    WriteAll(PlayerFile(), damaged);
    WriteAll(Backup(), Fixture("current.xml"));

    GameInfo info;
    info.Load();
    ASSERT_TRUE(info.isPlayerExist("Anna"));
    EXPECT_EQ(info.getScore(), 5400);
    ASSERT_TRUE(info.Save());

    const std::vector<std::string> aside = DataFiles("GameInfo.xml.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(data_ / aside[0]), damaged);
    EXPECT_EQ(ReadAll(Backup()), Fixture("current.xml")) << "the good backup is not replaced by nothing";
    GameInfo again;
    again.Load();
    EXPECT_TRUE(again.isPlayerExist("Anna"));
}

TEST_F(ProgressTest, FileReplacedSinceTheLoadIsKeptBeforeTheSave)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("current.xml"));
    GameInfo info;
    info.Load();
    for (const char* replacement : {"<root", "<root version=\"Quarvel 01.03.2011\"/>"}) {
        WriteAll(PlayerFile(), replacement);
        ASSERT_TRUE(info.Save());
        GameInfo again;
        again.Load();
        EXPECT_TRUE(again.isPlayerExist("Anna")) << replacement;
    }
    ASSERT_EQ(DataFiles("GameInfo.xml.damaged-").size(), 1u);
    EXPECT_EQ(ReadAll(data_ / DataFiles("GameInfo.xml.damaged-")[0]), "<root");
    ASSERT_EQ(DataFiles("GameInfo.xml.unknown-version-").size(), 1u);
}

TEST_F(ProgressTest, ProgressOptionsAndHighScoresPersistAcrossARestart)
{
    InstallGameData();
    MigratePlayerFile();
    {
        GameInfo first;
        first.Load();
        ASSERT_TRUE(first.AddNewPlayer("Kate"));
        first.setLevel(12);
        first.setScore(31000);
        first.setSavedInfo(2);
        first.MarkHintShown("FirstChain");
        first.ActivePlayer()->FoundItems.insert("Lamp");
        first.setMusicVolume(33);
        first.setFullScreen(true);
        first.ActivePlayer()->variables.setString("Motto", "Вперёд");
        first.IncLoadScreenCalls();
        first.IncLoadScreenCalls();
        ASSERT_TRUE(first.Save());
    }
    const std::string firstSave = ReadAll(PlayerFile());

    GameInfo second;
    second.Load();
    ASSERT_EQ(second.getName(), "Kate");
    EXPECT_EQ(second.getLevel(), 12);
    EXPECT_EQ(second.getScore(), 31000);
    EXPECT_EQ(second.getSavedInfo(), 2);
    EXPECT_TRUE(second.IsHintShown("FirstChain"));
    EXPECT_EQ(second.ActivePlayer()->FoundItems.count("Lamp"), 1u);
    EXPECT_EQ(second.getMusicVolume(), 33);
    EXPECT_TRUE(second.isFullScreen());
    EXPECT_EQ(second.ActivePlayer()->variables.getString("Motto"), "Вперёд");
    EXPECT_TRUE(second.ActivePlayer()->variables.getBool("WelcomeBack"));
    EXPECT_EQ(second.getLoadScreenCalls(), 2);
    EXPECT_EQ(second.HighScores()[0].playerName, "Kate");
    EXPECT_EQ(second.HighScores()[0].score, 31000);
    EXPECT_EQ(second.HighScores()[0].level, 11);  // level 12 is match-3 level 10, shown as 11

    ASSERT_TRUE(second.Save());
    EXPECT_EQ(ReadAll(Backup()), firstSave);
    // Nothing changed in play: the second save writes the same table and players.
    GameInfo third;
    third.Load();
    EXPECT_TRUE(third.HighScores() == second.HighScores());
}

TEST_F(ProgressTest, PlayersAreReadWithTheirRules)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("players.xml"));
    GameInfo info;
    info.Load();

    // A name that cannot name a file is skipped; the second record of a name is dropped.
    EXPECT_EQ(info.getNumberOfPlayers(), 2);
    EXPECT_FALSE(info.isPlayerExist("../../etc/evil"));

    ASSERT_EQ(info.getName(), "Hinter");
    PlayerInfo& hinter = *info.ActivePlayer();
    EXPECT_TRUE(hinter.ShowedHints.empty()) << "a player who asked for the tips again sees them all";
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(info.isFirstUsingBonus(n)) << n;
    EXPECT_EQ(info.getLevel(), 79) << "the first Level entry (95) wins and is brought into the game";
    EXPECT_EQ(hinter.variables.Find("BonusHintTimer")->first, "float");

    info.setActivePlayer("NoId");
    EXPECT_EQ(info.getLevel(), 0);
    EXPECT_EQ(info.ActivePlayer()->highScoreId, 20) << "a player without an id takes the next free one";
    EXPECT_EQ(info.getIntSetting("FirstFreeHighScoresID"), 21);

    ASSERT_TRUE(info.Save());
    const std::string saved = ReadAll(PlayerFile());
    EXPECT_NE(saved.find("<Player name=\"Hinter\" ignoreShowedHints=\"true\" highScoresId=\"2\">"), std::string::npos);
    EXPECT_NE(saved.find("<ShowedHints />"), std::string::npos);
    EXPECT_EQ(saved.find("evil"), std::string::npos);
}

TEST_F(ProgressTest, FileWithoutPlayersRunsOnTheDefaultRecord)
{
    InstallGameData();
    WriteAll(PlayerFile(), "<root version=\"Quarvel 30.09.2008\"><GameInfo/></root>");
    GameInfo info;
    info.Load();
    EXPECT_TRUE(info.NoPlayers());
    ASSERT_NE(info.ActivePlayer(), nullptr);
    EXPECT_TRUE(info.isHintsEnabled());
    EXPECT_EQ(info.getLoadScreenCalls(), 100);
    EXPECT_EQ(info.HighScores()[9].playerName, "Noname");
    EXPECT_EQ(info.HighScores()[9].id, 9);

    ASSERT_TRUE(info.Save());
    const std::string saved = ReadAll(PlayerFile());
    EXPECT_EQ(saved.rfind("<root version=\"Quarvel 30.09.2008\">", 0), 0u) << "no XML declaration";
    EXPECT_NE(saved.find("<Players />"), std::string::npos);
    EXPECT_NE(saved.find("<ActivePlayer name=\"\" />"), std::string::npos);
}

}  // namespace
