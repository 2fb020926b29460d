#pragma once
// The presentation as the end-to-end tests see it: the fairy on the main
// menu that opens it, her question with its yes and no buttons, and the
// white veil between two steps of the tour.
#include "DesktopSession.h"
#include "EndScreens.h"
#include "GameSession.h"

namespace e2e {

// The fairy on the main menu, whose click opens the presentation (window
// pixels, y from the top).
constexpr int kMenuFairyX = 268, kMenuFairyY = 546;

// The night backdrop of the information screens in the bottom corners.
inline bool InfoBackdrop(const Screenshot& s)
{
    for (int x : {20, 780}) {
        const uint32_t c = s.At(x, 580);
        if (!(Blue(c) > Red(c) + 20 && Blue(c) > 40 && Red(c) < 60))
            return false;
    }
    return true;
}

// The presentation's question: its yes and no buttons beside the fairy's
// head, on the backdrop (the menu's plant and curtains have the buttons'
// colours there too).
inline Found Yes(const Screenshot& s) { return FindButton(s, true, 360, 500, 200, 330); }
inline Found No(const Screenshot& s) { return FindButton(s, false, 500, 660, 200, 330); }
inline bool ShowsQuestion(const Screenshot& s)
{
    return InfoBackdrop(s) && Yes(s).pixels > 300 && No(s).pixels > 300;
}

// The white veil between two steps of the tour.
inline bool ShowsVeil(const Screenshot& s)
{
    const uint32_t c = s.At(400, 300);
    return Red(c) > 235 && Green(c) > 235 && Blue(c) > 235;
}

}  // namespace e2e
