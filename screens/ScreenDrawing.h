#pragma once
// Drawing and lookup helpers shared by the information screens: pictures at
// their padded size, a world transform kept for a scope, the widgets of
// other layers found by name and the effects of effect lists held weakly.
#include <string>

#include "engine/ScriptHandles.h"

struct EffectRecord;
class ParticleEffect;
class Texture;
class Widget;

namespace screens {

// The texture at its padded size with its lower-left corner at (x, y), in
// the current colour; nothing for a missing texture.
void DrawPicture(Texture* texture, float x, float y);

// The world transform pushed for the scope of the object.
class PushedTransform {
public:
    PushedTransform();
    ~PushedTransform();
    PushedTransform(const PushedTransform&) = delete;
    PushedTransform& operator=(const PushedTransform&) = delete;
};

// Multiplies the world transform by a scaling by s about (x, y).
void ScaleAbout(float x, float y, float s);

// The widget of that layer, or null.
Widget* FindWidget(const std::string& layerName, const std::string& widgetName);

// The running effect of a record that an effect list attached, or null
// once the effect observer has freed it.
ParticleEffect* LiveEffect(const ScriptRef<EffectRecord>& record);

}  // namespace screens
