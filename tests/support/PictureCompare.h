#pragma once
// Screens read back from a test window (800 x 600 ARGB words, row 0 at the
// bottom) against reference pictures stored as PNG (top row first).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

inline int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }
// The pixel at (x, y) of the screen, y up.
inline uint32_t PixelAt(const std::vector<uint32_t>& screen, int x, int y)
{
    return screen[size_t(y) * 800 + size_t(x)];
}

bool WriteScreenPng(const std::string& path, const std::vector<uint32_t>& screen);
// A w x h picture of one opaque colour, as a PNG file (made at run time by
// tests that need large pictures without checking them in).
bool WritePlainPng(const std::string& path, int w, int h);
// ARGB words, row 0 at the top, as PNG stores them.
bool WriteArgbPng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb);
// False when the file is missing, unreadable or not 800 x 600.
bool ReadScreenPng(const std::string& path, std::vector<uint32_t>& screen);

// Channel distance of two RGB words: the largest of the three.
int ChannelDistance(uint32_t a, uint32_t b);

// Pixels whose channel distance is above `tolerance`.
int CountDiffering(const std::vector<uint32_t>& screen, const std::vector<uint32_t>& reference, int tolerance);

// Whether QV_UPDATE_REFERENCE=1 asks for the reference to be written anew.
bool UpdatingReference();

// Whether the screen matches the reference picture: no more than one pixel
// in 500 further than 6 from it in any channel (Mesa may round a colour or
// an edge differently from one version to the next). On a mismatch the
// screen is written to `actualPath` for a look.
::testing::AssertionResult MatchesReference(const std::vector<uint32_t>& screen, const std::string& referencePath,
                                            const std::string& actualPath);

// References of colours at a grid of points (a file of "x y rrggbb" lines
// after "#" comments), for screens whose pixels Mesa rounds a little
// differently from one version to the next. Writes every `grid` pixels,
// starting half a step in; answers whether the file was written.
bool WritePointReference(const std::vector<uint32_t>& screen, const std::string& path, int grid,
                         const std::string& comment);
// Whether no more than `allowedFar` points of the reference are further
// than `tolerance` from the screen in any channel.
::testing::AssertionResult MatchesPointReference(const std::vector<uint32_t>& screen, const std::string& path,
                                                 int tolerance, int allowedFar);

}  // namespace test_support
