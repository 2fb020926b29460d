// Whole runs of the game binary in a virtual X server: a throw-away game
// folder (a copy of data/) and a throw-away per-user folder for each run.
// The quit is SIGTERM, which the game takes as its window's close once the
// window is on its way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/images/ImageTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using test_support::ReadAll;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

unsigned ModeOf(const fs::path& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class GameRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test script runs under xvfb-run)";
        char tmpl[] = "/tmp/quarvel-run-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        game_ = root_ / "game";
        home_ = root_ / "home";
        fs::create_directories(home_);
        // The game folder links to the sample data (the game writes nothing
        // there), so a test can take a file away without copying the rest.
        fs::create_directories(game_);
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
            fs::create_symlink(entry.path(), game_ / entry.path().filename());
        log_ = home_ / "Ostrane Entertainment" / "Quarvel" / "Log" / "log.htm";
    }

    void TearDown() override
    {
        for (pid_t pid : running_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (!root_.empty() && !HasFailure())
            fs::remove_all(root_);
        else if (!root_.empty())
            std::fprintf(stderr, "kept %s for a look\n", root_.c_str());
    }

    // Starts the game in the game folder, or with a wrapper in front of it
    // (the wrapper gets the game binary and the test's folder as arguments).
    pid_t Start(bool withVideo = true, const std::vector<std::string>& wrapper = {})
    {
        test_support::GameLaunch launch;
        launch.argv = wrapper;
        launch.argv.push_back(QV_GAME_BINARY);
        if (!wrapper.empty())
            launch.argv.push_back(root_.string());
        launch.folder = game_;
        launch.home = home_;
        // Numbered by start, not by copies still running: a later start must not
        // write over an earlier one's output.
        launch.output = root_ / ("run" + std::to_string(started_++) + ".txt");
        launch.withVideo = withVideo;
        launch.boxes = boxes_;
        const pid_t pid = test_support::StartGame(launch);
        if (pid > 0)
            running_.push_back(pid);
        return pid;
    }

    // Waits for the exit; answers the exit code, or -1 for a signal or a hang.
    int WaitExit(pid_t pid)
    {
        const int code = test_support::WaitGameExit(pid);
        if (!test_support::GameAlive(pid))
            running_.erase(std::remove(running_.begin(), running_.end(), pid), running_.end());
        return code;
    }

    bool Alive(pid_t pid) { return test_support::GameAlive(pid); }

    bool WaitForWindow(pid_t pid) { return test_support::WaitForGameWindow(pid); }

    bool WaitForLog(const std::string& text, pid_t pid)
    {
        test_support::GamePatience patience(pid);
        while (patience.Lasts() && Alive(pid)) {
            if (Contains(ReadAll(log_), text))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return Contains(ReadAll(log_), text);
    }

    // Quits a running game the way a closed window does; answers the exit code.
    int Quit(pid_t pid)
    {
        ::kill(pid, SIGTERM);
        return WaitExit(pid);
    }

    std::string Output(int run) { return ReadAll(root_ / ("run" + std::to_string(run) + ".txt")); }

    fs::path root_, game_, home_, log_;
    std::vector<pid_t> running_;
    int started_ = 0;
    bool boxes_ = false;  // the games started show their error boxes (not headless)
};

const char kLogHead[] =
    "<Meta Charset = windows-1251><Title>Log File</Title><Html> <Body BgColor = Cornsilk>"
    "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>";
const char kLogEnd[] = "</Font> </P> </Body> </Html>";

TEST_F(GameRun, StartsInItsWindowWritesOnlyThePrivateFolderAndQuitsCleanly)
{
    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);

    const fs::path data = home_ / "Ostrane Entertainment" / "Quarvel";
    for (const fs::path& folder : {data, data / "Log", data / "Log" / "CommonLog"}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }

    const std::string log = ReadAll(log_);
    EXPECT_EQ(log.rfind(kLogHead, 0), 0u) << log;
    const std::regex started(
        "<B><Font Size = 1 Color = DarkGreen Face = Verdana><[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} - "
        "[0-9]{2}:[0-9]{2}:[0-9]{2}> </Font></B>"
        "<Font Size = 1 Color = Green Face = Verdana>Application start!</Font><BR>");
    EXPECT_TRUE(std::regex_search(log, started)) << log;

    EXPECT_EQ(Quit(game), 0) << Output(0);
    const std::string end = ReadAll(log_);
    EXPECT_TRUE(Contains(end, "Application shutdown!")) << end;
    EXPECT_EQ(end.size() >= sizeof kLogEnd - 1 ? end.substr(end.size() - (sizeof kLogEnd - 1)) : end, kLogEnd);
    // settings.ini turns the per-user folder on: the game folder stays as it was.
    EXPECT_FALSE(fs::exists(game_ / "Log"));
}

