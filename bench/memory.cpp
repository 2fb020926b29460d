// Memory: the peak resident size of the game while the players' screen is
// up, reached as a player reaches it (clicks through the splash and title
// pictures). Goal: under 150 MB.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "GameRun.h"

namespace {

// The players' screen is blue beside its panel, at window pixel (60, 300).
bool ShowsProfiles(const std::string& window)
{
    const std::string pixel =
        bench::Output({"import", "-window", window, "-crop", "1x1+60+300", "-depth", "8", "txt:-"});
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
    const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
    return b > r + 60 && b > g + 30;
}

}  // namespace

int main()
{
    bench::GameRun game;
    if (!game.Start()) {
        std::fprintf(stderr, "memory: the game did not start\n");
        return 1;
    }
    std::string window;
    for (int i = 0; i < 600 && window.empty() && game.Alive(); ++i) {
        window = bench::Output({"xdotool", "search", "--onlyvisible", "--name", "^Quarvel$"});
        window = window.substr(0, window.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool profiles = false;
    for (int i = 0; i < 120 && !window.empty() && game.Alive() && !profiles; ++i) {
        profiles = ShowsProfiles(window);
        if (!profiles) {
            // Splash and title pictures go on a click.
            bench::Output({"xdotool", "mousemove", "--window", window, "400", "560", "click", "1"});
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    if (!profiles) {
        std::fprintf(stderr, "memory: the players' screen did not show\n");
        return 1;
    }
    // A few seconds on the screen: music, particles and the fairy run.
    long peak = 0;
    for (int i = 0; i < 30; ++i) {
        peak = std::max(peak, game.StatusKb("VmHWM"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    game.Stop();
    std::printf("memory: %ld MB\n", (peak + 512) / 1024);
    return 0;
}
