// The real game binary from its start to the first screen, in a private
// virtual screen of 800 x 600: the two splashes, each skipped by a real
// mouse click, the load screen, the title picture, a click on it, and the
// screen that follows.
// Screenshots of each step stay in the run's folder when the test fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// $1 the game, $2 the run's folder. Each wait polls one pixel of the screen
// until it passes its check (for at most two minutes, however slow the
// machine), then saves a screenshot; its result goes to <step>.txt. The
// first step that fails ends the run. The game is then quit the way a
// closed window quits it.
const char kTitleScript[] = R"SH(#!/bin/sh
"$1" &
pid=$!
probe() {
  import -window root -crop 1x1+$1+$2 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
# wait_for <step> <x> <y> <min r> <max r> <min g> <max g> <min b> <max b>
wait_for() {
  until=$(( $(date +%s) + 120 ))
  while [ "$(date +%s)" -lt $until ]; do
    p=$(probe $2 $3)
    if [ -n "$p" ]; then
      r=$((0x$(echo $p | cut -c2-3))); g=$((0x$(echo $p | cut -c4-5))); b=$((0x$(echo $p | cut -c6-7)))
      if [ $r -ge $4 ] && [ $r -le $5 ] && [ $g -ge $6 ] && [ $g -le $7 ] && [ $b -ge $8 ] && [ $b -le $9 ]; then
        import -window root "$OUT/$1.png" 2>/dev/null
        echo "ok $p" > "$OUT/$1.txt"
        return 0
      fi
    fi
    sleep 0.1
  done
  echo "timeout $p" > "$OUT/$1.txt"
  import -window root "$OUT/$1.png" 2>/dev/null
  return 1
}
OUT="$2"
# The studio's splash: its warm sky at the top. A click skips it once it
# stands (a click during its fade-in changes nothing).
wait_for splash 400 20 200 255 140 230 60 170 &&
sleep 1 && xdotool mousemove 400 300 click 1 &&
# The second splash: its red chip.
wait_for splash2 240 250 180 255 0 110 0 110 &&
sleep 1 && xdotool mousemove 400 300 click 1 &&
# The title picture: the lit window of the castle on the hill.
wait_for title 128 430 200 255 170 255 60 170 &&
xdotool mousemove 400 300 click 1 &&
# The click leads on: the title is gone, the first screen (the players'
# screen, blue beside its panel) shows.
wait_for first 60 300 20 55 45 80 110 150
kill -TERM $pid
wait $pid
echo $? > "$OUT/exit.txt"
)SH";

bool OnPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(TitleRun, SplashLoadScreenAndTitleLeadToTheFirstScreenOnAClick)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (the test script runs under xvfb-run)";
    for (const char* tool : {"xvfb-run", "import", "xdotool"})
        if (!OnPath(tool))
            GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";

    char tmpl[] = "/tmp/quarvel-title-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl, game = root / "game", home = root / "home";
    fs::create_directories(game);
    fs::create_directories(home);
    // The sample data, and the distribution's splash pictures beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
        fs::create_symlink(entry.path(), game / entry.path().filename());
    fs::create_directory_symlink(fs::path(QV_SOURCE_DIR) / "fsdata", root / "fsdata");
    const fs::path script = root / "title.sh";
    std::ofstream(script) << kTitleScript;
    fs::permissions(script, fs::perms::owner_all);

    // A server that never resets: between the probes of the script and the
    // game's start it would otherwise reset whenever its last client left,
    // and a connection that comes then is refused.
    test_support::GameLaunch launch;
    launch.argv = {"xvfb-run", "-a", "-s", "-screen 0 800x600x24 -noreset", script.string(), QV_GAME_BINARY,
                   root.string()};
    launch.folder = game;
    launch.home = home;
    launch.output = root / "run.txt";
    launch.ownProcessGroup = true;
    const pid_t pid = test_support::StartGame(launch);
    ASSERT_GT(pid, 0);
    // The script bounds each of its steps; the run is given up only when no
    // step has ended for as long as a step may take.
    int code = -1;
    int stepsSeen = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(test_support::kGamePatienceSeconds + 30);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        int steps = 0;
        for (const char* step : {"splash", "splash2", "title", "first", "exit"})
            steps += fs::exists(root / (std::string(step) + ".txt"));
        if (steps > stepsSeen) {
            stepsSeen = steps;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(test_support::kGamePatienceSeconds + 30);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (code == -1 && test_support::GameAlive(pid)) {
        // The script, its X server and the game go together.
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    using test_support::ReadAll;
    EXPECT_EQ(code, 0) << ReadAll(root / "run.txt");
    EXPECT_EQ(ReadAll(root / "splash.txt").substr(0, 2), "ok") << ReadAll(root / "splash.txt");
    EXPECT_EQ(ReadAll(root / "splash2.txt").substr(0, 2), "ok") << ReadAll(root / "splash2.txt");
    EXPECT_EQ(ReadAll(root / "title.txt").substr(0, 2), "ok") << ReadAll(root / "title.txt");
    EXPECT_EQ(ReadAll(root / "first.txt").substr(0, 2), "ok") << ReadAll(root / "first.txt");
    EXPECT_EQ(ReadAll(root / "exit.txt"), "0\n");
    const std::string log = ReadAll(home / "Ostrane Entertainment" / "Quarvel" / "Log" / "log.htm");
    EXPECT_EQ(log.find("Splash screens skipped"), std::string::npos) << log;
    EXPECT_EQ(log.find("Экран загрузки"), std::string::npos) << "every load-screen picture loaded\n" << log;
    EXPECT_NE(log.find("Application shutdown!"), std::string::npos) << log;
    if (!::testing::Test::HasFailure())
        fs::remove_all(root);
    else
        std::fprintf(stderr, "kept %s for a look\n", root.c_str());
}

}  // namespace