TEST_F(GameRun, SecondCopyEndsAtOnceAndLeavesTheFirstAlone)
{
    const pid_t first = Start();
    ASSERT_TRUE(WaitForWindow(first)) << Output(0);
    const std::string logBefore = ReadAll(log_);

    const pid_t second = Start();
    EXPECT_EQ(WaitExit(second), 0) << Output(1);
    EXPECT_TRUE(Alive(first));
    EXPECT_EQ(ReadAll(log_).substr(0, logBefore.size()), logBefore) << "the log was started again";

    EXPECT_EQ(Quit(first), 0) << Output(0);
    // The lock goes with the first copy: a new start runs.
    const pid_t third = Start();
    EXPECT_TRUE(WaitForWindow(third)) << Output(2) << test_support::GameStacks(third);
    EXPECT_EQ(Quit(third), 0) << Output(2);
}

TEST_F(GameRun, ALockThatCannotBeTakenIsReportedAsSuchAndTheGameEnds)
{
    fs::create_directories(home_ / "Ostrane Entertainment" / "Quarvel" / "Quarvel.lock");
    const pid_t game = Start();
    EXPECT_EQ(WaitExit(game), 1) << Output(0);
    EXPECT_TRUE(Contains(Output(0), "Quarvel cannot take its lock")) << Output(0);
    EXPECT_FALSE(Contains(Output(0), "already running")) << Output(0);
}

TEST_F(GameRun, MissingSplashFileIsReportedAndStartUpGoesOn)
{
    fs::remove(game_ / "Splashes.xml");
    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);
    EXPECT_TRUE(WaitForLog("Splash screens skipped", game)) << ReadAll(log_);
    EXPECT_TRUE(Contains(ReadAll(log_), "Файл Splashes.xml не найден!")) << ReadAll(log_);
    EXPECT_EQ(Quit(game), 0) << Output(0);
    EXPECT_TRUE(Contains(ReadAll(log_), "Application shutdown!"));
}

// start.lua builds the first screen: when it fails (here on the menus'
// functions, which come with the missing Menus.xml) its error is shown and
// the game ends instead of waiting on the load screen for ever.
TEST_F(GameRun, AStartUpScriptErrorIsShownAndTheGameEnds)
{
    fs::remove(game_ / "Menus.xml");
    // A screen of its own: a window without the focus waits in the splash
    // loop, and other tests' windows share the test run's screen.
    const pid_t game = Start(true, {"xvfb-run", "-a", "-s", "-screen 0 800x600x24"});
    EXPECT_EQ(WaitExit(game), 1) << Output(0);
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "LUA: Ошибка выполнения")) << log;
    EXPECT_TRUE(Contains(log, "start.lua не выполнен до конца")) << log;
    EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
}

// A settings.ini that cannot be read, or that lacks its data-folder line,
// never stalls the start: the game reaches its window, the refusal is in the
// log (which opened after the settings were read), and players and the log
// stay in the per-user folder.
TEST_F(GameRun, HostileSettingsReachTheWindowAndKeepThePerUserFolder)
{
    const struct {
        const char* what;
        const char* logged;
    } cases[] = {
        {"fifo", "settings.ini is not read: not a regular file"},
        {"zero", "settings.ini is not read: not a regular file"},
        {"huge", "settings.ini is not read: 67108864 bytes, larger than 8 MB"},
        {"no folder line", "settings.ini has no data-folder line (line 5): players and the log are kept in the "
                           "per-user folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home_);
        fs::create_directories(home_);
        const fs::path settings = game_ / "settings.ini";
        fs::remove(settings);
        const std::string what = c.what;
        if (what == "fifo") {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        } else if (what == "zero") {
            fs::create_symlink("/dev/zero", settings);
        } else if (what == "huge") {
            std::ofstream(settings, std::ios::binary) << std::string(64u << 20, '\n');
        } else {
            std::ofstream(settings) << "game=Quarvel\nversion=1.0\nsplashes=0\njpegpairs=0\n";
        }
        const pid_t game = Start();
        ASSERT_TRUE(WaitForWindow(game)) << Output(int(running_.size()) - 1);
        EXPECT_TRUE(WaitForLog(c.logged, game)) << ReadAll(log_);
        if (what != "no folder line") {
            EXPECT_TRUE(Contains(ReadAll(log_), "settings.ini cannot be read: players and the log are kept in the "
                                                "per-user folder"))
                << ReadAll(log_);
        }
        EXPECT_EQ(Quit(game), 0);
        EXPECT_TRUE(fs::exists(home_ / "Ostrane Entertainment" / "Quarvel" / "GameInfo.xml"));
        EXPECT_FALSE(fs::exists(game_ / "Log"));
        fs::remove(settings);
    }
}

TEST_F(GameRun, ExitTimeFilesAreNeverRunOrOpened)
{
    const fs::path marker = root_ / "launcher-ran";
    std::ofstream(root_ / "play.url") << "[InternetShortcut]\nURL=http://example.invalid/\n";
    fs::create_directories(root_ / "fscommand");
    const fs::path launcher = root_ / "fscommand" / "tolva.exe";
    std::ofstream(launcher) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    fs::permissions(launcher, fs::perms::owner_all);

    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);
    EXPECT_EQ(Quit(game), 0) << Output(0);
    std::this_thread::sleep_for(200ms);  // anything started at exit would have run by now
    EXPECT_FALSE(fs::exists(marker));
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "..\\play.url is not opened")) << log;
    EXPECT_TRUE(Contains(log, "..\\fscommand\\tolva.exe is not opened")) << log;
}

}  // namespace

