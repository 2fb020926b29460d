#pragma once
// The real game binary run by a test: started in a game folder of the test's
// own with a private per-user folder, its output caught in a file, watched
// until its window is up and until it ends.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A guard against a hang, not a speed goal.
constexpr int kGamePatienceSeconds = 120;
// The longest any one wait on a working game lasts.
constexpr int kGameCeilingSeconds = 420;

// The processor time a process and every process below it (ended ones
// included) have spent, in seconds; -1 once it cannot be read (the process
// is gone).
double GameWorkSeconds(pid_t pid);

// How long a wait on a game lasts: at least kGamePatienceSeconds of wall
// clock, and past that for as long as the game keeps working (its processor
// time, with that of the processes it started, grows) and has spent less
// than kGamePatienceSeconds of processor time since the wait began. A game
// starved by a busy machine is waited for; a stuck one (no work) or a
// spinning one (all work, no window) is not. A ceiling keeps every wait
// inside CTest's own bound.
class GamePatience {
public:
    explicit GamePatience(pid_t pid, std::chrono::seconds patience = std::chrono::seconds(kGamePatienceSeconds),
                          std::chrono::seconds ceiling = std::chrono::seconds(kGameCeilingSeconds));
    // False once patience has run out.
    bool Lasts();

private:
    pid_t pid_;
    std::chrono::seconds patience_, ceiling_;
    double startWork_ = 0, lastWork_ = 0, work_ = 0;
    std::chrono::steady_clock::time_point start_, lastProgress_, lastSample_;
};

// The whole file, or "" when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);

struct GameLaunch {
    std::vector<std::string> argv;   // the program first
    std::filesystem::path folder;    // working folder (the game folder)
    std::filesystem::path home;      // XDG_DATA_HOME
    std::filesystem::path output;    // stdout and stderr go here
    bool withVideo = true;           // false: SDL finds no video driver
    std::filesystem::path heartbeat; // when set, every presented frame renews this file
    bool ownProcessGroup = false;    // in a process group of its own (kill(-pid) ends all it started)
    bool boxes = false;              // error boxes really shown (not headless): a box holds the game until closed
};

// Forks and starts the program; answers its process id, or -1.
pid_t StartGame(const GameLaunch& launch);

// Waits until the game has its window (it has taken over SIGTERM, which it
// then takes as its window's close). Answers false when it ended first (then
// *exitCode, if given, holds its exit code, -1 for a signal) or took too long.
bool WaitForGameWindow(pid_t pid, bool* ended = nullptr, int* exitCode = nullptr);

// Waits for the end; answers the exit code, or -1 for a signal or a hang
// (a hung process is left running).
int WaitGameExit(pid_t pid);

// Whether the process still runs (an ended one is reaped).
bool GameAlive(pid_t pid);
// The same without reaping an ended one: its exit code stays for a wait.
bool GameStillRuns(pid_t pid);

// Where a running game waits: every thread's stack, as gdb prints it (or
// why there is none), for the report of a start that never came to its
// window.
std::string GameStacks(pid_t pid);

// One <DataElem> of a seeded player.
struct PlayerValue {
    std::string name, type, value;
};

// Writes GameInfo.xml into the per-user folder `folder` (made, private):
// the sample game's file `sample` (which has no players) with one active
// player `name` holding `values` and the hints `shownHints` as shown.
// False when the sample holds no empty player list.
bool SeedPlayerFile(const std::filesystem::path& folder, const std::filesystem::path& sample,
                    const std::string& name, const std::vector<PlayerValue>& values,
                    const std::vector<std::string>& shownHints);

// The fairy's stories on the shelf and the key hints of the first `keys`
// books: with them shown, no story stands in the shelf's way.
std::vector<std::string> ShelfStoriesTold(int keys);

}  // namespace test_support
