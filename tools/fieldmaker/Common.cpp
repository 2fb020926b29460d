/*
 * Turns numbers into text, converts and writes files, and computes noise that joins up at its
 * edges. The writing helpers report success as a bool, so callers can carry on and sum up
 * failures. The noise is layered: TileFractal adds octaves of TileNoise, which blends four hashed
 * corner values from Lattice with weights from Smooth. Nothing is remembered between calls.
 */
#include "tools/fieldmaker/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Encoding.h"
#include "tools/common/DataFile.h"

namespace fieldmaker {

std::string Num(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string Cp1251(const std::string& utf8) { return platform::Utf8ToCp1251(utf8); }

bool WriteText(const std::string& path, const std::string& text) { return datafile::Write(path, text); }

bool MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        std::fprintf(stderr, "fieldmaker: cannot make %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Save(const painter::Canvas& picture, const std::string& path)
{
    // The match is case-sensitive and needs a name before the dot: "a.jpg" becomes a JPEG, "a.JPG"
    // a PNG.
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    const bool ok = jpeg ? picture.WriteJpeg(path, 82) : picture.WritePng(path);
    if (!ok)
        std::fprintf(stderr, "fieldmaker: cannot write %s\n", path.c_str());
    return ok;
}

namespace {

float Lattice(int x, int y, int period, uint32_t seed)
{
    // The second remainder brings negatives into range: with period 8, -1 becomes 7, the same
    // lattice point as 7 and 15. This wrap is what makes the noise repeat.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float TileNoise(float x, float y, int period, uint32_t seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float TileFractal(float x, float y, int period, uint32_t seed, int octaves)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * TileNoise(x, y, period, seed + uint32_t(i) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        // Coordinates and period double together, so a finer octave still closes at the tile's
        // edge: with period 4, x = 4 becomes 8 in a period of 8.
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / weight;
}

painter::Rgba Tint(painter::Rgba c, float k)
{
    return painter::Rgba{std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
                         std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

}  // namespace fieldmaker
