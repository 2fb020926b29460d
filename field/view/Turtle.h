#pragma once
// A shape swimming below the surface: it rises, swims a random loop of 10
// to 14 points around its rectangle's lower-left corner, sinks, and after
// a pause of a few seconds swims a new loop.
#include <string>

#include "field/view/Ryushka.h"
#include "foundation/SplinePath.h"

class Turtle : public Ryushka {
public:
    Turtle() { timeScale = 0.014f; }
    void Update(float dt) override;
    void Draw() override;
    void SetPosition(const Point& corner) override;
    Rect GetRect() const override { return rect; }
    void Save(TiXmlElement& parent) const override;
    void Read(RyushkaReader& reader);
    void NewPath();

    SplinePath<float> pathX, pathY, depth;
    std::string textureName;
    Texture* texture = nullptr;
    Rect rect;
    // Degrees; kept where the path runs straight up or down for a moment.
    float heading = 0;
};
