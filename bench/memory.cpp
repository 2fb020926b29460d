// Memory: the peak resident size of the game while the players' screen is
// up, reached as a player reaches it (clicks through the splash and title
// pictures); and while the largest match-3 level is in play, opened with
// Play by a player at that level. Goal: under 150 MB each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "GameRun.h"

namespace {

// The colour of a window pixel, or false.
bool PixelAt(const std::string& window, int x, int y, int& r, int& g, int& b)
{
    const std::string pixel = bench::Output({"import", "-window", window, "-crop",
                                             "1x1+" + std::to_string(x) + "+" + std::to_string(y), "-depth", "8",
                                             "txt:-"});
    // A header line "# ImageMagick pixel enumeration: ...", then
    // "0,0: (r,g,b)  #RRGGBB  ...": the hex colour after the second line's '#'.
    const size_t line = pixel.find('\n');
    const size_t hash = line == std::string::npos ? std::string::npos : pixel.find('#', line);
    if (hash == std::string::npos || pixel.size() < hash + 7)
        return false;
    const std::string hex = pixel.substr(hash + 1, 6);
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
    r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
    return true;
}

// The players' screen is blue beside its panel, at window pixel (60, 300).
bool ShowsProfiles(const std::string& window)
{
    int r, g, b;
    return PixelAt(window, 60, 300, r, g, b) && b > r + 60 && b > g + 30;
}

// The fairy's welcome of the active player: her dark bubble at (250, 150).
bool ShowsWelcome(const std::string& window)
{
    int r, g, b;
    return PixelAt(window, 250, 150, r, g, b) && std::abs(r - 38) <= 10 && std::abs(g - 30) <= 10 &&
           std::abs(b - 78) <= 10;
}

// The main menu: its wooden frame at the left edge and its green start button.
bool ShowsMainMenu(const std::string& window)
{
    int r, g, b, r2, g2, b2;
    return PixelAt(window, 10, 300, r, g, b) && PixelAt(window, 100, 70, r2, g2, b2) && r > b + 30 &&
           g2 > r2 + 20;
}

std::string FindWindow(const bench::GameRun& game)
{
    std::string window;
    for (int i = 0; i < 600 && window.empty() && game.Alive(); ++i) {
        window = bench::Output({"xdotool", "search", "--onlyvisible", "--name", "^Quarvel$"});
        window = window.substr(0, window.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return window;
}

// Splash and title pictures go on a click.
bool ReachProfiles(const bench::GameRun& game, const std::string& window)
{
    for (int i = 0; i < 120 && !window.empty() && game.Alive(); ++i) {
        if (ShowsProfiles(window))
            return true;
        bench::Output({"xdotool", "mousemove", "--window", window, "400", "560", "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return false;
}

// The peak over a few seconds.
long PeakKb(const bench::GameRun& game)
{
    long peak = 0;
    for (int i = 0; i < 30; ++i) {
        peak = std::max(peak, game.StatusKb("VmHWM"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return peak;
}

// The largest match-3 level (number 63 of the level map) is the player's
// Level 78 (63 + 78 / 5: every fifth Level, 4, 9, ..., 79, is a card's
// bonus level).
constexpr int kLargestLevelPlayerLevel = 78;

// A player "Bench" at that level, without tips, every book's key found and
// the fairy's shelf stories told, in the run's per-user folder.
bool SeedPlayer(const bench::GameRun& game)
{
    return test_support::SeedPlayerFile(game.Home() / "Ostrane Entertainment" / "Quarvel",
                                        std::filesystem::path(QV_SOURCE_DIR) / "data" / "GameInfo.xml", "Bench",
                                        {{"Level", "int", std::to_string(kLargestLevelPlayerLevel)},
                                         {"HintsEnabled", "bool", "0"},
                                         {"CompleteISpyLevels", "int", "4"},
                                         {"SavedInfo", "int", "0"}},
                                        test_support::ShelfStoriesTold(4));
}

// Window pixels of Play, the main menu's start and the shelf's start button.
const char* const kWelcomeOk[2] = {"400", "156"};
const char* const kPlay[2] = {"580", "438"};
const char* const kMenuStart[2] = {"115", "80"};
const char* const kShelfStart[2] = {"400", "300"};

// The field's level in play: the welcome closed, then Play and the starts of
// the menu and the shelf, until the field's start line is in the log; a few
// seconds of play follow.
bool PlayLargestLevel(const bench::GameRun& game, const std::string& window)
{
    const std::filesystem::path log = game.Home() / "Ostrane Entertainment" / "Quarvel" / "Log" / "log.htm";
    for (int i = 0; i < 60 && game.Alive(); ++i) {
        if (bench::ReadAll(log).find(" start</") != std::string::npos)
            return true;
        // The welcome's OK while it shows, else Play (on the players' screen),
        // the main menu's start and the shelf's start button.
        const char* const* spot = ShowsWelcome(window)   ? kWelcomeOk
                                  : ShowsProfiles(window)  ? kPlay
                                  : ShowsMainMenu(window) ? kMenuStart
                                                           : kShelfStart;
        bench::Output({"xdotool", "mousemove", "--window", window, spot[0], spot[1], "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    return false;
}

}  // namespace

int main()
{
    long peaks[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        bench::GameRun game;
        if (run == 1 && !SeedPlayer(game)) {
            std::fprintf(stderr, "memory: no player file to seed\n");
            return 1;
        }
        if (!game.Start()) {
            std::fprintf(stderr, "memory: the game did not start\n");
            return 1;
        }
        const std::string window = FindWindow(game);
        if (!ReachProfiles(game, window)) {
            std::fprintf(stderr, "memory: the players' screen did not show\n");
            return 1;
        }
        if (run == 1 && !PlayLargestLevel(game, window)) {
            std::fprintf(stderr, "memory: the largest level did not start\n");
            return 1;
        }
        // A few seconds on the screen: music, particles and the fairy run
        // (and the field's start, its energy and controllers).
        peaks[run] = PeakKb(game);
        if (run == 1)
            peaks[run] = std::max(peaks[run], PeakKb(game));
        game.Stop();
    }
    std::printf("memory: %ld MB\n", (peaks[0] + 512) / 1024);
    std::printf("memory-field: %ld MB\n", (peaks[1] + 512) / 1024);
    return 0;
}
