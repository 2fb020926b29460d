#pragma once
// The editor's small sliders that turn and scale the selected decoration: a
// 1-pixel bar with a thumb, dragged along the bar.
#include <cstdint>

#include "foundation/Values.h"

class MiniSlider {
public:
    MiniSlider(bool vertical, int x, int y, int length, int thumbWidth, int thumbLength);

    float GetRatio() const { return length > 0 ? float(value) / float(length) : 0.0f; }
    // A press inside the bar's hit area starts a drag; answers whether it did.
    bool MouseDown(const Point& point);
    void MouseMove(const Point& point);
    void MouseUp() { dragging = 0; }
    void Draw();

    bool vertical;
    int x, y;
    int length;
    int thumbLength;  // along the bar
    int thumbWidth;   // across it
    int value = 0;
    uint8_t dragging = 0;

private:
    void SetFromPoint(const Point& point);
};

// The decoration's angle for a rotation ratio: whole degrees, pulled to a
// multiple of 45 within 5 degrees of it.
int DecorationAngle(float ratio);
// The decoration's scale for a scale ratio: 0.25, 0.5, then 1 to 8.
float DecorationScale(float ratio);

// The editor's two sliders: rotation (vertical) and scale (horizontal).
extern MiniSlider rotationSlider, scaleSlider;