namespace {

TEST_F(GameRun, WithoutAWindowTheFailureIsLoggedAndTheGameEndsWithAFailureStatus)
{
    const pid_t game = Start(false);
    EXPECT_EQ(WaitExit(game), 1) << Output(0);
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "Не удалось создать окно")) << log;
    EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
}

// The log report is made once the run has ended: the log it packs holds the
// shutdown's line. An archiver of the test's own keeps a copy of the log as
// it found it; a run without a window ends at once.
TEST_F(GameRun, TheLogReportHoldsTheShutdownLine)
{
    std::string info = ReadAll(game_ / "GameInfo.xml");
    const std::string off = "name=\"NeedZipLog\" type=\"bool\" value=\"0\"";
    const size_t at = info.find(off);
    ASSERT_NE(at, std::string::npos) << info;
    info.replace(at + off.size() - 2, 1, "1");
    fs::remove(game_ / "GameInfo.xml");
    std::ofstream(game_ / "GameInfo.xml", std::ios::binary) << info;
    fs::create_directories(root_ / "bin");
    const fs::path archiver = root_ / "bin" / "7z";
    std::ofstream(archiver) << "#!/bin/sh\ncp \"$3/log.htm\" \"$0.part\" && mv \"$0.part\" \"" << (root_ / "packed.htm").string()
                            << "\"\n";
    fs::permissions(archiver, fs::perms::owner_all);

    const pid_t game =
        Start(false, {"/bin/sh", "-c", "PATH=\"$2/bin:$PATH\" XDG_DOCUMENTS_DIR=\"$2/documents\" exec \"$1\"", "sh"});
    EXPECT_EQ(WaitExit(game), 1) << Output(0);
    const std::string log = ReadAll(log_);
    const size_t shutdown = log.find("Application shutdown!");
    const size_t packing = log.find("Log report: packing");
    ASSERT_NE(shutdown, std::string::npos) << log;
    ASSERT_NE(packing, std::string::npos) << log;
    EXPECT_LT(shutdown, packing) << log;

    // The archiver outlives the game: its copy comes when it has run.
    const fs::path packed = root_ / "packed.htm";
    for (int i = 0; i < 6000 && !fs::exists(packed); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(Contains(ReadAll(packed), "Application shutdown!")) << ReadAll(packed);
}

}  // namespace

namespace {

// Runs in a private virtual screen of exactly 800 x 600, so that no other
// test's window can cover the picture: waits until the centre of the screen
// shows the cleared frame, then records the window and quits the game. The
// bound is kGameCeilingSeconds, a wait's ceiling on a game: a starved
// game may take minutes to draw, and one that ends stops the wait.
const char kScreenScript[] = R"SH(#!/bin/sh
"$1" &
pid=$!
pixel=none
until=$(( $(date +%s) + 420 ))
while [ "$(date +%s)" -lt $until ] && ! grep -qs '^State:[[:space:]]*Z' /proc/$pid/status; do
  pixel=$(import -window root -crop 1x1+400+300 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1)
  [ "$pixel" = "#3C3C3C" ] && break
  sleep 0.1
done
echo "$pixel" > "$2/pixel.txt"
xdotool search --name '^Quarvel$' getwindowgeometry > "$2/window.txt" 2>&1
kill -TERM $pid
wait $pid
echo $? > "$2/exit.txt"
)SH";

