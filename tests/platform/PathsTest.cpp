/*
 * Checks the path functions on real folders: game paths with backslashes and any letter case, the
 * making of folders with an exact mode, and the choice of the user's data folder. The fixture's
 * tests run inside a temporary Data folder, so relative paths start there. The current directory,
 * the umask and the environment belong to the whole process, so tests that change them also set
 * them again.
 */
#include "platform/Paths.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = platform::CurrentDirectory();
        dir_.Write("Data/Fonts/Arial.PNG", "png");
        dir_.Write("Data/gui.lua", "lua");
        dir_.Write("Other/x.txt", "x");
        ASSERT_TRUE(platform::ChangeDirectory(dir_ / "Data"));
    }
    // Runs before dir_ is destroyed, so the process has already left the temporary folder by then.
    void TearDown() override { platform::ChangeDirectory(saved_); }

    TempDir dir_;
    std::string saved_;
};

TEST_F(PathsTest, GamePathsBecomeNativeWithCaseFallback)
{
    // Each component is looked up on its own: from Data, "..\\other\\X.TXT" goes up one folder,
    // finds Other for "other" and then x.txt for "X.TXT". A leading ".\\" disappears from the
    // result.
    struct Case {
        const char* game;
        const char* native;
    } cases[] = {
        {"gui.lua", "gui.lua"},
        {".\\gui.lua", "gui.lua"},
        {".\\Fonts\\Arial.PNG", "Fonts/Arial.PNG"},
        {"fonts\\arial.png", "Fonts/Arial.PNG"},
        {"FONTS\\ARIAL.png", "Fonts/Arial.PNG"},
        {"GUI.LUA", "gui.lua"},
        {"..\\other\\X.TXT", "../Other/x.txt"},
        {"..\\Data\\fonts\\arial.png", "../Data/Fonts/Arial.PNG"},
        // A missing component keeps the rest as written.
        {"fonts\\missing\\ARIAL.png", "Fonts/missing/ARIAL.png"},
        {"nothing.txt", "nothing.txt"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NativePath(c.game), c.native) << c.game;

    // Absolute paths are resolved the same way below the part that exists.
    EXPECT_EQ(platform::NativePath(dir_.path() + "\\data\\FONTS\\arial.png"),
              dir_.path() + "/Data/Fonts/Arial.PNG");
}

TEST_F(PathsTest, ExistenceChecksTakeGamePaths)
{
    EXPECT_TRUE(platform::FileExists("fonts\\ARIAL.png"));
    EXPECT_FALSE(platform::FileExists("Fonts"));
    EXPECT_TRUE(platform::DirectoryExists(".\\FONTS"));
    EXPECT_FALSE(platform::DirectoryExists("gui.lua"));
    EXPECT_FALSE(platform::FileExists("nothing.txt"));
    EXPECT_TRUE(platform::ChangeDirectory("..\\other"));
    EXPECT_EQ(platform::CurrentDirectory(), dir_ / "Other");
    EXPECT_FALSE(platform::ChangeDirectory("no\\such\\folder"));
}

TEST(MakeDirectories, FoldersGetTheModeAskedForWhateverTheUmask)
{
    // The second row asks for 0755 under a umask of 0077; a plain mkdir would leave 0700 there, so
    // the mode has to be set in spite of the umask.
    struct Case {
        mode_t umaskValue;
        unsigned mode;
        unsigned expected;
    } cases[] = {
        {0, 0700, 0700},
        {0077, 0755, 0755},
        {0022, 0700, 0700},
        // Never writable by group or others, even when asked.
        {0, 0777, 0755},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        std::string path = dir / ("case" + std::to_string(n++) + "/a/b");
        mode_t old = umask(c.umaskValue);
        bool ok = platform::MakeDirectories(path, c.mode);
        // The old umask returns before the assertion, which could otherwise leave the test with
        // the changed one still in force.
        umask(old);
        ASSERT_TRUE(ok) << path;
        // Walks from the deepest folder up, case0/a/b, case0/a, case0, and stops at the temporary
        // folder itself, since each folder made on the way must have the mode too.
        for (std::string p = path; p.size() > dir.path().size(); p = p.substr(0, p.rfind('/'))) {
            struct stat st;
            ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
            EXPECT_EQ(st.st_mode & 07777, c.expected) << p;
        }
    }
    // An existing folder is fine; a file in the way is not.
    EXPECT_TRUE(platform::MakeDirectories(dir / "case0/a"));
    dir.Write("file", "x");
    EXPECT_FALSE(platform::MakeDirectories(dir / "file/sub"));
    EXPECT_FALSE(platform::MakeDirectories(dir / "file"));
}

TEST(UserDataRoot, FollowsXdgDataHomeOrHome)
{
    // Copied into a string at once, because the setenv calls below may invalidate what getenv
    // returned.
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/data", "/home/p", "/srv/data"},
        {nullptr, "/home/p", "/home/p/.local/share"},
        {"", "/home/p/", "/home/p/.local/share"},
        {"relative/dir", "/home/p", "/home/p/.local/share"},
        // Without HOME the account's folder is asked for.
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        // Without HOME the expected value comes from the account database, so the row holds for
        // whichever user runs the test.
        std::string expected =
            c.expected ? c.expected : std::string(getpwuid(getuid())->pw_dir) + "/.local/share";
        EXPECT_EQ(platform::UserDataRoot(), expected) << (c.xdg ? c.xdg : "(unset)");
    }
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
