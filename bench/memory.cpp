// Memory: the resident size of the game above that of a bare window (the
// start-up benchmark's floor: the game's window and OpenGL context, cleared
// and presented), both measured in this run, on the screens a player goes
// through:
//   memory               the players' screen, reached as a player reaches it
//                        (clicks through the splash and title pictures);
//   memory-field         the largest match-3 level, opened with Play by a
//                        player at that level;
//   memory-shelf-return  the shelf, back from match-3 level 1 through the
//                        main menu;
//   memory-rounds        the resident size on the shelf after the tenth
//                        round level 1 -> shelf minus that after the second
//                        (on the shelf the level's pictures have gone; in
//                        the level the shelf's may still be going).
// The resident size of a screen is the largest of its samples over a few
// seconds on it (VmRSS, not the high-water mark, which keeps the peaks of
// the screens before it).
// Goals: 65, 90 and 95 MB above the bare window; 2 MB across the rounds.
// With QV_MEMORY_SHOTS=<folder> the run also keeps a screenshot of each
// screen there (title, profiles, menu, shelf, level1, largest), so that two
// builds can be compared picture by picture. With QV_MEMORY_PROFILE=<folder>
// the rounds' run keeps /proc/<pid>/smaps at the end of rounds 2 and 10
// there, and heaptrack is attached to the game from round 2 on (its file,
// written when the game ends, goes there too): what grows is told apart by
// mapping and by the allocating stack. The game is then killed in the level
// of round 10 instead of being closed, so that what the profile counts as
// never freed is what the level holds.
#include <algorithm>
#include <chrono>
#include <csignal>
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

// For QV_MEMORY_PROFILE: the game's mappings at the end of a round.
void KeepMappings(const bench::GameRun& game, int round)
{
    const char* folder = std::getenv("QV_MEMORY_PROFILE");
    if (!folder || !*folder)
        return;
    const std::string smaps = bench::ReadAll("/proc/" + std::to_string(game.Pid()) + "/smaps");
    if (FILE* f = std::fopen((std::string(folder) + "/smaps-" + std::to_string(round)).c_str(), "w")) {
        std::fwrite(smaps.data(), 1, smaps.size(), f);
        std::fclose(f);
    }
}

