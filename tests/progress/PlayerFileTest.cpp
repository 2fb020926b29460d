// The player file: start-up migration by version label, reading and writing,
// and the rule that a player's file is never lost.
#include "ProgressTestSupport.h"

#include <map>

#include <tinyxml.h>

#include "foundation/Log.h"
#include "progress/GameInfo.h"
#include "progress/PlayerFile.h"

namespace {

struct MigrationCase {
    const char* name;
    const char* fixture;        // nullptr: no player file
    const char* backupFixture;  // nullptr: no backup
    bool keepsPlayers;          // Anna and Bob are there afterwards
    const char* asidePrefix;    // the unusable file is kept under this prefix ("" = nothing set aside)
    std::vector<std::string> keptRecords = {};  // names of records not played but written back as they came
    std::vector<std::string> otherPlayers = {};  // further players that play
};

// Every Player record of a file, printed on one line each, by name.
std::multimap<std::string, std::string> PlayerRecords(const std::string& text)
{
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    std::multimap<std::string, std::string> records;
    const TiXmlElement* list = doc.RootElement() ? doc.RootElement()->FirstChildElement("Players") : nullptr;
    for (const TiXmlElement* player = list ? list->FirstChildElement("Player") : nullptr; player;
         player = player->NextSiblingElement("Player")) {
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        player->Accept(&printer);
        records.emplace(player->Attribute("name") ? player->Attribute("name") : "", printer.Str());
    }
    return records;
}

// The records of that name that are not the first of the name (the first one plays).
std::vector<std::string> RecordsOf(const std::multimap<std::string, std::string>& records, const std::string& name,
                                   bool played)
{
    std::vector<std::string> found;
    auto [from, to] = records.equal_range(name);
    if (played && from != to)
        ++from;
    for (auto it = from; it != to; ++it)
        found.push_back(it->second);
    return found;
}

class Migration : public ProgressTest, public ::testing::WithParamInterface<MigrationCase> {
protected:
    // A fixture, or one of the files made here: "empty", and "deep", a
    // player file nested 200,000 elements deep (1.4 MB).
    static std::string FileOf(const std::string& name)
    {
        if (name == "empty")
            return "";
        if (name != "deep")
            return Fixture(name);
        std::string deep = "<root version=\"Quarvel 30.09.2008\"><Players>";
        for (int i = 0; i < 200000; ++i)
            deep += "<Player>";
        return deep;
    }
};

TEST_P(Migration, BringsTheFileUpToDateAndKeepsWhatCannotBeUsed)
{
    const MigrationCase& c = GetParam();
    InstallGameData();
    std::string original;
    if (c.fixture) {
        original = FileOf(c.fixture);
        WriteAll(PlayerFile(), original);
    }
    if (c.backupFixture)
        WriteAll(Backup(), FileOf(c.backupFixture));

    MigratePlayerFile();

    TiXmlDocument doc;
    ASSERT_EQ(ReadPlayerDocument(PlayerFile().string(), doc), PlayerFileKind::Current) << c.name;
    GameInfo info;
    info.Load();
    ASSERT_TRUE(info.IsPlayerFileLoaded());
    EXPECT_EQ(info.isPlayerExist("Anna"), c.keepsPlayers) << c.name;
    EXPECT_EQ(info.isPlayerExist("Bob"), c.keepsPlayers) << c.name;

    for (const std::string& other : c.otherPlayers)
        EXPECT_TRUE(info.isPlayerExist(other)) << c.name << ": " << other;

    const std::vector<std::string> aside = DataFiles(std::string("GameInfo.xml.") + c.asidePrefix);
    if (std::string(c.asidePrefix).empty()) {
        EXPECT_EQ(DataFiles("GameInfo.xml.damaged").size() + DataFiles("GameInfo.xml.unknown").size(), 0u);
    } else {
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(ReadAll(data_ / aside[0]), original) << "the unusable file is kept as it was";
    }

    // Two more runs: the file and its backup still hold every record the
    // game does not play, as it came.
    const auto before = c.keptRecords.empty() ? std::multimap<std::string, std::string>() : PlayerRecords(original);
    ASSERT_TRUE(info.Save());
    for (int run = 0; run < 2; ++run) {
        GameInfo again;
        again.Load();
        ASSERT_TRUE(again.Save()) << c.name;
    }
    for (const fs::path& file : {PlayerFile(), Backup()}) {
        const auto after = PlayerRecords(ReadAll(file));
        for (const std::string& kept : c.keptRecords) {
            const bool played = info.isPlayerExist(kept);
            EXPECT_FALSE(RecordsOf(before, kept, played).empty()) << c.name << ": " << kept;
            EXPECT_EQ(RecordsOf(after, kept, played), RecordsOf(before, kept, played))
                << c.name << ", " << file.filename() << ": " << kept;
        }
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
                      MigrationCase{"missing, backup", nullptr, "current.xml", true, ""},
                      MigrationCase{"nested too deeply", "deep", nullptr, false, "damaged-"},
                      MigrationCase{"nested too deeply, backup", "deep", "current.xml", true, "damaged-"},
                      MigrationCase{"missing, backup nested too deeply", nullptr, "deep", false, ""},
                      // The Russian name is played; the others cannot name a file.
                      MigrationCase{"skipped players", "skipped.xml", nullptr, true, "",
                                    {"a/b", "", "abcdefghijklmnopqrstu", "Bob"}, {"\xC8\xE2\xE0\xED"}},
                      MigrationCase{"names differing in case", "casepair.xml", nullptr, true, "", {}, {"bob"}}),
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

// The last card won takes the player past level 79: the game is finished,
// and so it stays at the next start (no hidden-object level is due there).
TEST_F(ProgressTest, AFinishedGameStaysFinishedAcrossARestart)
{
    InstallGameData();
    MigratePlayerFile();
    {
        GameInfo first;
        first.Load();
        ASSERT_TRUE(first.AddNewPlayer("Fin"));
        first.setLevel(79);
        first.ActivePlayer()->variables.setInt("CompleteISpyLevels", 4);
        first.IncLevel();
        ASSERT_TRUE(first.Save());
    }
    GameInfo second;
    second.Load();
    ASSERT_EQ(second.getName(), "Fin");
    EXPECT_EQ(second.getLevel(), 80);
    EXPECT_FALSE(second.NeedStartISpyLevel());
}

TEST_F(ProgressTest, PlayersAreReadWithTheirRules)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("players.xml"));
    GameInfo info;
    info.Load();

