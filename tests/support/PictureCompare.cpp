/*
 * Stores screens as PNG pictures or as text lists of sampled colours, and judges a later screen
 * against either. Screens have row 0 at the bottom and PNG files have the top row first, so the
 * screen writer and reader turn the rows over while the plain ARGB writer keeps their order. Both
 * kinds of comparison rest on the largest difference in one colour channel, and both answer with a
 * message saying what failed.
 */
#include "PictureCompare.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GlTestWindow.h"

namespace test_support {

namespace {

constexpr int kW = kScreenWidth;
constexpr int kH = kScreenHeight;

}  // namespace

bool WriteScreenPng(const std::string& path, const std::vector<uint32_t>& screen)
{
    if (screen.size() != size_t(kW) * kH)
        return false;
    // ARGB words are B, G, R, A bytes.
    std::vector<uint32_t> rows(screen.size());
    // Screen row 0 lands in picture row 599. Alpha is forced to opaque because a screen read back
    // from the window carries zero there, which would make the picture transparent.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            rows[size_t(kH - 1 - y) * kW + size_t(x)] = screen[size_t(y) * kW + size_t(x)] | 0xFF000000u;
    return WriteArgbPng(path, kW, kH, rows);
}

bool WriteArgbPng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb)
{
    // ARGB words are B, G, R, A bytes.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_BGRA;
    // A row stride of 0 means tightly packed rows, so `argb` must hold w x h words; that isn't
    // checked here.
    return png_image_write_to_file(&image, path.c_str(), 0, argb.data(), 0, nullptr) != 0;
}

bool WritePlainPng(const std::string& path, int w, int h)
{
    return WriteArgbPng(path, w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0xFF3080C0u));
}

bool ReadScreenPng(const std::string& path, std::vector<uint32_t>& screen)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    if (image.width != unsigned(kW) || image.height != unsigned(kH)) {
        // A begun read holds libpng state that must be freed when it is given up here;
        // png_image_finish_read frees it itself, whether it succeeds or not.
        png_image_free(&image);
        return false;
    }
    // Set after the begin call, which fills in the file's own format; this one asks libpng to
    // convert to it.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> rows(size_t(kW) * kH);
    if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr))
        return false;
    // `screen` is first touched here, so a failed read leaves the caller's pixels as they were.
    screen.assign(size_t(kW) * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            screen[size_t(y) * kW + size_t(x)] = rows[size_t(kH - 1 - y) * kW + size_t(x)] & 0xFFFFFFu;
    return true;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    // Stops before the alpha byte. For 0x102030 and 0x142028 the differences are 8, 0 and 4, so
    // the answer is 8.
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

int CountDiffering(const std::vector<uint32_t>& screen, const std::vector<uint32_t>& reference, int tolerance)
{
    int differing = 0;
    const size_t n = std::min(screen.size(), reference.size());
    for (size_t i = 0; i < n; ++i)
        differing += ChannelDistance(screen[i], reference[i]) > tolerance;
    // Pixels that only one side has count as differing: sizes 10 and 8 with equal common pixels
    // give 2.
    return differing + int(std::max(screen.size(), reference.size()) - n);
}

::testing::AssertionResult MatchesReference(const std::vector<uint32_t>& screen, const std::string& referencePath,
                                            const std::string& actualPath)
{
    std::vector<uint32_t> reference;
    if (!ReadScreenPng(referencePath, reference))
        return ::testing::AssertionFailure() << "no reference picture " << referencePath;
    const int differing = CountDiffering(screen, reference, 6);
    // 480000 / 500 is 960: that many differing pixels still pass, 961 fail.
    if (differing > kW * kH / 500) {
        WriteScreenPng(actualPath, screen);
        return ::testing::AssertionFailure()
               << differing << " pixels differ from the reference; this screen is in " << actualPath;
    }
    return ::testing::AssertionSuccess();
}

bool UpdatingReference()
{
    const char* update = std::getenv("QV_UPDATE_REFERENCE");
    // The null test comes first, since a std::string can't be built from a null pointer.
    return update && std::string(update) == "1";
}

bool WritePointReference(const std::vector<uint32_t>& screen, const std::string& path, int grid,
                         const std::string& comment)
{
    // A grid of 0 would keep the loops below from ever advancing.
    if (screen.size() != size_t(kW) * kH || grid <= 0)
        return false;
    std::ofstream out(path);
    out << "# x y rrggbb: " << comment << ", every " << grid << " pixels\n";
    // With a grid of 40, x runs from 20 to 780 and y from 20 to 580: 20 x 15, so 300 points.
    for (int y = grid / 2; y < kH; y += grid)
        for (int x = grid / 2; x < kW; x += grid) {
            char line[32];
            std::snprintf(line, sizeof line, "%d %d %06x\n", x, y, unsigned(screen[size_t(y) * kW + size_t(x)]));
            out << line;
        }
    return bool(out);
}

::testing::AssertionResult MatchesPointReference(const std::vector<uint32_t>& screen, const std::string& path,
                                                 int tolerance, int allowedFar)
{
    std::ifstream in(path);
    if (!in)
        return ::testing::AssertionFailure() << "no reference " << path << " (QV_UPDATE_REFERENCE=1 writes it)";
    if (screen.size() != size_t(kW) * kH)
        return ::testing::AssertionFailure() << "no screen";
    std::string line;
    int points = 0;
    std::vector<std::string> far;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int x = 0, y = 0;
        unsigned rgb = 0;
        // The coordinates are read as decimal, and only the colour after std::hex as hexadecimal;
        // the stream is new for each line, so the setting doesn't carry over.
        fields >> x >> y >> std::hex >> rgb;
        if (!fields || x < 0 || x >= kW || y < 0 || y >= kH)
            return ::testing::AssertionFailure() << "bad line in " << path << ": " << line;
        ++points;
        if (ChannelDistance(screen[size_t(y) * kW + size_t(x)], rgb) > tolerance)
            far.push_back(line);
    }
    // Without this, a file holding nothing but comments would match every screen.
    if (points == 0)
        return ::testing::AssertionFailure() << "no points in " << path;
    if (int(far.size()) > allowedFar)
        return ::testing::AssertionFailure() << far.size() << " of " << points << " points differ from " << path
                                             << "; first: " << far[0];
    return ::testing::AssertionSuccess();
}

}  // namespace test_support
