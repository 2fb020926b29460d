#pragma once
// The fairy as an object of the cut-scenes (the `Faerie` element of a scene's
// layer): she sits where the scene places her and plays her sitting
// animations.
#include <string>

#include "engine/LayeredAnimation.h"

class FaerieObject : public LayerObject {
public:
    FaerieObject(const std::string& name, const TiXmlElement& element);
    void Draw() override;
    void Do(const std::string& command) override;
    void Upload() override;
};

// Lets the cut-scenes make her from their `Faerie` elements.
void RegisterFaerieSceneObject();
