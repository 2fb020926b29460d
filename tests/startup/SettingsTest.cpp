// settings.ini is read by line position; ParseIniLine splits one line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Shell.h"
#include "foundation/ImageFile.h"
#include "foundation/StartupFlags.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "progress/GameInfo.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

// name and value are compared only when ok is true; in the failing rows the empty strings just
// fill the fields.
struct IniLineCase {
    const char* line;
    bool ok;
    const char* name;
    const char* value;
};

const IniLineCase kIniLines[] = {
    {"path = ..\\data", true, "path", "..\\data"},
    {"name=value", true, "name", "value"},
    {"a_1=b c  ", true, "a_1", "b c  "},      // trailing blanks stay
    {"u =  = 1", true, "u", "1"},             // blanks and a second "=" are skipped
    {"x==y", true, "x", "y"},
    {"name", false, "", ""},                  // ends with the name
    {"name value", false, "", ""},            // no "="
    {"name=", false, "", ""},
    {"name =   ", false, "", ""},             // only blanks after "="
    {"", false, "", ""},
};

TEST(ParseIniLine, SplitsNameAndValue)
{
    for (const IniLineCase& c : kIniLines) {
        // No row expects "unchanged", so a successful split that forgot to write either output
        // would show up here.
        std::string name = "unchanged", value = "unchanged";
        EXPECT_EQ(ParseIniLine(c.line, name, value), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(name, c.name) << c.line;
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

// One snapshot of the globals that ReadSettings may set, so a single comparison covers them
// together and a failure prints them side by side.
struct Flags {
    int splashCount;
    bool jpegPairs, perUser, moreGames, dragon, hover;
};

bool operator==(const Flags& a, const Flags& b)
{
    return a.splashCount == b.splashCount && a.jpegPairs == b.jpegPairs && a.perUser == b.perUser &&
           a.moreGames == b.moreGames && a.dragon == b.dragon && a.hover == b.hover;
}

// Used by gtest when a comparison fails. The five booleans are printed without gaps in field
// order, so kDefaults reads {0 00011}: no splash, three flags off, dragon and hover on.
std::ostream& operator<<(std::ostream& out, const Flags& f)
{
    return out << "{" << f.splashCount << " " << f.jpegPairs << f.perUser << f.moreGames << f.dragon
               << f.hover << "}";
}

constexpr Flags kDefaults = {0, false, false, false, true, true};

struct SettingsCase {
    const char* what;
    const char* content;  // null: no file at all
    // The count in force before the read. The "no number" row starts at 7 and expects 7, which
    // shows that a value without digits leaves the old count alone; the other rows start at 0.
    int splashBefore;
    Flags expected;
};

// Without a data-folder line (line 5) players and the log go to the per-user folder.
constexpr Flags kNoFolderLine = {0, false, true, false, true, true};

const SettingsCase kSettings[] = {
    {"missing file", nullptr, 0, kNoFolderLine},
    {"empty file", "", 0, kNoFolderLine},
    {"all eight lines", "a=b\nv=2\ns=3\nj=true\nu=1\nm=1\nd=0\nh=false\n", 0, {3, true, true, true, false, false}},
    {"names do not matter", "x=1\nx=1\nx=4\nx=1\nx=1\nx=1\nx=1\nx=1\n", 0, {4, true, true, true, true, true}},
    {"five lines", "a=b\nv=2\ns=1\nj=1\nu=1\n", 0, {1, true, true, false, true, true}},
    {"number then letters", "a=b\nv=2\ns=2x\n", 0, {2, false, true, false, true, true}},
    {"no number", "a=b\nv=2\ns=x\n", 7, {7, false, true, false, true, true}},
    {"only true and 1 are true", "a=b\nv=2\ns=0\nj=TRUE\nu=yes\nm=True\n", 0, kDefaults},
    {"unparsable lines keep defaults", "a\n\ns 5\nj=\nu=   \nm=1\nd\nh =  \n", 0, {0, false, true, true, true, true}},
    {"second = after blanks", "a=b\nv=2\ns=0\nj =  = 1\n", 0, {0, true, true, false, true, true}},
    {"CR LF lines", "a=b\r\nv=2\r\ns=5\r\nj=1\r\nu=true\r\nm=1\r\nd=1\r\nh=1\r\n", 0, {5, true, true, true, true, true}},
    {"lines after the eighth are not used", "a=b\nv=2\ns=0\nj=0\nu=0\nm=0\nd=1\nh=1\nu=1\nm=1\n", 0, kDefaults},
};

// The settings, the notes and the current directory belong to the whole process, so the fixture
// puts the flags and the directory back after each test. Tests that leave notes or a DataFolder
// behind clear those themselves.
class ReadSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("quarvel-settings-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        oldCwd_ = fs::current_path();
    }
    void TearDown() override
    {
        // A test may have moved into folder_, so the process steps out of it before the folder is
        // deleted.
        fs::current_path(oldCwd_);
        fs::remove_all(folder_);
        SetFlags(kDefaults);
    }
    static void SetFlags(const Flags& f)
    {
        SplashCount = f.splashCount;
        JpegPairMode = f.jpegPairs;
        UsePerUserFolder = f.perUser;
        gameInfo.moreGamesEnabled = f.moreGames;
        gameInfo.moreGamesDragon = f.dragon;
        gameInfo.moreGamesItemHover = f.hover;
    }
    static Flags CurrentFlags()
    {
        // The values are matched to the fields of Flags by position, so this order has to follow
        // the declaration.
        return {SplashCount, JpegPairMode, UsePerUserFolder, gameInfo.moreGamesEnabled,
                gameInfo.moreGamesDragon, gameInfo.moreGamesItemHover};
    }
    std::string Write(const std::string& content)
    {
        const fs::path file = folder_ / "settings.ini";
        // Binary mode keeps the CR LF rows byte for byte. The unnamed stream is closed at the end
        // of this statement, so the whole content is in the file before the path is handed to
        // ReadSettings.
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

    fs::path folder_;
    fs::path oldCwd_;
};

TEST_F(ReadSettingsTest, AppliesLinesByPosition)
{
    for (const SettingsCase& c : kSettings) {
        // Each row starts from the defaults again; otherwise a flag set by one row could pass for
        // the result of the next.
        Flags before = kDefaults;
        before.splashCount = c.splashBefore;
        SetFlags(before);
        // A row with null content must find no file, whatever an earlier row or test wrote.
        fs::remove(folder_ / "settings.ini");
        const std::string file = c.content ? Write(c.content) : (folder_ / "settings.ini").string();
        ReadSettings(file);
        EXPECT_EQ(CurrentFlags(), c.expected) << c.what;
        // No row names its first line "path", so none of them may move the process to another
        // directory.
        EXPECT_EQ(fs::current_path(), oldCwd_) << c.what;
    }
}

TEST_F(ReadSettingsTest, FirstLineNamedPathChangesTheCurrentDirectory)
{
    fs::create_directories(folder_ / "data");
    // The value "data" is relative, so the starting directory decides where it leads. Both checks
    // compare with the canonical path because the temporary folder may itself be reached through a
    // link, which the current directory shows resolved.
    fs::current_path(folder_);
    const std::string file = Write("Path=data\n");
    ReadSettings(file);
    EXPECT_EQ(fs::current_path(), fs::canonical(folder_)) << "only the exact name path counts";

    Write("path=data\n");
    ReadSettings(file);
    EXPECT_EQ(fs::current_path(), fs::canonical(folder_ / "data"));
}

TEST_F(ReadSettingsTest, WithoutTheDataFolderLineTheStartUpSaysSo)
{
    // The second row has a fifth line without a value, and it counts as lacking just like a file
    // of four lines. The notes are not cleared between rows, so the last two rows pass only if
    // ReadSettings drops the note left by the rows before.
    for (const auto& [content, noted] : std::vector<std::pair<const char*, bool>>{
             {"a=b\nv=2\ns=0\nj=0\n", true},
             {"a=b\nv=2\ns=0\nj=0\nu=\n", true},
             {"a=b\nv=2\ns=0\nj=0\nu=0\n", false},
             {"a=b\nv=2\ns=0\nj=0\nu=1\n", false}}) {
        ReadSettings(Write(content));
        bool found = false;
        for (const StartupNote& note : StartupNotes())
            found = found || (note.problem && note.text.find("has no data-folder line (line 5): players and the log "
                                                             "are kept in the per-user folder") != std::string::npos);
        EXPECT_EQ(found, noted) << content;
    }
    StartupNotes().clear();
}

// A settings.ini that cannot be read (a FIFO, a device, far too large) is
// refused at once, like every other file, and the player's folder is kept;
// a large one whose first lines are fine is read up to the bound.
TEST_F(ReadSettingsTest, ASettingsFileThatCannotBeReadKeepsThePerUserFolder)
{
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody
    // does here: a reader that didn't check the kind of file first would hang the test.
    const fs::path fifo = folder_ / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder_ / "zero.ini");
    const std::string eightLines = "a=b\nv=2\ns=0\nj=0\nu=0\nm=0\nd=1\nh=1\n";
    const auto sized = [&](const char* name, size_t size) {
        std::string bytes = eightLines;
        bytes.resize(size, '\n');
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    };
    const char* const kUnread = " cannot be read: players and the log are kept in the per-user folder";
    const struct {
        const char* what;
        std::string file;
        bool perUser;
        const char* note;  // "" when nothing is noted
    } cases[] = {
        {"a FIFO", fifo.string(), true, kUnread},
        {"/dev/zero", (folder_ / "zero.ini").string(), true, kUnread},
        {"64 MB of line feeds", sized("huge.ini", 64u << 20), true, kUnread},
        {"8 MB and one byte", sized("past.ini", (8u << 20) + 1), true, kUnread},
        {"8 MB whose line 5 says the game folder", sized("at.ini", 8u << 20), false, ""},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of what the row expects, so ReadSettings has to set it
        // in either direction.
        UsePerUserFolder = !c.perUser;
        ReadSettings(c.file);
        EXPECT_EQ(UsePerUserFolder, c.perUser) << c.what;
        std::string notes;
        for (const StartupNote& note : StartupNotes())
            notes += note.text + "\n";
        // The joined text must match exactly: a refused file leaves one note that begins with its
        // path, and an accepted one leaves none.
        EXPECT_EQ(notes, *c.note ? c.file + c.note + "\n" : "") << c.what;
    }
    StartupNotes().clear();
}

// The game's own folders end up private however they were found, and the
// notes say what was found; the folders above them are left alone.
TEST_F(ReadSettingsTest, DataFolderIsMadePrivateAndTheNotesSayWhatWasFound)
{
    const std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    const fs::path data = folder_ / "Ostrane Entertainment" / "Quarvel";
    // CommonLog is not created here, yet its mode is checked below, so PrepareDataFolder has to
    // make it.
    fs::create_directories(data / "Log");
    fs::permissions(folder_ / "Ostrane Entertainment", fs::perms(0755));
    fs::permissions(data, fs::perms(0755));
    fs::permissions(data / "Log", fs::perms(0777));
    // With an empty mask, a folder created with default permissions would come out as 0777.
    // CommonLog can then be 0700 only because the code asks for it, not because the tester's own
    // mask happened to be strict.
    const mode_t oldMask = ::umask(0);
    UsePerUserFolder = true;
    StartupNotes().clear();
    PrepareDataFolder();
    ::umask(oldMask);

    for (const fs::path& folder : {data, data / "Log", data / "Log" / "CommonLog"})
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    // This level is shared by the publisher's folders, not the game's own, so it keeps the 0755 it
    // was given above.
    EXPECT_EQ(fs::status(folder_ / "Ostrane Entertainment").permissions() & fs::perms::all, fs::perms(0755));
    std::vector<std::string> texts;
    for (const StartupNote& note : StartupNotes())
        texts.push_back(note.text);
    // The order counts as well: the outer folder, then Log, then the summary. CommonLog has no
    // line because it was not found open but newly made.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "The folder " + data.string() + " was open to other users (mode 0755); it is private now",
                         "The folder " + (data / "Log").string() +
                             " was open to other users (mode 0777); it is private now",
                         "Data folder: " + data.string() + " (private to this user)"}));
    StartupNotes().clear();
    // The path points into folder_, which TearDown deletes, so it must not stay set for later
    // tests.
    DataFolder.clear();
    if (oldXdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

// XDG_DATA_HOME for one test, then as it was.
class DataHome {
public:
    explicit DataHome(const fs::path& folder)
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Whether the variable existed is kept apart from its text, so one that was set but empty
        // comes back empty and is not removed.
        had_ = old != nullptr;
        // The text is copied because the pointer from getenv may no longer hold the old value once
        // setenv has run.
        old_ = old ? old : "";
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome()
    {
        if (had_)
            ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    // A copy would restore the variable a second time, at the wrong moment.
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

// Follows links, so it gives the mode of the folder a link leads to. The mask 07777 keeps the
// set-group-ID bit, without which 02775 would look like 0775. A path that cannot be read gives 0.
unsigned ModeOf(const fs::path& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The per-user folder, or its Log, is a link to a folder shared with a group
// (mode 2775): the game keeps its players and logs there as the link says,
// but changes no mode through the link, and its notes (the first lines of
// the log) say that the folder is not the game's own.
TEST_F(ReadSettingsTest, AFolderLinkedToASharedFolderKeepsItsModeAndTheNotesSaySo)
{
    DataHome home(folder_);
    const fs::path data = folder_ / "Ostrane Entertainment" / "Quarvel";
    const fs::path shared = folder_ / "shared";
    const struct {
        const char* what;
        fs::path link;
    } cases[] = {{"the per-user folder", data}, {"its Log", data / "Log"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass needs a fresh tree. Removing a link does not remove what it points to, so the
        // shared folder is deleted on its own.
        fs::remove_all(folder_ / "Ostrane Entertainment");
        fs::remove_all(shared);
        fs::create_directories(shared);
        // chmod ignores the process mask, which could have taken the group's write bit away at
        // creation.
        ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
        fs::create_directories(c.link.parent_path());
        // In the second case the parent is the per-user folder itself; if it were open to others,
        // it would add a note of its own to the exact list expected below.
        ASSERT_EQ(::chmod(c.link.parent_path().c_str(), 0700), 0);
        fs::create_directory_symlink(shared, c.link);
        UsePerUserFolder = true;
        StartupNotes().clear();
        PrepareDataFolder();

        EXPECT_EQ(ModeOf(shared), 02775u);
        // When the per-user folder is the link, Log is made inside the shared folder; when Log is
        // the link, CommonLog lies directly in it.
        EXPECT_TRUE(fs::is_directory(shared / (c.link == data ? "Log/CommonLog" : "CommonLog")))
            << "the folder is used";
        std::vector<std::string> texts;
        for (const StartupNote& note : StartupNotes())
            texts.push_back(note.text);
        EXPECT_EQ(texts, (std::vector<std::string>{
                             "The folder " + c.link.string() +
                                 " is a symbolic link, not a folder of the game's own: it is used, and its mode 2775 "
                                 "is left as it is",
                             "Data folder: " + data.string() +
                                 (c.link == data ? " (open to other users)" : " (private to this user)")}));
    }
    StartupNotes().clear();
    DataFolder.clear();
}

// A per-user folder that cannot be written ends the game before anything
// starts: the player, who may have started it from the desktop and sees no
// terminal, gets a box that says why.
TEST_F(ReadSettingsTest, AReadOnlyPerUserFolderIsShownInABoxAndTheGameDoesNotStart)
{
    DataHome home(folder_);
    const fs::path data = folder_ / "Ostrane Entertainment" / "Quarvel";
    fs::create_directories(data);
    test_support::SmallDisks disks;
    const char* reason = "Permission denied";
    if (::geteuid() == 0) {
        // Root writes in any folder whatever its mode: a read-only mount it is.
        if (const ::testing::AssertionResult readOnly = disks.MakeReadOnly(data); !readOnly)
            GTEST_SKIP() << "a read-only folder cannot be made here (" << readOnly.message() << ")";
        // The box quotes the system's reason, and a read-only mount fails with another error than
        // a folder without write permission.
        reason = "Read-only file system";
    } else {
        ASSERT_EQ(::chmod(data.c_str(), 0500), 0);
    }
    std::vector<std::string> boxes;
    platform::SetMessageBoxHook(
        [&](const std::string& caption, const std::string& text) { boxes.push_back(caption + ": " + text); });

    EXPECT_EQ(EnsureSingleInstance(), InstanceCheck::CannotTell);
    // The hook holds a reference to boxes, so it has to be taken out before that vector goes out
    // of scope.
    platform::SetMessageBoxHook(nullptr);
    ReleaseSingleInstance();
    ::chmod(data.c_str(), 0700);
    // Exactly one box is expected: its caption means "Error!", and its text says that the lock
    // file could not be opened, gives the reason and adds that the game is not starting.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Ошибка!: Не удалось открыть файл блокировки " +
                                               (data / "Quarvel.lock").string() + " (" + reason +
                                               "): игра не запускается"}));
}

// Either kind of slash is dropped from the end, while a path without one and the empty string come
// back unchanged.
TEST(StripTrailingSlash, DropsOneSeparator)
{
    EXPECT_EQ(StripTrailingSlash("/home/u/.local/share/"), "/home/u/.local/share");
    EXPECT_EQ(StripTrailingSlash("C:\\ProgramData\\"), "C:\\ProgramData");
    EXPECT_EQ(StripTrailingSlash("/a/b"), "/a/b");
    EXPECT_EQ(StripTrailingSlash(""), "");
}

}  // namespace
