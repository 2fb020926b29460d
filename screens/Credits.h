#pragma once
// The credits: labels (a text, a picture or both) shown in turn for a set
// time each, for as long as the screen is up. Four hundred invisible lights
// wander over a black screen; when a label comes up every character of its
// text takes the next light, flies from it through a random point into its
// place in the line, grows out of a shrinking glow, flashes once, and at the
// end of the label flies back to become a light again. Ten flames drift
// over it all. A click fades the screen out; then "Exit" is put on every
// update until the scripts remove the layer.
//
//     <Credits name="Credits">
//       <Label time="6" text="CreditsGame"/>
//       <Label time="5" text="CreditsArt" image="#CreditsPicture1" x="400" y="420"/>
//       ...
//     </Credits>
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "engine/Widget.h"
#include "foundation/SplinePath.h"
#include "screens/CreditsFlamePath.h"

class FormattedText;
class Texture;
class TiXmlElement;

struct CreditsLabel {
    Texture* image = nullptr;
    FormattedText* text = nullptr;
    float time = 0;
    int x = 0, y = 0;  // the image's centre
};

struct CreditsLightParticle {
    SplinePath<float> xCurve, yCurve, zCurve;  // the wandering loop
    float sizeFactor = 0;
    float pathPosition = 0, pathSpeed = 0;
    float blinkPhase = 0, blinkSpeed = 0;
    float x = 0, y = 0;
    float size = 0;
    Color colour;  // alpha: the blink's brightness
    bool hasLetter = false;
    std::string letter;
    std::string letterFont;
    SplinePath<float> letterXCurve, letterYCurve;
    float letterX = 0, letterY = 0;  // the letter's lower-left point
    float halfWidth = 0, halfHeight = 0;
    float flightProgress = 0;
    float flightSpeed = 0;  // 0 before the flight, negative flying back
    float flashProgress = 0, flashSpeed = 0;
};

class Credits : public Widget {
public:
    static constexpr int kLightCount = 400;
    static constexpr int kFlameCount = 10;
    static const FlameDrift kFlameDrift;

    Credits(const std::string& name, const TiXmlElement* element);
    ~Credits() override;

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    float labelTimer = 0;
    std::vector<CreditsLabel> labels;
    int labelIndex = 0;
    int nextLight = 0;
    std::vector<CreditsLightParticle> lights;
    Texture* lightTexture = nullptr;
    float alpha = 0;
    bool fadingIn = true;
    EffectList flameEffects;
    std::vector<CreditsFlamePath> flames;

private:
    void ReadLabels(const TiXmlElement* element);
    void BuildLights();
    void LayoutLabel();
    void UpdateLight(CreditsLightParticle& light, float dt, float labelTime);
    void DrawLetter(const CreditsLightParticle& light) const;

    // Label pictures read from files (not from the resource tables).
    std::vector<std::unique_ptr<Texture>> ownedImages_;
};
