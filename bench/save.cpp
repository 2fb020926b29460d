// Saving a player file of 100,000 players (each with the variables and name
// sets a player gathers in play), once, as at exit or at a cross-fade: the
// median of a few saves. Prints "save-100k: <seconds> s". Goal: under 1 s.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/StartupFlags.h"
#include "progress/GameInfo.h"

namespace {

constexpr int kPlayers = 100000;
// An odd number, so the median is one real measurement: element 1 of the sorted three.
constexpr int kSaves = 3;

// Player names of letters only, all different: "Paaaaa", "Paaaab", ...
std::string PlayerName(int n)
{
    // Writes n in base 26 with the lowest digit first, so the letter after P changes fastest: 0
    // gives "Paaaaa", 1 gives "Pbaaaa" and 26 gives "Pabaaa". Five letters allow 11,881,376 names,
    // so 100,000 players never share one.
    std::string name = "P";
    for (int i = 0; i < 5; ++i) {
        name += static_cast<char>('a' + n % 26);
        n /= 26;
    }
    return name;
}

std::string PlayerFileText()
{
    // Players get highScoresId 10 to 100009 below, so the first free id is 100010. It must move
    // along if kPlayers changes.
    std::string text = "<root version=\"Quarvel 30.09.2008\"><GameInfo loadScreenCalls=\"100\">"
                       "<DataElem name=\"FirstFreeHighScoresID\" type=\"int\" value=\"100010\" /></GameInfo><Players>";
    for (int n = 0; n < kPlayers; ++n) {
        text += "<Player name=\"" + PlayerName(n) + "\" ignoreShowedHints=\"false\" highScoresId=\"" +
                std::to_string(n + 10) + "\">";
        for (const char* variable : {"Level", "Score", "SavedInfo", "CompleteISpyLevels", "IsFirstUsingBonus0",
                                     "IsFirstUsingBonus1", "IsFirstUsingBonus2", "IsFirstUsingBonus3"})
            text += std::string("<DataElem name=\"") + variable + "\" type=\"int\" value=\"" + std::to_string(n % 80) +
                    "\" />";
        text += "<ShowedHints><Hint name=\"FirstChain\" /><Hint name=\"Bonus\" /></ShowedHints>"
                "<FoundItems><Item name=\"Key\" /></FoundItems><FoundRegions /></Player>";
    }
    // The active player has to be one of those listed; number 7 is "Phaaaa".
    text += "</Players><ActivePlayer name=\"" + PlayerName(7) + "\" /></root>";
    return text;
}

}  // namespace

int main()
{
    ::setenv("QUARVEL_HEADLESS", "1", 1);
    char tmpl[] = "/tmp/quarvel-bench-save-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const std::filesystem::path folder = tmpl;
    std::filesystem::current_path(folder);
    UsePerUserFolder = true;
    DataFolder = folder.string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before Load reads it.
    std::ofstream(folder / "GameInfo.xml", std::ios::binary) << PlayerFileText();

    std::vector<double> times;
    {
        // The inner block ends this object's life before the folder is removed, so its destructor
        // still finds the folder in place.
        GameInfo info;
        info.Load();
        // Proves that the whole file was read; otherwise the saves would time a smaller job.
        if (info.getNumberOfPlayers() != kPlayers) {
            std::fprintf(stderr, "save-100k: the file held %d players\n", info.getNumberOfPlayers());
            return 1;
        }
        for (int i = 0; i < kSaves; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const bool saved = info.Save();
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // Checked after the clock is read, so the test adds nothing to the time; a failed save
            // ends the run before a median is printed.
            if (!saved) {
                std::fprintf(stderr, "save-100k: the file was not written\n");
                return 1;
            }
        }
    }
    std::filesystem::remove_all(folder);
    std::sort(times.begin(), times.end());
    std::printf("save-100k: %.2f s\n", times[times.size() / 2]);
    return 0;
}
