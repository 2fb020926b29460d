#pragma once
// The end of the game as the end-to-end tests see it: the fairy's words in
// the shelf's final scene, the final screen and the credits; and the
// coloured buttons of her hints.
#include "DesktopSession.h"

namespace e2e {

// Bright letters in a rectangle of the window.
int BrightPixels(const Screenshot& s, int x0, int y0, int x1, int y1);

// The middle of a green (yes, OK) or red (no) button of a hint, found in
// a region of the window (a hint follows the fairy's head).
struct Found {
    int x = 0, y = 0, pixels = 0;
};
Found FindButton(const Screenshot& s, bool green, int x0, int x1, int y0, int y1);

// The OK of the fairy's words in the shelf's final scene: she stands at
// (300, 300) or (300, 350), her words to the right (her green stockings
// stay left of the region; a click beside the words would go on to the
// shelf).
Found FinalSceneOk(const Screenshot& s);

// The final screen: the sky high on the left, above the clouds, and a
// house's wall between its windows.
bool ShowsFinalScreen(const Screenshot& s);

// The credits: black round the edges, letters in the middle.
bool ShowsCreditsLetters(const Screenshot& s);

}  // namespace e2e