// For QV_MEMORY_PROFILE: heaptrack attached to the game from now on; it
// ends with the game.
void AttachHeaptrack(const bench::GameRun& game)
{
    const char* folder = std::getenv("QV_MEMORY_PROFILE");
    if (!folder || !*folder)
        return;
    const std::string command = "heaptrack -o " + std::string(folder) + "/heaptrack -p " +
                                std::to_string(game.Pid()) + " >" + std::string(folder) + "/heaptrack.log 2>&1 &";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "memory: heaptrack did not start\n");
    // Until it has attached: its log says so.
    for (int i = 0; i < 600; ++i) {
        if (bench::ReadAll(std::string(folder) + "/heaptrack.log").find("injection finished") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
}

// For QV_MEMORY_PROFILE: the game killed where it stands, so that what is
// live is kept as such in the profile, and heaptrack given time to write it.
void KillForProfile(const bench::GameRun& game)
{
    const char* folder = std::getenv("QV_MEMORY_PROFILE");
    if (!folder || !*folder)
        return;
    ::kill(game.Pid(), SIGKILL);
    for (int i = 0; i < 1200; ++i) {
        if (bench::ReadAll(std::string(folder) + "/heaptrack.log").find("finished") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// A screenshot of the window as <name>.png in QV_MEMORY_SHOTS, if set.
void Shot(const std::string& window, const std::string& name)
{
    const char* folder = std::getenv("QV_MEMORY_SHOTS");
    if (folder && *folder)
        bench::Output({"import", "-window", window, std::string(folder) + "/" + name + ".png"});
}

// The load and title pictures: deep blue at window pixel (60, 300).
bool ShowsTitle(const std::string& window)
{
    int r, g, b;
    return PixelAt(window, 60, 300, r, g, b) && std::abs(r - 40) <= 8 && std::abs(g - 37) <= 8 &&
           std::abs(b - 95) <= 8;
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
        // The last look at the title before the click that leaves it.
        if (ShowsTitle(window))
            Shot(window, "title");
        bench::Output({"xdotool", "mousemove", "--window", window, "400", "560", "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return false;
}

// The resident size on a screen: the largest of its samples over about
// three seconds (music, particles and the fairy run meanwhile).
long ResidentKb(const bench::GameRun& game)
{
    long largest = 0;
    for (int i = 0; i < 30; ++i) {
        largest = std::max(largest, game.StatusKb("VmRSS"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return largest;
}

// The largest match-3 level (number 63 of the level map) is the player's
// Level 78 (63 + 78 / 5: every fifth Level, 4, 9, ..., 79, is a card's
// bonus level).
constexpr int kLargestLevelPlayerLevel = 78;

// A player "Bench" at the player's `level`, without tips, every book's key
// found and the fairy's shelf stories told, in the run's per-user folder.
bool SeedPlayer(const bench::GameRun& game, int level)
{
    return test_support::SeedPlayerFile(game.Home() / "Ostrane Entertainment" / "Quarvel",
                                        std::filesystem::path(QV_SOURCE_DIR) / "data" / "GameInfo.xml", "Bench",
                                        {{"Level", "int", std::to_string(level)},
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

std::filesystem::path LogFile(const bench::GameRun& game)
{
    return game.Home() / "Ostrane Entertainment" / "Quarvel" / "Log" / "log.htm";
}

// How many times the field's start line stands in the log.
int FieldStarts(const bench::GameRun& game)
{
    const std::string log = bench::ReadAll(LogFile(game));
    int n = 0;
    for (size_t at = log.find(" start</"); at != std::string::npos; at = log.find(" start</", at + 1))
        ++n;
    return n;
}

// The player's level in play: the welcome closed, then Play and the starts
// of the menu and the shelf, until the field's start line is in the log.
bool PlayLevel(const bench::GameRun& game, const std::string& window)
{
    for (int i = 0; i < 60 && game.Alive(); ++i) {
        if (FieldStarts(game) > 0)
            return true;
        // The welcome's OK while it shows, else Play (on the players' screen),
        // the main menu's start and the shelf's start button.
        const char* const* spot = ShowsWelcome(window)   ? kWelcomeOk
                                  : ShowsProfiles(window)  ? kPlay
                                  : ShowsMainMenu(window) ? kMenuStart
                                                           : kShelfStart;
        if (spot == kMenuStart)
            Shot(window, "menu");
        bench::Output({"xdotool", "mousemove", "--window", window, spot[0], spot[1], "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    return false;
}

// From the level to the shelf as a player goes: Escape leads to the main
// menu, whose start button zooms into the shelf.
bool LeaveForShelf(const bench::GameRun& game, const std::string& window)
{
    bool menu = false;
    for (int i = 0; i < 60 && game.Alive() && !menu; ++i) {
        if (i % 10 == 0)
            bench::Output({"xdotool", "key", "--window", window, "Escape"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        menu = ShowsMainMenu(window);
    }
    for (int i = 0; i < 60 && game.Alive() && menu; ++i) {
        bench::Output({"xdotool", "mousemove", "--window", window, kMenuStart[0], kMenuStart[1], "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        menu = ShowsMainMenu(window);
    }
    return !menu && game.Alive();
}

// The shelf's start button, until the field's start line is in the log once
// more.
bool StartFromShelf(const bench::GameRun& game, const std::string& window)
{
    const int starts = FieldStarts(game);
    for (int i = 0; i < 60 && game.Alive(); ++i) {
        bench::Output({"xdotool", "mousemove", "--window", window, kShelfStart[0], kShelfStart[1], "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        if (FieldStarts(game) > starts)
            return true;
    }
    return false;
}

// The bare window's resident size, once it has presented its frame.
long BareWindowKb()
{
    bench::GameRun bare;
    if (!bare.Start(QV_FLOOR_BINARY))
        return -1;
    for (int i = 0; i < 600 && bare.Alive(); ++i) {
        if (bare.ErrorOutput().find("first frame presented: ") != std::string::npos)
            return ResidentKb(bare);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// A game run up to the players' screen: false (with a line on stderr) when
// it did not get there.
bool ReachProfilesOf(bench::GameRun& game, std::string& window)
{
    if (!game.Start()) {
        std::fprintf(stderr, "memory: the game did not start\n");
        return false;
    }
    window = FindWindow(game);
    if (!ReachProfiles(game, window)) {
        std::fprintf(stderr, "memory: the players' screen did not show\n");
        return false;
    }
    return true;
}

constexpr int kRounds = 10;

double Mb(long kb)
{
    return double(kb) / 1024.0;
}

}  // namespace

int main()
{
    const long bare = BareWindowKb();
    if (bare < 0) {
        std::fprintf(stderr, "memory: the bare window showed no frame\n");
        return 1;
    }

    long profiles = 0;
    {
        bench::GameRun game;
        std::string window;
        if (!ReachProfilesOf(game, window))
            return 1;
        profiles = ResidentKb(game);
        Shot(window, "profiles");
    }

    long field = 0;
    {
        bench::GameRun game;
        std::string window;
        if (!SeedPlayer(game, kLargestLevelPlayerLevel) || !ReachProfilesOf(game, window))
            return 1;
        if (!PlayLevel(game, window)) {
            std::fprintf(stderr, "memory: the largest level did not start\n");
            return 1;
        }
        // A few seconds of play: the field's start, its energy and controllers.
        field = std::max(ResidentKb(game), ResidentKb(game));
        Shot(window, "largest");
    }

    long shelf = 0;
    long rounds[kRounds + 1] = {};  // on the shelf after each round
    {
        bench::GameRun game;
        std::string window;
        if (!SeedPlayer(game, 0) || !ReachProfilesOf(game, window))
            return 1;
        if (!PlayLevel(game, window)) {
            std::fprintf(stderr, "memory: level 1 did not start\n");
            return 1;
        }
        for (int round = 1; round <= kRounds; ++round) {
            if (!LeaveForShelf(game, window)) {
                std::fprintf(stderr, "memory: round %d: the shelf did not show after the level\n", round);
                return 1;
            }
            const long onShelf = ResidentKb(game);
            rounds[round] = onShelf;
            if (round == 1) {
                shelf = onShelf;
                Shot(window, "shelf");
            }
            if (!StartFromShelf(game, window)) {
                std::fprintf(stderr, "memory: round %d: level 1 did not start from the shelf\n", round);
                return 1;
            }
            const long inLevel = ResidentKb(game);
            if (round == 1)
                Shot(window, "level1");
            std::fprintf(stderr, "memory: round %d: shelf %.1f MB, level %.1f MB\n", round, Mb(onShelf),
                         Mb(inLevel));
            if (round == 2 || round == kRounds)
                KeepMappings(game, round);
            if (round == 2)
                AttachHeaptrack(game);
        }
        KillForProfile(game);
    }

    std::printf("memory: %.1f MB (bare window %.1f MB)\n", Mb(profiles - bare), Mb(bare));
    std::printf("memory-field: %.1f MB\n", Mb(field - bare));
    std::printf("memory-shelf-return: %.1f MB\n", Mb(shelf - bare));
    std::printf("memory-rounds: %.1f MB\n", Mb(rounds[kRounds] - rounds[2]));
    return 0;
}
