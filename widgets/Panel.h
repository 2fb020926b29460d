#pragma once
// Plain pictures on a layer: a textured Panel that can be dragged about
// the screen unless frozen, its mouse area narrowed by a grey mask and by
// its texture's transparent pixels; and SolidRect, one colour over a
// rectangle.
#include <memory>
#include <string>

#include "engine/Widget.h"

class TiXmlElement;
class Texture;

class Panel : public Widget {
public:
    Panel(const std::string& name, const TiXmlElement* element);
    ~Panel() override;

    void MouseDoubleClick(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // The widget's hit test, and the texture not transparent at the point.
    bool HitTest(const Point& point) const override;

    Texture* texture = nullptr;

private:
    void ReadTexture(const TiXmlElement* element);
    void ReadInputMask(const TiXmlElement* element);

    std::unique_ptr<Texture> ownedTexture_;  // one loaded from a file path
};

class SolidRect : public Widget {
public:
    SolidRect(const std::string& name, const TiXmlElement* element);
    void Draw() override;
};

namespace inputs {
// `color` and `rectangle` children of a SolidRect or Water element; the
// rectangle is in screen coordinates as written, the relative position stays.
void ReadColorAndRectangle(Widget& widget, const TiXmlElement* element);
}  // namespace inputs
