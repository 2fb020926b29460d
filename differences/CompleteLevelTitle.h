#pragma once
// The title that plays when a card is done: the letters of a text fly in
// from random places, gather into the line centred on the screen, tremble
// there and fly apart again. Built once; each completion only restarts it
// with new delays, so the letters fly the same ways every time.
#include <string>
#include <vector>

#include "foundation/SplinePath.h"

class CompleteLevelTitle {
public:
    struct Letter {
        SplinePath<float> pathX, pathY;  // the bottom-left corner
        SplinePath<float> pathScale;     // about the letter's centre
        SplinePath<float> pathAngle;     // degrees about the centre
        SplinePath<float> pathAlpha;
        float width = 0;
        float height = 0;
        std::string glyph;
        float t = 0;  // the letter's own time, 0..1; waits while negative
    };

    // Centred on (400, 300) in the program's completion font.
    CompleteLevelTitle();
    // The text of that id in letters of the font, centred on (x, y).
    void Start(const std::string& textId, int x, int y);
    // Done no more; every letter waits 0.001 to 0.1 s again.
    void Restart();
    void Update(float dt);
    void Draw();

    std::string text;
    int centreX = 400;
    int centreY = 300;
    std::string fontName;
    bool done = false;
    std::vector<Letter> letters;
};
