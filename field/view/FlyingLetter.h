#pragma once
// Single letters that fly to their places in a text: the end-of-level
// labels and the lose-life words are made of them. A letter waits while its
// progress is below 0 (1.5 times faster), flies along its splines from 0 to
// 1 and grows to full size meanwhile; from -0.8 on it may already show at up
// to 0.3 of its size.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "foundation/SplinePath.h"

class FormattedText;
class Texture;

struct FlyingLetter {
    SplinePath<float> flightX, flightY;  // from the end of the drift to the place
    SplinePath<float> turn;              // degrees during the flight
    SplinePath<float> driftX, driftY;    // the dot's drift from its birth point
    float currentX = 0, currentY = 0;    // where the dot was last drawn
    float glowAlpha = 0;
    std::string letter;
    float progress = 0;
    float speed = 1;
    float size = 0;  // scale and alpha, 0..1
    float growth = 1;
    bool arrived = false;
    bool firstOfLine = false;  // binds its line's font before it is drawn
    std::string font;
    int width = 0, height = 0;

    // The flight and size steps of one update.
    void Advance(float dt);
};

// One letter's place in a laid-out text.
struct LetterPlace {
    int line = 0;       // its line
    int index = 0;      // letters laid out before it (blanks make none)
    int characters = 0; // characters of the whole text, blanks counted
    float x = 0, y = 0; // its place: bottom-left of the glyph
    std::string letter, font;
    int width = 0, height = 0;
    bool firstOfLine = false;
};

// Lays the lines of `text` out letter by letter: the first line centred on
// centreX, every other line right-aligned at rightX; the first line stands
// at topY and each line falls by its height. Blanks make no letter but count
// in the widths.
void LayOutLetters(const FormattedText& text, int centreX, int rightX, int topY,
                   const std::function<void(const LetterPlace&)>& add);

// A curve through the keys with open tangents.
void BuildOpenCurve(SplinePath<float>& curve, std::initializer_list<float> keys);

// A byte alpha from 0..1: 0 at or below 0, 255 at or above 1, else truncated.
int AlphaByte(float a);

// The glow dots' flicker of letter k at time t, 0..1.
float LetterFlicker(int k, float t);

// Draws one glyph of the current font at the origin of the current transform.
void DrawLetterGlyph(const std::string& letter);

// Draws a letter of the current font and colour at (x, y), scaled by
// `size` and turned by `degrees` about the point (width / 2, pivotY) of its box.
void DrawTurnedLetter(const std::string& letter, float x, float y, int width, int height, float pivotY, float size,
                      float degrees);

// The soft glow dot behind flying and leaving letters, uploaded; `owner`
// names who misses it in the log when it cannot be read.
std::unique_ptr<Texture> LoadLetterDot(const std::string& owner);
