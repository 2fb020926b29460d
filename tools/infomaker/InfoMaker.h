#pragma once
// What the parts of the information screens' data generator share: the
// pictures they draw (resource id, file and group), and the writers of each
// kind of file. Pictures are drawn in the 800 x 600 space, y up.
#include <string>
#include <vector>

namespace infomaker {

struct PictureFile {
    std::string id;     // resource id (used as "#id")
    std::string file;   // below textures\info\ in the game folder
    std::string group;  // resource group
};

// Every picture, in the order the resource file lists them.
std::vector<PictureFile> Pictures();

// The gear animation of the help's page 1: frames of this size in one row.
constexpr int kGearFrame = 64;
constexpr int kGearFrames = 8;

// Each writer makes its files under `data` (the game folder).
bool MakePictures(const std::string& data);
bool MakeFiles(const std::string& data);

}  // namespace infomaker
