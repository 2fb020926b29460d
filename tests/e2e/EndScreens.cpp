/*
 * Judges screenshots by colour alone, with fixed thresholds on single points or on pixel counts
 * over half-open rectangles.
 */
#include "EndScreens.h"

#include "GameSession.h"

namespace e2e {

int BrightPixels(const Screenshot& s, int x0, int y0, int x1, int y1)
{
    int bright = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = s.At(x, y);
            bright += Red(c) > 190 && Green(c) > 190 && Blue(c) > 190;
        }
    return bright;
}

Found FindButton(const Screenshot& s, bool green, int x0, int x1, int y0, int y1)
{
    Found f;
    long sx = 0, sy = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = s.At(x, y);
            // The chosen channel must lead both others, which leaves out white and grey: (100,
            // 170, 120) counts as green, since 170 exceeds both 100 + 60 and 120 + 40.
            const bool hit = green ? Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 40
                                   : Red(c) > Green(c) + 60 && Red(c) > Blue(c) + 40;
            if (hit) {
                ++f.pixels;
                sx += x;
                sy += y;
            }
        }
    // With no hit the division is skipped and the position stays (0, 0), so pixels tells whether
    // it means anything.
    if (f.pixels > 0) {
        f.x = int(sx / f.pixels);
        f.y = int(sy / f.pixels);
    }
    return f;
}

// Both x bounds come before the y bounds here, unlike in BrightPixels.
Found FinalSceneOk(const Screenshot& s) { return FindButton(s, true, 420, 760, 120, 320); }

bool ShowsFinalScreen(const Screenshot& s)
{
    const uint32_t sky = s.At(100, 60), wall = s.At(150, 450);
    return Blue(sky) > Red(sky) + 60 && Red(wall) > Green(wall) + 30 && Green(wall) > Blue(wall) + 20;
}

bool ShowsCreditsLetters(const Screenshot& s)
{
    // A bright scene could pass the letter count alone, so both top corners must be nearly black
    // first.
    for (int x : {20, 780})
        if (Red(s.At(x, 20)) + Green(s.At(x, 20)) + Blue(s.At(x, 20)) > 60)
            return false;
    return BrightPixels(s, 150, 240, 650, 340) > 300;
}

}  // namespace e2e
