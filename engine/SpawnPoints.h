#pragma once
// A set of points around which emitters give birth, read from a binary
// spawn-point file: radius (u32), count (u32), then count pairs of x and y
// (i32), little-endian. Owned by the screen that loads it; emitters only
// point to it.
#include <cstdint>
#include <string>
#include <vector>

struct SpawnPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class SpawnPointSet {
public:
    // A file that cannot be opened leaves the set as it was, silently; a
    // file shorter than its count says is logged and leaves it as it was.
    bool Load(const std::string& path);

    uint32_t radius = 0;
    std::vector<SpawnPoint> points;
};
