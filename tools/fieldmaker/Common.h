#pragma once
// Helpers shared by the field maker's parts: the fixed random generator,
// number and text formatting, file output and tileable noise.
#include <cstdint>
#include <string>

#include "tools/common/Canvas.h"

namespace fieldmaker {

// The game's own kind of generator (15-bit results), so that every run
// makes the same files.
class Random {
public:
    // The first few results of a small seed hardly differ: they are skipped.
    explicit Random(uint32_t seed) : state_(seed)
    {
        for (int i = 0; i < 4; ++i)
            Next();
    }
    int Next()  // 0..32767
    {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }
    float Unit() { return float(Next()) / 32767.0f; }               // 0..1
    float Range(float lo, float hi) { return lo + Unit() * (hi - lo); }
    int Below(int n) { return n > 0 ? Next() % n : 0; }             // 0..n-1

private:
    uint32_t state_;
};

std::string Num(double v);
// Windows-1251 bytes of a UTF-8 text (the game's data files use that code page).
std::string Cp1251(const std::string& utf8);
// Writes the bytes; false (with a line on stderr) on failure.
bool WriteText(const std::string& path, const std::string& text);
bool MakeFolder(const std::string& path);
// A picture as PNG (with alpha) or JPEG (names ending in ".jpg"), reported on failure.
bool Save(const painter::Canvas& picture, const std::string& path);

// Smooth value noise that repeats every `period` units in x and y
// (period a whole number); 0..1.
float TileNoise(float x, float y, int period, uint32_t seed);
// Several octaves of it, still repeating every `period`.
float TileFractal(float x, float y, int period, uint32_t seed, int octaves);

painter::Rgba Tint(painter::Rgba c, float k);  // scales r, g, b by k

}  // namespace fieldmaker
