// The sample game from the start to the players' and options screens, in a
// real window with real input: a new player is typed and created, the music
// volume is set with the mouse, the window is closed, and a second run finds
// both again. Screenshots of every screen stay in the test's output folder
// (build/tests/e2e-screens/<test>/).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "DesktopSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Start-up under the sanitizers with a software renderer takes seconds.
constexpr int kScreenPatience = 120;
// A click that the game has had this many frames and seconds to take in,
// without the screen it leads to showing, was lost (the welcome ignores the
// clicks of its first moments): on a slow machine every frame of the game
// is a long step (dt up to 0.1 s), on a fast one the seconds count.
constexpr int kFramesToTakeAClick = 40;
constexpr double kSecondsToTakeAClick = 3.0;
// A picture that stays the same over this many frames has come to rest.
constexpr int kFramesAtRest = 5;

int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

// The load and title pictures: deep blue at (60, 300). A click on the load
// picture does nothing; on the title it leads on.
bool ShowsTitle(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return std::abs(Red(c) - 40) <= 8 && std::abs(Green(c) - 37) <= 8 && std::abs(Blue(c) - 95) <= 8;
}

// The backgrounds tell the screens apart: the players' screen is blue, the
// options green. (60, 300) lies on the background beside the panel.
bool ShowsProfiles(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Blue(c) > Red(c) + 60 && Blue(c) > Green(c) + 30;
}

bool ShowsOptions(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Green(c) > Red(c) + 40 && Green(c) > Blue(c) + 30;
}

// The fairy's welcome: the dark speech bubble over the caption, its tail
// towards the lower left; (250, 150) lies inside it, beside the text.
bool ShowsWelcome(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(250, 150);
    return std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
}

// Bright text pixels on the first line of the players' list.
int TextPixelsOnFirstPlayerLine(const e2e::Screenshot& s)
{
    int bright = 0;
    for (int y = 165; y < 197; ++y)
        for (int x = 300; x < 500; ++x) {
            const uint32_t c = s.At(x, y);
            bright += Red(c) > 200 && Green(c) > 200 && Blue(c) > 200;
        }
    return bright;
}

// The music slider's track runs from x 330 to 590 on row 190: orange where
// it is filled, grey beyond the knob.
bool FilledAt(const e2e::Screenshot& s, int x)
{
    const uint32_t c = s.At(x, 190);
    return Red(c) > 180 && Green(c) > 100 && Blue(c) < 120;
}

bool EmptyTrackAt(const e2e::Screenshot& s, int x)
{
    const uint32_t c = s.At(x, 190);
    return Red(c) < 130 && Green(c) < 130 && Blue(c) < 130 && Red(c) > 50;
}

// A value of the player file, or -1.
int StoredInt(const std::string& file, const std::string& name)
{
    std::smatch found;
    const std::regex pattern("name=\"" + name + "\" type=\"int\" value=\"(-?[0-9]+)\"");
    return std::regex_search(file, found, pattern) ? std::stoi(found[1]) : -1;
}

// Window pixels of the controls (y from the top).
constexpr int kTitleClickX = 400, kTitleClickY = 560;
constexpr int kPlayX = 580, kPlayY = 438;
constexpr int kNameEntryX = 400, kNameEntryY = 380;
constexpr int kCreateX = 220, kCreateY = 438;
constexpr int kOptionsX = 310, kOptionsY = 488;
constexpr int kBackX = 400, kBackY = 458;
constexpr int kWelcomeOkX = 400, kWelcomeOkY = 156;
// A click a quarter along the music track (65 of its 238 pixels).
constexpr int kMusicClickX = 395, kMusicClickY = 190;

// Window pixels, y from the top, right and bottom excluded.
struct Area {
    int left, top, right, bottom;
};
// Where the welcome stands and shrinks away, above the players' list (whose
// chosen line glows); nothing else moves there.
constexpr Area kWelcomeArea = {140, 0, 610, 160};
// The caption of a screen (under the veil of a cross-fade until it clears).
constexpr Area kCaptionArea = {150, 20, 650, 100};
// The music track, the sound track below it and their knobs.
constexpr Area kTracksArea = {320, 170, 600, 265};

class FirstScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        screens_ = fs::path(QV_BINARY_DIR) / "tests" / "e2e-screens" / info->name();
        fs::remove_all(screens_);
        fs::create_directories(screens_);
        ASSERT_TRUE(display_.Start(screens_ / "xvfb.log")) << display_.Report();
        char tmpl[] = "/tmp/quarvel-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        game_ = root_ / "game";
        home_ = root_ / "home";
        data_ = home_ / "Ostrane Entertainment" / "Quarvel";
        fs::create_directories(game_);
        fs::create_directories(home_);
        // The installation is the sample data itself; the game writes only
        // into the per-user folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
            fs::create_symlink(entry.path(), game_ / entry.path().filename());
    }

    void TearDown() override
    {
        if (game_pid_ > 0 && HasFailure() && test_support::GameAlive(game_pid_)) {
            // What the game still holds tells a lost display from a hung one.
            std::fprintf(stderr, "the game's open files at the failure:\n");
            std::error_code ec;
            const fs::path fds = "/proc/" + std::to_string(game_pid_) + "/fd";
            for (const fs::directory_entry& fd : fs::directory_iterator(fds, ec))
                std::fprintf(stderr, "  %s -> %s\n", fd.path().filename().c_str(),
                             fs::read_symlink(fd.path(), ec).c_str());
        }
        if (game_pid_ > 0 && test_support::GameAlive(game_pid_)) {
            ::kill(game_pid_, SIGKILL);
            ::waitpid(game_pid_, nullptr, 0);
        }
        if (!HasFailure())
            fs::remove_all(root_);
        else
            std::fprintf(stderr, "kept %s; screens in %s\n", root_.c_str(), screens_.c_str());
    }

    void StartGame()
    {
        test_support::GameLaunch launch;
        launch.argv = {QV_GAME_BINARY};
        launch.folder = game_;
        launch.home = home_;
        launch.output = root_ / ("run" + std::to_string(++runs_) + ".txt");
        // Every presented frame renews this file: how far the game has got.
        launch.heartbeat = root_ / "heartbeat";
        game_pid_ = test_support::StartGame(launch);
        ASSERT_GT(game_pid_, 0);
        ASSERT_TRUE(window_.Find(kScreenPatience, game_pid_)) << Output() << window_.Why();
    }

    // Closes the window as its close button does; the game must end by itself.
    void CloseWindow()
    {
        ASSERT_TRUE(window_.Close()) << window_.Why();
        const int code = test_support::WaitGameExit(game_pid_);
        // A game that did not end is left to TearDown, which kills it.
        if (!test_support::GameAlive(game_pid_))
            game_pid_ = -1;
        ASSERT_EQ(code, 0) << Output();
    }

    // The frames the game has presented since the heartbeat was last
    // looked at (at least as many as it counts: two frames between two looks
    // count once).
    int NewFrames()
    {
        std::error_code ec;
        const auto time = fs::last_write_time(root_ / "heartbeat", ec);
        if (ec || time == lastBeat_)
            return 0;
        lastBeat_ = time;
        return 1;
    }

    // Clicks at (x, y) until `leadsOn` shows: again only when the game has
    // had enough frames and time to take the last click in (a click it
    // ignored, or one that reached it before it could use it); never more
    // than once while it is still busy with one.
    ::testing::AssertionResult ClickUntil(int x, int y, const std::function<bool(const e2e::Screenshot&)>& leadsOn,
                                          const fs::path& shot)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(kScreenPatience);
        while (Clock::now() < deadline) {
            window_.Click(x, y);
            NewFrames();
            int frames = 0;
            bool ledOn = false;
            const auto clicked = Clock::now();
            const bool waited = window_.WaitFor(
                [&](const e2e::Screenshot& s) {
                    frames += NewFrames();
                    ledOn = leadsOn(s);
                    return ledOn || (frames >= kFramesToTakeAClick &&
                                     std::chrono::duration<double>(Clock::now() - clicked).count() >=
                                         kSecondsToTakeAClick);
                },
                shot, int(std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count()) + 1);
            if (ledOn)
                return ::testing::AssertionSuccess();
            if (!waited)
                break;
        }
        return ::testing::AssertionFailure() << "see " << shot << "\n" << window_.Why();
    }

    // Waits until `shows` holds and the picture inside `area` has stayed
    // the same over some frames: a panel that slides in, or a window that
    // closes, has come to rest (a click that follows reaches what it is meant
    // for, not something on its way in or out).
    bool WaitForSteady(const std::function<bool(const e2e::Screenshot&)>& shows, const Area& area,
                       const fs::path& shot)
    {
        NewFrames();
        std::vector<uint32_t> still;
        int framesStill = 0;
        return window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                const int frames = NewFrames();
                std::vector<uint32_t> now;
                for (int y = area.top; y < area.bottom; ++y)
                    for (int x = area.left; x < area.right; ++x)
                        now.push_back(s.At(x, y));
                if (!shows(s) || now != still) {
                    still = shows(s) ? now : std::vector<uint32_t>();
                    framesStill = 0;
                    return false;
                }
                framesStill += frames;
                return framesStill >= kFramesAtRest;
            },
            shot, kScreenPatience);
    }

    // The players' screen, reached as a player reaches it: after the splash
    // pictures, a click on the title. The title's picture is kept.
    void ReachProfiles(const std::string& shot)
    {
        bool titleSeen = false;
        const bool reached = window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                if (ShowsProfiles(s))
                    return true;
                if (!titleSeen && ShowsTitle(s)) {
                    titleSeen = true;
                    fs::copy_file(screens_ / shot, screens_ / ("title-before-" + shot),
                                  fs::copy_options::overwrite_existing);
                }
                // The splash pictures go by themselves; the title waits.
                return titleSeen;
            },
            screens_ / shot, kScreenPatience);
        ASSERT_TRUE(reached) << "no title and no players' screen; see " << (screens_ / shot) << "\n" << Output()
                             << window_.Why();
        ASSERT_TRUE(titleSeen) << "the title picture never showed";
        ASSERT_TRUE(ClickUntil(kTitleClickX, kTitleClickY, ShowsProfiles, screens_ / shot))
            << "no players' screen after a click on the title\n"
            << Output();
        // The cross-fade's veil takes the clicks until it has cleared.
        ASSERT_TRUE(WaitForSteady(ShowsProfiles, kCaptionArea, screens_ / shot))
            << "the players' screen did not come to rest; see " << (screens_ / shot) << "\n"
            << window_.Why();
    }

    // The fairy's welcome to the active player stands over the players'
    // screen until its OK is pressed (clicks in its first moments do not
    // count, so the click is repeated until it goes).
    void DismissWelcome(const std::string& shot)
    {
        ASSERT_TRUE(window_.WaitFor(ShowsWelcome, screens_ / shot, kScreenPatience))
            << "no welcome for the player; see " << (screens_ / shot) << "\n" << window_.Why();
        const auto gone = [](const e2e::Screenshot& s) { return ShowsProfiles(s) && !ShowsWelcome(s); };
        ASSERT_TRUE(ClickUntil(kWelcomeOkX, kWelcomeOkY, gone, screens_ / ("after-" + shot)))
            << "the welcome did not close on its OK";
        // The window shrinks away, and takes the clicks until it is gone.
        ASSERT_TRUE(WaitForSteady(gone, kWelcomeArea, screens_ / ("after-" + shot)))
            << "the welcome did not go away; see " << (screens_ / ("after-" + shot)) << "\n"
            << window_.Why();
    }

    std::string Output() const { return test_support::ReadAll(root_ / ("run" + std::to_string(runs_) + ".txt")); }
    std::string Log() const { return test_support::ReadAll(data_ / "Log" / "log.htm"); }
    std::string PlayerFile() const { return test_support::ReadAll(data_ / "GameInfo.xml"); }

    e2e::VirtualDisplay display_;
    e2e::GameWindow window_{display_};
    fs::path root_, game_, home_, data_, screens_;
    fs::file_time_type lastBeat_;
    pid_t game_pid_ = -1;
    int runs_ = 0;
};

