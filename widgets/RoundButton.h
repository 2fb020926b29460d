#pragma once
// A round push button built from several pictures: a ball (core image,
// optionally turned, an optional second core filled from below by a
// script-set factor, particle effects), a caption picture with its shadow,
// two overlays that cross-fade while it is pressed, and an optional board
// behind it. The mouse area is the circle inscribed in the core image.
// Hovering makes the caption glow and breathe; a press sinks ball and
// caption by the press offset, posts "down", and its release "press".
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"

class EffectList;
struct EffectRecord;
class Texture;
class TiXmlElement;

class RoundButton : public Widget {
public:
    // A picture cut from the bottom-left of a padded texture.
    struct Sprite {
        Texture* texture = nullptr;
        float width = 0, height = 0;
        float u = 0, v = 0;  // the picture's share of the padded texture
    };

    RoundButton(const std::string& name, const TiXmlElement* element);
    ~RoundButton() override;

    bool MouseDown(const Point& p) override;
    void MouseDoubleClick(const Point& p) override;
    void MouseUp(const Point& p) override;
    void MouseMove(const Point& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    bool Inside(const Point& p) const;

    Sprite core, core2, textSprite, shadowText, normalOverlay, pressedOverlay, board;
    int boardX = 0, boardY = 0;
    int radius = 0;
    Point centre;
    bool active = true;
    Point textOffset;
    Point pressOffset;
    float angle = 0;
    float fillFactor = 0;
    float pressPhase = 0;
    bool pressAnimation = false;
    float pressShiftX = 0, pressShiftY = 0;
    int pressOpacity = 0;
    float glow = 0;
    float glowPhase = 0;

    EffectList& Effects() { return *ballEffects_; }

private:
    Sprite LoadSprite(const std::string& attribute, const std::string& value, bool smooth);
    void DrawSprite(const Sprite& s, float x, float y, float fill = 1.0f);
    void BallTransform();

    std::unique_ptr<EffectList> ballEffects_;
    EffectRecord* magic_ = nullptr;
    EffectRecord* activeMagic_ = nullptr;
    std::vector<std::unique_ptr<Texture>> ownedTextures_;
};
