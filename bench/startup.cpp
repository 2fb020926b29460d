// Start-up: the time from starting the game process to its first presented
// frame (the first picture of the splash screens), the median of several
// cold starts on the sample data, beside the same time of a bare window
// (bench/floor: the window and its OpenGL context, cleared and presented).
// Both report the moment of their first present on the steady clock; the
// game does so when QUARVEL_REPORT_FIRST_FRAME=1. The starts alternate, so
// that both see the same machine. The game keeps one per-user folder for all
// its starts, as a player's game does: its first start also makes the
// folder and the player file.
// Goal: a ratio of at most 1.3 to the bare window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"

namespace {

constexpr int kRuns = 7;
const char kReport[] = "first frame presented: ";

// Seconds from starting `program` to its reported first frame, or -1.
// The program ends before the next start.
double OneStart(bench::GameRun& game, const char* program)
{
    const auto start = std::chrono::steady_clock::now();
    if (!game.Start(program))
        return -1;
    double seconds = -1;
    for (int i = 0; i < 600 && seconds < 0 && game.Alive(); ++i) {
        const std::string out = game.ErrorOutput();
        const size_t at = out.find(kReport);
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            const long long ns = std::stoll(out.substr(at + sizeof kReport - 1));
            const long long started =
                std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
            seconds = double(ns - started) / 1e9;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    game.Stop();
    return seconds;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    ::setenv("QUARVEL_REPORT_FIRST_FRAME", "1", 1);
    std::vector<double> game, floor;
    bench::GameRun bareRun, gameRun;
    for (int i = 0; i < kRuns; ++i) {
        const double bare = OneStart(bareRun, QV_FLOOR_BINARY);
        const double t = OneStart(gameRun, QV_GAME_BINARY);
        if (bare < 0 || t < 0) {
            std::fprintf(stderr, "startup: %s showed no frame\n", bare < 0 ? "the bare window" : "the game");
            return 1;
        }
        floor.push_back(bare);
        game.push_back(t);
    }
    const double g = Median(game), f = Median(floor);
    std::printf("startup: %.3f s (ratio %.2f to a bare window)\n", g, g / f);
    return 0;
}