TEST_F(FirstScreens, NewPlayerAndMusicVolumeAreKeptAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    const e2e::Screenshot empty = window_.Take(screens_ / "1-profiles.png");
    EXPECT_LT(TextPixelsOnFirstPlayerLine(empty), 20) << "a player listed before any was made";
    EXPECT_FALSE(ShowsWelcome(empty)) << "a welcome with nobody to greet";

    window_.Click(kNameEntryX, kNameEntryY);
    window_.Type("Ann");
    window_.Click(kCreateX, kCreateY);
    // The fairy welcomes the new player by name.
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("2-welcome.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return TextPixelsOnFirstPlayerLine(s) > 60; },
                                screens_ / "2-player-created.png", kScreenPatience))
        << "the new player does not show in the list";

    window_.Click(kOptionsX, kOptionsY);
    ASSERT_TRUE(window_.WaitFor(ShowsOptions, screens_ / "3-options.png", kScreenPatience)) << Output();
    // The stored volume, 75, fills three quarters of the track; the click
    // waits until the panel has come to rest.
    ASSERT_TRUE(WaitForSteady([](const e2e::Screenshot& s) { return FilledAt(s, 480) && EmptyTrackAt(s, 560); },
                              kTracksArea, screens_ / "3-options.png"))
        << "the options did not come to rest with the stored volume\n"
        << window_.Why();

    window_.Click(kMusicClickX, kMusicClickY);
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return FilledAt(s, 360) && EmptyTrackAt(s, 480); },
                                screens_ / "4-music-volume-set.png", kScreenPatience))
        << "the music slider did not move";

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Ann\""), std::string::npos) << saved;
    const int volume = StoredInt(saved, "MusicVolume");
    EXPECT_GE(volume, 20);
    EXPECT_LE(volume, 35);

    // The second run shows the same player and the same volume.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("5-profiles-again.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("5-welcome-back.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return TextPixelsOnFirstPlayerLine(s) > 60; },
                                screens_ / "5-profiles-again.png", kScreenPatience))
        << "the player is gone after the restart";
    window_.Click(kOptionsX, kOptionsY);
    ASSERT_TRUE(window_.WaitFor(ShowsOptions, screens_ / "6-options-again.png", kScreenPatience)) << window_.Why();
    ASSERT_TRUE(WaitForSteady([](const e2e::Screenshot& s) { return FilledAt(s, 360) && EmptyTrackAt(s, 480); },
                              kTracksArea, screens_ / "6-options-again.png"))
        << "the music volume was not kept\n"
        << window_.Why();
    window_.Click(kBackX, kBackY);
    ASSERT_TRUE(window_.WaitFor(ShowsProfiles, screens_ / "7-back-to-profiles.png", kScreenPatience))
        << "Back did not return to the players' screen";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    EXPECT_EQ(StoredInt(PlayerFile(), "MusicVolume"), volume);
}

