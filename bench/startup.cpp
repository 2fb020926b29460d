// Start-up: the time from starting the game process to its first presented
// frame (the first picture of the splash screens), the median of several
// cold starts on the sample data. The game reports the moment of its first
// present on the steady clock when QUARVEL_REPORT_FIRST_FRAME=1.
// Goal: under 0.3 s.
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

// Seconds from `start` to the reported first frame, or -1.
double OneStart()
{
    bench::GameRun game;
    const auto start = std::chrono::steady_clock::now();
    if (!game.Start())
        return -1;
    for (int i = 0; i < 600; ++i) {
        const std::string out = game.ErrorOutput();
        const size_t at = out.find(kReport);
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            const long long ns = std::stoll(out.substr(at + sizeof kReport - 1));
            const long long started =
                std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
            return double(ns - started) / 1e9;
        }
        if (!game.Alive())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

}  // namespace

int main()
{
    ::setenv("QUARVEL_REPORT_FIRST_FRAME", "1", 1);
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double t = OneStart();
        if (t < 0) {
            std::fprintf(stderr, "startup: the game showed no frame\n");
            return 1;
        }
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    std::printf("startup: %.2f s\n", times[times.size() / 2]);
    return 0;
}
