#pragma once
// The final screen: a sky with drifting clouds and a sun, a town in front,
// the fairy seated in the lower left corner, five flames drifting over a
// black panel on the right in which the epilogue rises, all inside a
// picture frame. A click or a key puts "Continue" for the scripts.
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "engine/Widget.h"
#include "screens/CreditsFlamePath.h"

class FormattedText;
class Texture;
class TiXmlElement;

struct FinalScreenCloud {
    float x = 0, y = 0;
    Texture* texture = nullptr;
    float speed = 0;  // pixels per second
};

class FinalScreen : public Widget {
public:
    static constexpr int kFlameCount = 5;
    static constexpr int kCloudCount = 6;
    // Clouds behind the black panel start again left of the screen.
    static constexpr float kCloudWrapX = 515;
    // The epilogue takes two minutes to rise through the panel.
    static constexpr float kEpilogueSeconds = 120;
    static const FlameDrift kFlameDrift;

    FinalScreen(const std::string& name, const TiXmlElement* element);
    ~FinalScreen() override;

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override {}
    void MouseUp(const Point& point) override {}
    void MouseMove(const Point& point) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // How high the epilogue stands at the scroll (0..1).
    float EpilogueY() const;

    std::vector<CreditsFlamePath> flames;
    EffectList flameEffects;
    std::vector<FinalScreenCloud> clouds;
    Texture* sky = nullptr;
    Texture* cloud1 = nullptr;
    Texture* cloud2 = nullptr;
    Texture* town = nullptr;
    Texture* frame = nullptr;
    EffectList sunEffects;
    float seatTimer = 0;
    FormattedText* epilogue = nullptr;
    float epilogueScroll = 0;
    float clock = 0;

private:
    void NextSeatedMove();
};