bool OnPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(GameRun, OpensAn800By600WindowTitledQuarvelAndDrawsFrames)
{
    for (const char* tool : {"xvfb-run", "import", "xdotool"})
        if (!OnPath(tool))
            GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";
    // Only the settings and an empty start-up script: nothing draws over
    // the cleared frame.
    for (const fs::directory_entry& entry : fs::directory_iterator(game_))
        if (entry.path().filename() != "settings.ini")
            fs::remove(entry.path());
    std::ofstream(game_ / "start.lua") << "";
    const fs::path script = root_ / "screen.sh";
    std::ofstream(script) << kScreenScript;
    fs::permissions(script, fs::perms::owner_all);

    // A server that never resets (the probes come and go before the game
    // connects; a connection that comes during a reset is refused).
    const pid_t run = Start(true, {"xvfb-run", "-a", "-s", "-screen 0 800x600x24 -noreset", script.string()});
    EXPECT_EQ(WaitExit(run), 0) << Output(0);
    EXPECT_EQ(ReadAll(root_ / "pixel.txt"), "#3C3C3C\n") << "the frame's clear colour at the centre";
    const std::string window = ReadAll(root_ / "window.txt");
    EXPECT_TRUE(Contains(window, "Geometry: 800x600")) << window;
    EXPECT_EQ(ReadAll(root_ / "exit.txt"), "0\n") << Output(0);
    EXPECT_TRUE(Contains(ReadAll(log_), "Application shutdown!"));
}

}  // namespace

namespace {

// Added to the sample game's start.lua: the title (with its own glows)
// and the players' screen (with an effect attached to the list) cross-fade
// into each other for as long as the game runs, so that a close always comes
// in the middle of a cross-fade; the log (where scripts print) says when the
// glows are surely on.
const char kEndlessCrossFades[] = R"(
ProfilesWidget('Players'):AddEffect('LoadGlow4')
local fades = 0
function FadeAgain()
  fades = fades + 1
  if fades == 4 then print('QV-TEST cross-fading with the glows on') end
  if fades % 2 == 1 then
    ChangeScreen('LoadScreen', 'FadeAgain', 'Profiles')
  else
    ChangeScreen('Profiles', 'FadeAgain', 'LoadScreen')
  end
end
FadeAgain()
)";

// Closed during a cross-fade, with a particle effect of a widget's own and
// an effect attached to a widget running: the running controllers end before
// the layers and the effects they point at, so the sanitizers find nothing.
// On a display of its own: a window that loses the focus to another test's
// waits for events and draws no frames.
TEST_F(GameRun, ClosedDuringACrossFadeWithEffectsRunningEndsCleanly)
{
    const std::string start = ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "start.lua");
    ASSERT_FALSE(start.empty());
    fs::remove(game_ / "start.lua");
    std::ofstream(game_ / "start.lua") << start << kEndlessCrossFades;
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.Start(root_ / "xvfb.log")) << display.Report();

    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);
    ASSERT_TRUE(WaitForLog("QV-TEST cross-fading", game)) << Output(0) << ReadAll(log_) << display.Report();

    EXPECT_EQ(Quit(game), 0) << Output(0);
    const std::string output = Output(0);
    EXPECT_FALSE(Contains(output, "Sanitizer")) << output;
    EXPECT_FALSE(Contains(output, "runtime error")) << output;
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
    EXPECT_FALSE(Contains(log, "LUA")) << log;
}

}  // namespace

