#pragma once
// One letter of a card's text on the open book's right page. When a card
// wins a layer its text unscrambles a little: the letters that change place
// glow where they stand, hop over to their new places and glow again; the
// others slide into their slightly moved places.
#include <string>

#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class PageLetter {
public:
    enum State { kGlowing = 0, kFlying = 1, kLanded = 2, kDone = 3 };

    PageLetter(bool moved, char character, const Point& from, const Point& to, const std::string& fontName);

    // Back to the start: still at its start point, unlit.
    void Reset();
    void Update(float dt);

    int state = kGlowing;
    bool moved = false;
    std::string font;
    std::string letter;  // one character
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    int width = 0;   // of the letter in its font
    int height = 0;  // the font's line height
    SplinePath<float> xCurve, yCurve, angleCurve;
    float time = 0;
    float speed = 0;
    float x = 0, y = 0;
    float angle = 0;  // degrees
    float glow = 0;   // 0..1
};
