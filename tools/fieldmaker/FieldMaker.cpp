// fieldmaker: makes the match-3 field's data.
//
//   fieldmaker <game data folder> <field test fixture folder> <face.ttf>
//
// Into the game folder: level.xml (a level for every name of LevelMap.xml,
// each checked to be winnable in its time); the configuration files
// ChipColors.xml, FieldStyles.xml, FieldSettings.xml, scope.xml and
// GamePanel.xml; the field's resources, texts, effects and hints; the level
// editor's toolbar, ruler, resources, layers, script and key-map line.
// Into the fixture folder: the small levels of the field's window test,
// in a level.xml of their own.
#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/Config.h"
#include "tools/fieldmaker/DataFiles.h"
#include "tools/fieldmaker/Editor.h"
#include "tools/fieldmaker/Levels.h"
#include "tools/fieldmaker/Pictures.h"
#include "tools/fieldmaker/Sounds.h"

using namespace fieldmaker;

namespace {

// The 64 match-3 level names, by number.
std::vector<std::string> LevelNames(const std::string& path)
{
    // An empty slot stands for a number the map does not name, while a file that cannot be read
    // gives an empty vector. Callers tell the two apart with names.empty(), so the size must stay
    // 64 on every successful read.
    std::vector<std::string> names(64);
    TiXmlDocument document(path);
    if (!document.LoadFile(TIXML_ENCODING_LEGACY)) {
        std::fprintf(stderr, "fieldmaker: cannot read %s\n", path.c_str());
        return {};
    }
    for (const TiXmlElement* e = document.RootElement() ? document.RootElement()->FirstChildElement("Level") : nullptr;
         e; e = e->NextSiblingElement("Level")) {
        int number = -1;
        const char* name = e->Attribute("levelName");
        // A number that is absent, not an integer or outside 0 to 63, or a Level without a
        // levelName, is passed over silently; the slot stays empty. Of two entries with one number
        // the later wins.
        if (e->QueryIntAttribute("number", &number) == TIXML_SUCCESS && number >= 0 && number < 64 && name)
            names[size_t(number)] = name;
    }
    return names;
}

// Builds and checks the levels by number, then compares them with one another, and returns false
// if anything was reported. Problems do not stop the loop, so one run lists them all.
bool MakeLevels(const std::string& root)
{
    const std::vector<std::string> names = LevelNames(root + "/LevelMap.xml");
    if (names.empty())
        return false;
    bool ok = true;
    std::vector<Level> levels;
    int largest = 0, largestPeak = 0;
    for (int n = 0; n < 64; ++n) {
        if (names[size_t(n)].empty()) {
            std::fprintf(stderr, "fieldmaker: LevelMap.xml names no level %d\n", n);
            ok = false;
            // A skipped number leaves the vector shorter, so an index into levels is not a level
            // number. Code further down must read the number field instead.
            continue;
        }
        levels.push_back(MakeLevel(n, names[size_t(n)]));
        // The reference holds only until the next push_back, which may move the vector's storage;
        // it must not outlive this pass.
        const Level& level = levels.back();
        // CheckLevel sets this only once it has found a route, so the zero stands when there is
        // none, and the largest level then also fails the check on live cells below.
        int peakLive = 0;
        std::vector<std::string> problems = CheckLevel(level, &peakLive);
        for (const std::string& problem : CheckTips(level))
            problems.push_back(problem);
        for (const std::string& problem : problems) {
            std::fprintf(stderr, "fieldmaker: level %d: %s\n", n, problem.c_str());
            ok = false;
        }
        // The new level is already in the vector, so the first one is compared with itself and
        // index 0 stays. On equal counts the earlier level is kept.
        if (level.layout.SquareCount() > levels[size_t(largest)].layout.SquareCount())
            largest = int(levels.size()) - 1;
        if (n == kLargestLevel)
            largestPeak = peakLive;
    }
    // The first book grows gradually: each level at least as wide as the one
    // before, its receiver at least as far from the source.
    std::printf("fieldmaker: a level's difficulty is its width (squares), then the distance from the source to "
                "the receiver's middle (squares); the hits on the cheapest route and the time are told beside "
                "them\n");
    for (size_t k = 0; k < levels.size(); ++k) {
        const Difficulty d = DifficultyOf(levels[k]);
        // Books count from 0 inside and from 1 in print: level 16 is player level 16 + 16 / 4 =
        // 20, so book 20 / 20 = 1, shown as 2. A width of 34 squares prints as 34 * 44 / 800 = 1.9
        // screens.
        std::printf("fieldmaker: level %2d (Level %2d, book %d): width %2d (%.1f screens), receiver %4.1f from the "
                    "source, %3d hits, %3d s\n",
                    levels[k].number, levels[k].playerLevel, levels[k].book + 1, d.width, d.width * 44 / 800.0,
                    double(d.distance), d.hits, d.time);
        if (k == 0 || levels[k].number >= kFirstBookLevels)
            continue;
        const Difficulty before = DifficultyOf(levels[k - 1]);
        // Equal values pass; a drop in either one fails the run.
        if (d.width < before.width || d.distance < before.distance) {
            std::fprintf(stderr, "fieldmaker: level %d is narrower or its receiver nearer than level %d's\n",
                         levels[k].number, levels[k - 1].number);
            ok = false;
        }
    }
    // Asked only while nothing has failed: with a level missing, the largest of those left would
    // say nothing about the full set.
    if (ok && levels[size_t(largest)].number != kLargestLevel) {
        std::fprintf(stderr, "fieldmaker: level %d is larger than the benchmarks' level %d\n",
                     levels[size_t(largest)].number, kLargestLevel);
        ok = false;
    }
    // The benchmarks count on about 4000 live energy cells in the largest level.
    if (largestPeak < 3600) {
        std::fprintf(stderr, "fieldmaker: level %d has only %d live energy cells at most\n", kLargestLevel, largestPeak);
        ok = false;
    }
    const Level& big = levels[size_t(largest)];
    std::printf("fieldmaker: %zu levels; the largest, %d, has %d squares, %d s for %d hits and up to %d live "
                "energy cells\n",
                levels.size(), big.number, big.layout.SquareCount(), big.layout.time, big.route.hits, largestPeak);
    // WriteText stands before ok in the condition, so level.xml is written even when a check has
    // failed, and the result is still false.
    return WriteText(root + "/level.xml",
                     LevelFile(levels, "The match-3 levels, made by tools/fieldmaker: one per name of "
                                       "LevelMap.xml. Lines are rows from the top.")) &&
           ok;
}

// The window test's levels, in a level file of their own.
bool MakeTestLevels(const std::string& root, const std::string& folder)
{
    const std::vector<std::string> names = LevelNames(root + "/LevelMap.xml");
    if (names.empty())
        return false;
    // Each index is the number the test level gives itself, so it takes the name LevelMap.xml has
    // for that number.
    const Level winnable = WinnableTestLevel(names[1]), unreachable = UnreachableTestLevel(names[3]);
    const Level bonus = BonusTestLevel(names[2]), noMoves = NoMovesTestLevel(names[4]);
    const Level saved = SavedTestLevel(names[5]);
    bool ok = true;
    // The unreachable level is left out because CheckLevel would report its missing way. CheckTips
    // does not suit these levels either: it goes by number and would ask number 2, the bonus
    // level, for debris.
    for (const Level* level : {&bonus, &noMoves, &saved})
        for (const std::string& problem : CheckLevel(*level)) {
            std::fprintf(stderr, "fieldmaker: test level %d: %s\n", level->number, problem.c_str());
            ok = false;
        }
    for (const std::string& problem : CheckLevel(winnable)) {
        std::fprintf(stderr, "fieldmaker: winnable test level: %s\n", problem.c_str());
        ok = false;
    }
    // The winnable way is three squares of one layer, 1 + 1 + 1 = 3 hits; the saved one is 1 + 2 +
    // 2 = 5. Receiver squares cost nothing. Changing a test layout means changing these numbers
    // with it.
    if (winnable.route.hits != 3 || saved.route.hits != 5 || CheapestRoute(unreachable.layout).found) {
        std::fprintf(stderr, "fieldmaker: the test levels are not as the window test expects\n");
        ok = false;
    }
    // The Levels in the text are player levels, n + n / 4: number 4 is Level 5 and number 5 is
    // Level 6.
    return MakeFolder(folder) &&
           WriteText(folder + "/level.xml",
                     LevelFile({winnable, bonus, unreachable, noMoves, saved},
                               "The field's window test, made by tools/fieldmaker. Level 1 plays the first: "
                               "three squares of earth lie between the source and the receiver, 300 s. Level 2 "
                               "plays the second: a horizontal bonus square beside the source opens the way. "
                               "Level 3 plays the third: its source is walled in by stones and the time is 3 s. "
                               "Level 5 plays the fourth: five chip squares in a row amid stones. Level 6 plays the fifth: "
                               "one square of earth of one hit right of the source, all the rest of two, 600 s.")) &&
           ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fieldmaker <game data folder> <field test fixture folder> <face.ttf>\n");
        return 2;
    }
    const std::string root = argv[1], facePath = argv[3];
    bool ok = MakeLevels(root);
    // Here and below the call stands left of ok, so that each step runs even after an earlier one
    // failed. Swapping the two would skip it.
    ok = MakeTestLevels(root, argv[2]) && ok;
    ok = WriteConfigFiles(root) && ok;
    std::vector<Picture> pictures = ChipPictures();
    for (auto more : {GroundPictures(), DisplayPictures(facePath)})
        pictures.insert(pictures.end(), more.begin(), more.end());
    // A second name for the square extras' atlas.
    pictures.push_back({"Bonus", "textures/Field/square_extras.png", "Field", nullptr});
    // The same list goes to WritePictures and ResourceFile, so every picture must be added before
    // this line.
    ok = WritePictures(root, pictures) && ok;
    const std::vector<Sound> samples = FieldSounds(), tracks = FieldTracks();
    // Within this step a failure does stop the rest: without the folder no sound is written, and
    // the tracks wait for the samples.
    ok = MakeFolder(root + "/sound") && WriteSounds(root + "/sound", samples) && WriteSounds(root + "/sound", tracks) && ok;
    ok = WriteText(root + "/FieldResources.xml", ResourceFile(pictures, samples, tracks)) && ok;
    ok = WriteText(root + "/FieldTexts.xml", TextFile()) && ok;
    ok = WriteText(root + "/FieldEffects.xml", EffectFile()) && ok;
    ok = WriteText(root + "/FieldHints.xml", HintFile()) && ok;
    ok = MakeEditorData(root, facePath) && ok;
    for (const std::string& name : MissingNames(root)) {
        std::fprintf(stderr, "fieldmaker: the field needs %s\n", name.c_str());
        ok = false;
    }
    // 1 means some step failed, though files may have been written; 2 is kept for wrong arguments,
    // before anything is touched.
    return ok ? 0 : 1;
}
