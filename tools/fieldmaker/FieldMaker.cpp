// fieldmaker: makes the match-3 field's data.
//
//   fieldmaker <game data folder> <field test fixture folder> <face.ttf>
//
// Into the game folder: level.xml (a level for every name of LevelMap.xml,
// each checked to be winnable in its time); the configuration files
// ChipColors.xml, FieldStyles.xml, FieldSettings.xml, scope.xml and
// GamePanel.xml.
// Into the fixture folder: the two small levels of the field's window test.
#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/Config.h"
#include "tools/fieldmaker/Levels.h"
#include "tools/fieldmaker/Pictures.h"

using namespace fieldmaker;

namespace {

// The 64 match-3 level names, by number.
std::vector<std::string> LevelNames(const std::string& path)
{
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
        if (e->QueryIntAttribute("number", &number) == TIXML_SUCCESS && number >= 0 && number < 64 && name)
            names[size_t(number)] = name;
    }
    return names;
}

bool MakeLevels(const std::string& root)
{
    const std::vector<std::string> names = LevelNames(root + "/LevelMap.xml");
    if (names.empty())
        return false;
    bool ok = true;
    std::vector<Level> levels;
    int largest = 0;
    for (int n = 0; n < 64; ++n) {
        if (names[size_t(n)].empty()) {
            std::fprintf(stderr, "fieldmaker: LevelMap.xml names no level %d\n", n);
            ok = false;
            continue;
        }
        levels.push_back(MakeLevel(n, names[size_t(n)]));
        const Level& level = levels.back();
        for (const std::string& problem : CheckLevel(level)) {
            std::fprintf(stderr, "fieldmaker: level %d: %s\n", n, problem.c_str());
            ok = false;
        }
        if (level.layout.SquareCount() > levels[size_t(largest)].layout.SquareCount())
            largest = int(levels.size()) - 1;
    }
    if (ok && levels[size_t(largest)].number != kLargestLevel) {
        std::fprintf(stderr, "fieldmaker: level %d is larger than the benchmarks' level %d\n",
                     levels[size_t(largest)].number, kLargestLevel);
        ok = false;
    }
    const Level& big = levels[size_t(largest)];
    std::printf("fieldmaker: %zu levels; the largest, %d, has %d squares and %d s for %d hits over %d squares\n",
                levels.size(), big.number, big.layout.SquareCount(), big.layout.time, big.route.hits,
                big.route.length);
    return WriteText(root + "/level.xml",
                     LevelFile(levels, "The match-3 levels, made by tools/fieldmaker: one per name of "
                                       "LevelMap.xml. Lines are rows from the top.")) &&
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
    ok = WriteConfigFiles(root) && ok;
    std::vector<Picture> pictures = ChipPictures();
    for (auto more : {GroundPictures(), DisplayPictures(facePath)})
        pictures.insert(pictures.end(), more.begin(), more.end());
    // A second name for the square extras' atlas.
    pictures.push_back({"Bonus", "textures/Field/square_extras.png", "Field", nullptr});
    ok = WritePictures(root, pictures) && ok;
    return ok ? 0 : 1;
}
