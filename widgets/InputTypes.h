#pragma once
// The input and plain widgets (sliders, texts, the edit box, panels, solid
// rectangles, water) and the small readers they share.
#include <memory>
#include <string>

class TiXmlElement;
class Texture;
class Widget;

// Registers Slider, Text, EditBox, Panel, SolidRect and Water by element name.
void RegisterInputTypes();

namespace inputs {

// A `position` element (x, y counted down from the top): position and
// relative position (x, 600 - y), the hit rectangle's corner there.
void ReadPosition(Widget& widget, const TiXmlElement* position);

// A log line naming the widget and what is wrong with its element.
void ReportBadElement(const Widget& widget, const std::string& what);

// A texture by name: "#id" from the resource manager (not owned), any other
// name a file loaded and uploaded into `owned`. A texture that cannot be
// found or read is reported against the widget and the attribute, and the
// answer is null: the widget goes on without it.
Texture* LoadTexture(const Widget& widget, const std::string& attribute, const std::string& name,
                     std::unique_ptr<Texture>& owned);

}  // namespace inputs