    // A name that cannot name a file is not played, nor is the second record of a name.
    EXPECT_EQ(info.getNumberOfPlayers(), 2);
    EXPECT_FALSE(info.isPlayerExist("../../etc/evil"));

    ASSERT_EQ(info.getName(), "Hinter");
    PlayerInfo& hinter = *info.ActivePlayer();
    EXPECT_TRUE(hinter.ShowedHints.empty()) << "a player who asked for the tips again sees them all";
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(info.isFirstUsingBonus(n)) << n;
    EXPECT_EQ(info.getLevel(), 80) << "the first Level entry (95) wins and is brought into the game";
    EXPECT_EQ(hinter.variables.Find("BonusHintTimer")->first, "float");

    info.setActivePlayer("NoId");
    EXPECT_EQ(info.getLevel(), 0);
    EXPECT_EQ(info.ActivePlayer()->highScoreId, 20) << "a player without an id takes the next free one";
    EXPECT_EQ(info.getIntSetting("FirstFreeHighScoresID"), 21);

    ASSERT_TRUE(info.Save());
    const std::string saved = ReadAll(PlayerFile());
    EXPECT_NE(saved.find("<Player name=\"Hinter\" ignoreShowedHints=\"true\" highScoresId=\"2\">"), std::string::npos);
    EXPECT_NE(saved.find("<ShowedHints />"), std::string::npos);
    // Both are the player's still: written back as they came.
    EXPECT_NE(saved.find("<Player name=\"../../etc/evil\" highScoresId=\"1\"><DataElem name=\"Level\" type=\"int\" "
                         "value=\"5\" /></Player>"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<Player name=\"NoId\" highScoresId=\"3\">"), std::string::npos) << saved;
    EXPECT_FALSE(fs::exists(data_ / ".." / "etc"));
}

TEST_F(ProgressTest, SavedTextIsLaidOutAsTheXmlPrinterWouldLayItOut)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("current.xml"));
    GameInfo info;
    info.Load();
    info.ActivePlayer()->variables.setString("Quote", "say \"<hi>\" & 'bye'\n");
    ASSERT_TRUE(info.Save());
    const std::string saved = ReadAll(PlayerFile());
    TiXmlDocument doc;
    doc.Parse(saved.c_str());
    ASSERT_FALSE(doc.Error());
    EXPECT_EQ(PlayerDocumentText(doc), saved);
    GameInfo again;
    again.Load();
    EXPECT_EQ(again.ActivePlayer()->variables.getString("Quote"), "say \"<hi>\" & 'bye'\n");
}