TEST_F(FirstScreens, DamagedPlayerFileIsSetAsideAndTheGameStarts)
{
    fs::create_directories(data_);
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
    const std::string damaged = "<root version=\"Quarvel 30.09.2008\"><GameInfo><DataElem name=";
    std::ofstream(data_ / "GameInfo.xml") << damaged;

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    const std::string log = Log();
    EXPECT_NE(log.find("The player file was damaged; it is kept as"), std::string::npos) << log;

    // The damaged file lies beside the new one, unchanged.
    int kept = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(data_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("GameInfo.xml", 0) == 0 && name != "GameInfo.xml" && name != "GameInfo.xml.bak") {
            ++kept;
            EXPECT_EQ(test_support::ReadAll(entry.path()), damaged) << name;
        }
    }
    EXPECT_EQ(kept, 1);

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    // The new player file is a whole one again.
    EXPECT_NE(PlayerFile().find("</root>"), std::string::npos) << PlayerFile();
}

// Closing the window while the screen changes under the black veil of a
// cross-fade: the player file written at the swap and again at exit keeps
// the player and the options whole.
TEST_F(FirstScreens, ClosingDuringACrossFadeLosesNothing)
{
    fs::create_directories(data_);
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
    std::string seeded = test_support::ReadAll(game_ / "GameInfo.xml");
    const std::string bob =
        "<Players>\n"
        "        <Player name=\"Bob\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
        "            <DataElem name=\"Level\" type=\"int\" value=\"3\" />\n"
        "            <DataElem name=\"SavedInfo\" type=\"int\" value=\"0\" />\n"
        "        </Player>\n"
        "    </Players>\n"
        "    <ActivePlayer name=\"Bob\" />";
    seeded = std::regex_replace(seeded, std::regex("<Players />\\s*<ActivePlayer name=\"\" />"), bob);
    const std::string volume = "name=\"MusicVolume\" type=\"int\" value=\"";
    seeded.replace(seeded.find(volume + "75"), volume.size() + 2, volume + "40");
    ASSERT_NE(seeded.find("Bob"), std::string::npos);
    std::ofstream(data_ / "GameInfo.xml") << seeded;

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    // Play leads to the cut-scene through a cross-fade: close as soon as the
    // veil darkens the players' screen.
    window_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(window_.WaitFor(
        [](const e2e::Screenshot& s) {
            const uint32_t c = s.At(60, 300);
            return Blue(c) > 8 && Blue(c) < 115 && Blue(c) > Red(c) + 15;
        },
        screens_ / "2-during-the-fade.png", kScreenPatience))
        << "no cross-fade seen";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());

    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Bob\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<ActivePlayer name=\"Bob\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("name=\"Level\" type=\"int\" value=\"3\""), std::string::npos) << saved;
    EXPECT_EQ(StoredInt(saved, "MusicVolume"), 40);
    for (const fs::directory_entry& entry : fs::directory_iterator(data_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // And the next run starts on it.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("3-next-run.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("3-welcome.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return TextPixelsOnFirstPlayerLine(s) > 60; },
                                screens_ / "3-next-run.png", kScreenPatience));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
}

}  // namespace
