#pragma once
// The pictures one file names by their own paths are decoded within a total
// of pixels, counted at the padded size a texture holds: a damaged file that
// names thousands of large pictures would otherwise hold gigabytes. Past the
// total no further picture of the file is decoded, and the file is named in
// the log once. The game's account of all pictures (foundation/
// ResourceBudget.h) is asked as well.
#include <cstdint>
#include <string>

class Texture;

class PictureBudget {
public:
    // 8 M pixels (32 MB as RGBA). The largest use of the game's own files,
    // the 104 difference pictures of Differences.xml, holds 431,104.
    static constexpr uint64_t kMaxPixels = uint64_t(8) << 20;

    explicit PictureBudget(std::string file, uint64_t maxPixels = kMaxPixels);

    // Whether the picture at `path` may be decoded: its padded size (from
    // the image cache or the file's header) fits in what is left. A picture
    // whose size cannot be read passes: its decoder reports it.
    bool Admits(const std::string& path);
    // Counts a decoded picture at its padded size.
    void Charge(const Texture& texture);

    uint64_t Used() const { return used_; }

private:
    std::string file_;
    uint64_t max_;
    uint64_t used_ = 0;
    bool spent_ = false;
};