TEST_F(ProgressTest, PlayerFileOfAnotherCaseIsNotThePlayersFile)
{
    InstallGameData();
    WriteAll(data_ / "gameinfo.xml", Fixture("current.xml"));
    GameInfo info;
    info.Load();
    EXPECT_FALSE(info.IsPlayerFileLoaded());
    ASSERT_TRUE(info.AddNewPlayer("Kate"));
    ASSERT_TRUE(info.Save());
    EXPECT_EQ(ReadAll(data_ / "gameinfo.xml"), Fixture("current.xml"));
    EXPECT_NE(ReadAll(PlayerFile()).find("Kate"), std::string::npos);
}

TEST_F(ProgressTest, PlayerNamesGoIntoTheLogAsText)
{
    InstallGameData();
    gameLog.WriteLogHeader((game_ / "log.htm").string(), true);
    WriteAll(PlayerFile(), "<root version=\"Quarvel 30.09.2008\"><Players><Player name=\"Anna\"/>"
                           "<Player name=\"&lt;script&gt;x&amp;\"/></Players>"
                           "<ActivePlayer name=\"&lt;b&gt;\"/></root>");
    GameInfo info;
    info.Load();
    info.setActivePlayer("<i>\"q\"");
    const std::string log = ReadAll(game_ / "log.htm");
    gameLog.WriteLogHeader("", false);
    EXPECT_NE(log.find("&lt;script&gt;x&amp;"), std::string::npos) << log;
    EXPECT_NE(log.find("Выбран игрок: &lt;b&gt;"), std::string::npos) << log;
    EXPECT_NE(log.find("Выбран игрок: &lt;i&gt;&quot;q&quot;"), std::string::npos) << log;
    for (const char* raw : {"<script>", "<b>", "<i>"})
        EXPECT_EQ(log.find(raw), std::string::npos) << raw;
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

namespace {

// A backup that cannot be used, with no player file beside it, is kept as a
// damaged player file is (renamed with the time in its name) and said so,
// whether the start-up migration or the load meets it first; the saves that
// follow never write a new backup over it.
TEST_F(ProgressTest, ADamagedBackupIsSetAsideAsTheMainFileIs)
{
    std::string deep = "<root version=\"Quarvel 30.09.2008\"><Players>";
    for (int i = 0; i < 200000; ++i)
        deep += "<Player>";
    const struct {
        const char* what;
        std::string bytes;
        const char* prefix;
    } backups[] = {
        {"nested 200,000 deep", deep, "GameInfo.xml.bak.damaged-"},
        {"truncated", Fixture("truncated.xml"), "GameInfo.xml.bak.damaged-"},
        {"empty", "", "GameInfo.xml.bak.damaged-"},
        {"of an unknown version", Fixture("newer.xml"), "GameInfo.xml.bak.unknown-version-"},
    };
    for (const bool migrated : {true, false}) {
        for (const auto& c : backups) {
            SCOPED_TRACE(std::string(c.what) + (migrated ? ", migrated" : ", loaded"));
            fs::remove_all(data_);
            fs::create_directories(data_);
            InstallGameData();
            WriteAll(Backup(), c.bytes);
            if (migrated) {
                PendingPlayerFileNotes().clear();
                MigratePlayerFile();
                ASSERT_EQ(PendingPlayerFileNotes().size(), 1u);
                EXPECT_NE(PendingPlayerFileNotes()[0].find("it is kept as " + (data_ / c.prefix).string()),
                          std::string::npos)
                    << PendingPlayerFileNotes()[0];
                PendingPlayerFileNotes().clear();
            }
            GameInfo info;
            info.Load();
            if (!migrated)
                info.Save();
            GameInfo again;
            again.Load();
            again.Save();
            const std::vector<std::string> aside = DataFiles(c.prefix);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadAll(data_ / aside[0]), c.bytes);
        }
    }
}

// A save of a level in progress killed before its rename leaves
// "<player>_state.bin.tmp-XXXXXX": the next start removes it, and nothing else.
TEST_F(ProgressTest, StaleTemporariesOfSavedLevelsAreRemovedAtTheStart)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("current.xml"));
    // A Russian name's files are named in UTF-8, as the game writes them; a
    // name in Windows-1251 bytes is no file the game writes.
    for (const char* name : {"Anna_state.bin.tmp-a1B2c3", "Bob_state.bin.tmp-XXXXXX", "GameInfo.xml.tmp-Zz9Zz9",
                             u8"Аня_state.bin.tmp-a1B2c3", u8"Ёлка_state.bin.tmp-XXXXXX",
                             "Anna_state.bin", "Anna_state.bin.tmp-toolong", "Anna_state.bin.tmp-short",
                             u8"Аня_state.bin", u8"Аня_state.bin.tmp-short", u8"Аня-Мария_state.bin.tmp-abcdef",
                             "\xC0\xED\xFF_state.bin.tmp-abcdef", "a.b_state.bin.tmp-abcdef", "notes.txt.tmp-abcdef"})
        WriteAll(data_ / name, "x");
    GameInfo info;
    info.Load();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(data_))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept = {"Anna_state.bin",
                                     "Anna_state.bin.tmp-short",
                                     "Anna_state.bin.tmp-toolong",
                                     u8"Аня_state.bin",
                                     u8"Аня_state.bin.tmp-short",
                                     u8"Аня-Мария_state.bin.tmp-abcdef",
                                     "\xC0\xED\xFF_state.bin.tmp-abcdef",
                                     "GameInfo.xml",
                                     "a.b_state.bin.tmp-abcdef",
                                     "notes.txt.tmp-abcdef"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

// A name the file spells with a reference to the character 0 ("&#0;") is
// not the name before it: the record is refused with a line, as other
// names that cannot name a file are, and written back as it came; an
// active player of that spelling is none of the players.
TEST_F(ProgressTest, ANameWithANulIsRefusedNotCutShort)
{
    InstallGameData();
    gameLog.WriteLogHeader((game_ / "log.htm").string(), true);
    const std::string nul = "<Player name=\"Nul&#0;x\" highScoresId=\"5\">"
                            "<DataElem name=\"Level\" type=\"int\" value=\"40\" /></Player>";
    WriteAll(PlayerFile(), "<root version=\"Quarvel 30.09.2008\"><Players>" + nul +
                               "</Players><ActivePlayer name=\"Nul&#0;x\"/></root>");
    GameInfo info;
    info.Load();
    EXPECT_FALSE(info.isPlayerExist("Nul"));
    EXPECT_EQ(info.getNumberOfPlayers(), 0);
    EXPECT_EQ(info.getLevel(), 0);
    ASSERT_TRUE(info.Save());
    const std::string saved = ReadAll(PlayerFile());
    EXPECT_NE(saved.find("<Player name=\"Nul&#x00;x\" highScoresId=\"5\"><DataElem name=\"Level\" type=\"int\" "
                         "value=\"40\" /></Player>"),
              std::string::npos)
        << saved;
    GameInfo again;
    again.Load();
    EXPECT_EQ(again.getNumberOfPlayers(), 0) << "nor in the next run";

    // Beside a player of the name before the NUL, who is deleted alone.
    WriteAll(PlayerFile(), "<root version=\"Quarvel 30.09.2008\"><Players><Player name=\"Nul\" highScoresId=\"4\">"
                           "<DataElem name=\"Level\" type=\"int\" value=\"3\" /></Player>" +
                               nul + "</Players><ActivePlayer name=\"Nul&#0;x\"/></root>");
    GameInfo beside;
    beside.Load();
    EXPECT_EQ(beside.getNumberOfPlayers(), 1);
    EXPECT_EQ(beside.ActivePlayer(), nullptr) << "the active player is not Nul";
    beside.setActivePlayer("Nul");
    EXPECT_EQ(beside.getLevel(), 3);
    beside.DeletePlayer("Nul");
    ASSERT_TRUE(beside.Save());
    EXPECT_NE(ReadAll(PlayerFile()).find("<Player name=\"Nul&#x00;x\""), std::string::npos) << ReadAll(PlayerFile());
    const std::string log = ReadAll(game_ / "log.htm");
    gameLog.WriteLogHeader("", false);
    // The name as the file spells it, its NUL written out.
    const size_t named = log.find("Nul\\0x");
    ASSERT_NE(named, std::string::npos) << log;
    EXPECT_NE(log.find("is not played (a name is 1 to 20 Latin or Russian letters and digits)", named),
              std::string::npos)
        << log;
}

}  // namespace
