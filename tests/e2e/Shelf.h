#pragma once
// The book shelf as the end-to-end tests see it: the shelf itself, an open
// book, and the controls a player clicks there.
#include "DesktopSession.h"
#include "GameSession.h"

namespace e2e {

// The earth book's green cover at screen (150, 480) (y up), out of the dark
// (not the sky of a card's picture on an open page).
inline bool ShowsShelf(const Screenshot& s)
{
    const uint32_t c = s.At(150, 600 - 480);
    return Green(c) > Red(c) + 20 && Green(c) > Blue(c) + 20 && Green(c) > 60;
}

// Cream, not the lilac white of the menu's zoom.
inline bool Paper(uint32_t c) { return Red(c) > 200 && Green(c) > 180 && Red(c) > Blue(c) + 30; }

// The open book's right page at screen (720, 300), whatever tip stands over
// the left one.
inline bool ShowsRightPage(const Screenshot& s) { return Paper(s.At(720, 300)); }

// The open book: paper on both pages, at screen (100, 300) beside the
// card's picture and (720, 300), where neither the text nor a tip box near
// the Continue button lies.
inline bool ShowsOpenBook(const Screenshot& s) { return Paper(s.At(100, 300)) && ShowsRightPage(s); }

// The shelf with no book open.
inline bool ShowsClosedShelf(const Screenshot& s) { return ShowsShelf(s) && !ShowsOpenBook(s); }

// The title and text of the open book's right page, as window pixels (the
// current card's bookmark and the buttons' glow never rest).
constexpr Area kPageTextArea = {430, 100, 745, 230};

// Window pixels (y down) of the open book's Continue and the shelf's start.
constexpr int kBookContinueX = 696, kBookContinueY = 600 - 86;
constexpr int kShelfStartX = 400, kShelfStartY = 600 - 300;
// The shelf's start button, where its caption glows under the pointer.
constexpr Area kShelfStartArea = {355, 255, 445, 345};

}  // namespace e2e