namespace {

// A quit signal after the window is up closes the game as its window's
// close does: the shutdown is logged and the exit is clean. SIGHUP comes
// when the terminal the game was started from closes, or the session ends.
TEST_F(GameRun, QuitSignalsCloseTheGameAsItsWindowDoes)
{
    const struct {
        int signalNumber;
        const char* logged;
    } cases[] = {
        {SIGHUP, "SIGHUP: the game closes as when its window is closed"},
        {SIGTERM, "SIGTERM: the game closes as when its window is closed"},
        {SIGINT, "SIGINT: the game closes as when its window is closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        const int run = started_;
        const pid_t game = Start();
        ASSERT_TRUE(WaitForWindow(game)) << Output(run);
        ::kill(game, c.signalNumber);
        EXPECT_EQ(WaitExit(game), 0) << Output(run);
        const std::string log = ReadAll(log_);
        EXPECT_TRUE(Contains(log, c.logged)) << log;
        EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
    }
}

// The per-user folder on a small disk that is full when SIGTERM comes: the
// save at the quit fails, the log says so, and the game ends by itself. Its
// error boxes are real here, on a display of the test's own: a box at the
// quit would hold the game until somebody closed it. The log is on a disk
// of its own with room.
TEST_F(GameRun, ASaveThatFailsAtAQuitSignalIsLoggedAndTheGameEndsWithoutABox)
{
    const fs::path data = home_ / "Ostrane Entertainment" / "Quarvel";
    test_support::SmallDisks disks;
    if (const ::testing::AssertionResult mounted = disks.Mount(data, "2m"); !mounted)
        GTEST_SKIP() << "a small file system cannot be mounted here (" << mounted.message() << ")";
    ASSERT_TRUE(disks.Mount(data / "Log", "16m"));
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.Start(root_ / "xvfb.log")) << display.Report();
    boxes_ = true;
    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);
    // Nothing saves before the load screen's click, which never comes.
    ASSERT_TRUE(test_support::SmallDisks::Fill(data));

    EXPECT_EQ(Quit(game), 0) << Output(0) << test_support::GameStacks(game);
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "SIGTERM: the game closes as when its window is closed")) << log;
    EXPECT_TRUE(Contains(log, "Файл " + (data / "GameInfo.xml").string() +
                                  " не записан (write: No space left on device): прежний файл сохранён, прогресс "
                                  "игры не сохранён"))
        << log;
    EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
}

// Past the file-size limit (ulimit -f) a write fails instead of ending the
// process: the log stops at the limit and the game runs and quits cleanly.
TEST_F(GameRun, AFileSizeLimitFailsTheWritesAndTheGameRunsOn)
{
    // 512 bytes: the log passes it before the window opens.
    const pid_t game = Start(true, {"sh", "-c", "ulimit -f 1 && exec \"$0\""});
    bool ended = false;
    int code = 0;
    ASSERT_TRUE(test_support::WaitForGameWindow(game, &ended, &code))
        << "ended: " << ended << ", exit code " << code << "\n"
        << Output(0);
    EXPECT_EQ(Quit(game), 0) << Output(0);
    EXPECT_LE(fs::file_size(log_), 512u);
    EXPECT_FALSE(Contains(Output(0), "Sanitizer")) << Output(0);
}

// The sample game's start.lua with `head` in front of it.
void WriteStartScriptWith(const fs::path& game, const std::string& head)
{
    const std::string start = ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "start.lua");
    fs::remove(game / "start.lua");
    std::ofstream(game / "start.lua") << head << start;
}

// The sample game's start.lua going straight on to the players' screen:
// once it is shown the log says "QV-TEST players shown", and `then` runs.
void WriteStartScriptToPlayers(const fs::path& game, const std::string& then = "")
{
    const std::string start = ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "start.lua");
    fs::remove(game / "start.lua");
    std::ofstream(game / "start.lua") << start << "local shown = OnProfilesShown\n"
                                      << "function OnProfilesShown()\n"
                                      << "  shown()\n"
                                      << "  print('QV-TEST players shown')\n"
                                      << then << "end\n"
                                      << "ShowProfiles()\n";
}

// start.lua that never returns is stopped with a line naming it; without
// its first screen the game then ends, as after any error of start.lua.
// On a display of its own: a window without the focus waits in the splash
// loop.
TEST_F(GameRun, AStartUpScriptThatNeverReturnsIsStoppedAndTheGameEnds)
{
    WriteStartScriptWith(game_, "while true do end\n");
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.Start(root_ / "xvfb.log")) << display.Report();
    const pid_t game = Start();
    EXPECT_EQ(WaitExit(game), 1) << Output(0);
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "LUA: Ошибка выполнения")) << log;
    EXPECT_TRUE(Contains(log, "start.lua:1: выполнение основного блока start.lua остановлено")) << log;
    EXPECT_TRUE(Contains(log, "start.lua не выполнен до конца")) << log;
    EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
}

