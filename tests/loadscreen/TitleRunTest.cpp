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

// $1 the game, $2 the run's folder, $3 how long a step may wait, in
// seconds. Each wait polls one pixel of the screen until it passes its
// check, then saves a screenshot; its result goes to <step>.txt, and every
// probe to probes.txt. The first step that fails ends the run, and so does
// the game's end. The game is then quit the way a closed window quits it.
// A splash stands for three seconds of the game's clock, and on a busy
// machine one probe of the screen can take longer than that. So from its
// window's coming to the title, the game is held (SIGSTOP) and let run only
// half a second at a time between probes: no splash can pass unseen, and a
// click is sent only on a frame that shows the splash it is meant for. The
// game's clock takes one short step at most over a hold.
const char kTitleScript[] = R"SH(#!/bin/bash
"$1" &
pid=$!
OUT="$2"
BOUND=$3
held=
p=none
# A pipe that nothing writes to: a read from it with a time limit waits
# without a process of its own, so the game's slices stay short.
mkfifo "$OUT/idle" && exec 9<>"$OUT/idle"
alive() {
  ! grep -qs '^State:[[:space:]]*Z' /proc/$pid/status
}
hold() {
  kill -STOP $pid 2>/dev/null
}
go_on() {
  kill -CONT $pid 2>/dev/null
}
# The held game runs for half a second; the free one is only waited for.
run_a_little() {
  [ -n "$held" ] && go_on
  read -t 0.5 -u 9
  [ -n "$held" ] && hold
}
# shows <x> <y> <min r> <max r> <min g> <max g> <min b> <max b>
shows() {
  p=$(import -window root -crop 1x1+$1+$2 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1)
  echo "$(date +%T.%N) $1,$2 $p" >> "$OUT/probes.txt"
  [ -n "$p" ] || return 1
  r=$((0x${p:1:2})); g=$((0x${p:3:2})); b=$((0x${p:5:2}))
  [ $r -ge $3 ] && [ $r -le $4 ] && [ $g -ge $5 ] && [ $g -le $6 ] && [ $b -ge $7 ] && [ $b -le $8 ]
}
# wait_for <step> <pixel and ranges as for shows>
wait_for() {
  local step=$1 until=$((SECONDS + BOUND))
  shift
  while [ $SECONDS -lt $until ] && alive; do
    if shows "$@"; then
      import -window root "$OUT/$step.png" 2>/dev/null
      echo "ok $p" > "$OUT/$step.txt"
      return 0
    fi
    run_a_little
  done
  echo "timeout $p" > "$OUT/$step.txt"
  import -window root "$OUT/$step.png" 2>/dev/null
  return 1
}
# click_away <pixel and ranges as for shows>: clicks the splash until it
# goes (a click during its fade-in changes nothing).
click_away() {
  local until=$((SECONDS + BOUND))
  while [ $SECONDS -lt $until ] && alive; do
    shows "$@" || return 0
    xdotool mousemove 400 300 click 1
    echo "$(date +%T.%N) click" >> "$OUT/probes.txt"
    run_a_little
  done
  return 1
}
steps() {
  local until=$((SECONDS + BOUND))
  until xdotool search --name '^Quarvel$' >/dev/null 2>&1; do
    [ $SECONDS -lt $until ] && alive || { echo "no window" > "$OUT/splash.txt"; return 1; }
    run_a_little
  done
  hold
  held=1
  # The studio's splash: its warm sky at the top.
  wait_for splash 400 20 200 255 140 230 60 170 || return
  click_away 400 20 200 255 140 230 60 170 || return
  # The second splash: its red chip.
  wait_for splash2 240 250 180 255 0 110 0 110 || return
  click_away 240 250 180 255 0 110 0 110 || return
  held=
  go_on
  # The title picture: the lit window of the castle on the hill. It takes
  # any click once it shows.
  wait_for title 128 430 200 255 170 255 60 170 || return
  xdotool mousemove 400 300 click 1
  # The click leads on: the title is gone, the first screen (the players'
  # screen, blue beside its panel) shows.
  wait_for first 60 300 20 55 45 80 110 150
}
steps
go_on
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
    launch.argv = {"xvfb-run",     "-a",           "-s", "-screen 0 800x600x24 -noreset", script.string(),
                   QV_GAME_BINARY, root.string(), std::to_string(test_support::kGameCeilingSeconds)};
    launch.folder = game;
    launch.home = home;
    launch.output = root / "run.txt";
    launch.ownProcessGroup = true;
    const pid_t pid = test_support::StartGame(launch);
    ASSERT_GT(pid, 0);
    // The script bounds each of its steps by a wait's ceiling on a game; the
    // run is given up only when no step has ended for as long as a step may
    // take.
    int code = -1;
    int stepsSeen = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(test_support::kGameCeilingSeconds + 30);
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
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(test_support::kGameCeilingSeconds + 30);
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
