#pragma once
// A throw-away game folder for tests that load pictures by their game
// paths: the process works inside it while the object lives.
#include <cstdint>
#include <string>
#include <vector>

namespace screen_test {

// Cursor pictures: 32 x 32, the left half opaque in the face's colour, the
// right half transparent.
constexpr uint32_t kNormalColor = 0xFFFF00FF;   // magenta
constexpr uint32_t kActiveColor = 0xFF00FFFF;   // cyan
constexpr uint32_t kPressedColor = 0xFFFFFF00;  // yellow

class GameFolder {
public:
    // Makes the folder with textures\cur_normal.png, cur_active.png and
    // cur_press.png unless withCursors is false, and works inside it.
    explicit GameFolder(bool withCursors = true);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Writes a PNG of w x h ARGB pixels (row 0 at the bottom) at a path
    // inside the folder.
    bool WritePng(const std::string& relative, int w, int h, const std::vector<uint32_t>& argb);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

}  // namespace screen_test