// SIGTERM while a script runs (one that would run for many minutes before
// its instruction count stops it) ends the game within moments: the script
// is stopped with a line, and the player file is written.
TEST_F(GameRun, SigtermWhileAScriptRunsEndsTheGameCleanly)
{
    WriteStartScriptWith(game_, "print('QV-TEST running')\nwhile true do string.rep('x', 100000) end\n");
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.Start(root_ / "xvfb.log")) << display.Report();
    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);
    ASSERT_TRUE(WaitForLog("QV-TEST running", game)) << Output(0) << ReadAll(log_);

    EXPECT_EQ(Quit(game), 0) << Output(0);
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "start.lua:2: выполнение основного блока start.lua прервано: игра завершается (SIGTERM)"))
        << log;
    EXPECT_TRUE(Contains(log, "SIGTERM: the game closes as when its window is closed")) << log;
    EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
    EXPECT_FALSE(Contains(log, "start.lua не выполнен до конца")) << log;
    EXPECT_TRUE(fs::exists(home_ / "Ostrane Entertainment" / "Quarvel" / "GameInfo.xml"));
    EXPECT_FALSE(Contains(Output(0), "Sanitizer")) << Output(0);
}

// A script that keeps more than Lua's limit in a global leaves no later
// script able to run: the game says so and closes by itself as its window's
// close does, with the player file written and a clean exit.
TEST_F(GameRun, ScriptsHoldingMoreThanTheLuaLimitCloseTheGameCleanly)
{
    WriteStartScriptToPlayers(game_, "  local s = string.rep('x', 150 * 1024 * 1024)\n  Hoard = {s, s .. '1'}\n");
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.Start(root_ / "xvfb.log")) << display.Report();
    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);
    EXPECT_EQ(WaitExit(game), 0) << Output(0) << ReadAll(log_);
    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "QV-TEST players shown")) << log;
    EXPECT_TRUE(Contains(log, "LUA: Ошибка памяти")) << log;
    EXPECT_TRUE(Contains(log, "Игра сохраняет игрока и закрывается.")) << log;
    EXPECT_TRUE(Contains(log, "Application shutdown!")) << log;
    EXPECT_TRUE(fs::exists(home_ / "Ostrane Entertainment" / "Quarvel" / "GameInfo.xml"));
    EXPECT_FALSE(Contains(Output(0), "Sanitizer")) << Output(0);
}

// Resources.xml with 200 more pictures of 1024 x 2048 (8 MB each on the
// device, 1.6 GB together): those past the game's picture memory are left
// out, each named in the log, and the game starts and shows the players'
// screen (the log says so once its cross-fade is over).
TEST_F(GameRun, TwoHundredLargeTexturesInResourcesXmlAreLeftOutAndTheGameStarts)
{
    imagetest::PngPicture picture;
    picture.width = 1024;
    picture.height = 2048;
    picture.rows.assign(2048, std::vector<uint8_t>(1024 * 4, 0x80));
    fs::create_directories(root_ / "large");
    std::ofstream(root_ / "large" / "large.png", std::ios::binary) << imagetest::EncodePng(picture);
    fs::remove(game_ / "textures");
    fs::create_directories(game_ / "textures");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data" / "textures"))
        fs::create_symlink(entry.path(), game_ / "textures" / entry.path().filename());
    fs::create_symlink(root_ / "large", game_ / "textures" / "large");

    std::string resources = ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "Resources.xml");
    std::string large;
    for (int i = 0; i < 200; ++i)
        large += "<texture2D id=\"Large" + std::to_string(i) + "\" path=\"textures\\large\\large.png\" group=\"Large\"/>\n";
    const size_t end = resources.find("</Textures2D>");
    ASSERT_NE(end, std::string::npos);
    resources.insert(end, large);
    fs::remove(game_ / "Resources.xml");
    std::ofstream(game_ / "Resources.xml", std::ios::binary) << resources;

    WriteStartScriptToPlayers(game_);
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.Start(root_ / "xvfb.log")) << display.Report();
    const pid_t game = Start();
    ASSERT_TRUE(WaitForWindow(game)) << Output(0);
    ASSERT_TRUE(WaitForLog("QV-TEST players shown", game)) << Output(0) << ReadAll(log_) << display.Report();

    const std::string log = ReadAll(log_);
    EXPECT_TRUE(Contains(log, "Картинки: на все картинки игры отведено 512 МБ")) << log;
    EXPECT_TRUE(Contains(log, "; Large99 (1024x2048, 8.0 МБ) не загружена")) << log;
    EXPECT_FALSE(Contains(log, "; Large0 (1024x2048")) << log;
    EXPECT_EQ(Quit(game), 0) << Output(0);
    EXPECT_FALSE(Contains(Output(0), "Sanitizer")) << Output(0);
}

}  // namespace
