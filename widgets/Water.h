#pragma once
// A rectangle of water: the water texture drawn three times additively,
// its offsets drifting with the phase of the widget's own mover.
#include <memory>
#include <string>

#include "engine/Controller.h"
#include "engine/Widget.h"

class TiXmlElement;
class Texture;

// Drifts the phase by 0.02 a second, wrapping at 1; never finishes. A part
// of its Water widget: the controller manager only holds a reference.
class WaterMover : public IController {
public:
    WaterMover();
    void Update(float dt) override;
    bool IsFinished() override;

    float phase = 0.0f;
};

class Water : public Widget {
public:
    static constexpr const char* kTexturePath = "textures\\Map\\water.jpg";

    Water(const std::string& name, const TiXmlElement* element);
    // Takes the mover out of the controller manager first.
    ~Water() override;

    void Draw() override;

    WaterMover mover;
    std::unique_ptr<Texture> texture;
};
