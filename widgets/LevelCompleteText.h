#pragma once
// The caption played when a level is won: the letters of the global string
// "LevelCompleteText" pop up around the screen centre, then, from both ends
// towards the middle, each turns, shrinks away and leaves a pulsing glow
// dot. The owner builds it once and calls Start, Update and Draw until
// IsFinished answers true.
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "foundation/SplinePath.h"

class Texture;

class LevelCompleteText {
public:
    struct Letter {
        float xOffset = 0;  // from the text's centre, in the font
        float yOffset = 0;
        float appear = 0;  // negative: waiting to turn
        float move = 0;    // negative: waiting to shrink
        bool moving = false;
        float moveTime = 0;
        float clock = 0;  // seconds since Start
        std::string letter;
        int width = 0;
        int lineHeight = 0;
        bool first = false;  // binds the font before drawing
        std::string font;
    };

    LevelCompleteText();
    ~LevelCompleteText();
    LevelCompleteText(const LevelCompleteText&) = delete;
    LevelCompleteText& operator=(const LevelCompleteText&) = delete;

    // Every letter back at its beginning.
    void Start();
    void Update(float dt);
    // Also decides whether every letter is done.
    void Draw();
    bool IsFinished() const { return finished; }

    std::string text;
    int centreX = 400;
    int centreY = 300;
    SplinePath<float> turnCurve;    // degrees by appear value
    SplinePath<float> shrinkCurve;  // scale by move time
    std::vector<Letter> letters;
    bool finished = false;
    float runningTime = 0;  // drives the dots' pulse; Start keeps it
    std::unique_ptr<Texture> particle;
    EffectList effects;

private:
    float PopScale(const Letter& l) const;
    float TurnAngle(const Letter& l) const;
    float Shrink(const Letter& l) const;
};
