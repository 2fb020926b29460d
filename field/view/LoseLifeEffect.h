#pragma once
// The words shown when a level is lost: the letters of the formatted text
// "LoseLifeText" fly in from random places to the middle of the screen,
// growing and turning a little; a few seconds later they drop off the
// bottom one after another while the whole text slowly grows.
#include <vector>

#include "field/view/FlyingLetter.h"

class FormattedText;

struct LoseLifeLetter : FlyingLetter {
    float fallStart = 0;  // the fall clock at which the letter starts to fall
    float fallSpeed = 0;  // px per second
    float fallAcceleration = 0;
    float fallOffset = 0;  // 0 down to -700
};

class LoseLifeEffect {
public:
    // Takes "LoseLifeText" from the GUI's texts and lays it out.
    LoseLifeEffect();
    // The letters laid out anew, the fall clock back at 0.
    void Start();
    void Update(float dt);
    void Draw();

    const FormattedText* text = nullptr;  // not owned; null when the text is missing
    int centreX = 400, centreY = 300;
    std::vector<LoseLifeLetter> letters;
    float fallClock = 0;
};
