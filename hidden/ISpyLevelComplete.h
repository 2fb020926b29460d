#pragma once
// The end of a hidden-object level: the level's key fades in, small and
// turned; the player clicks it; it flies, swinging and growing, to the
// centre of the screen while a black veil darkens everything behind it;
// there it glows and the fairy shows a closing hint. When that hint closes
// the fairy leaves and "FinishISpyLevelComplete" is posted. It lives on a
// layer of its own with the veil, the widget "BlackScreen".
#include <memory>
#include <string>

#include "engine/Widget.h"
#include "foundation/SplinePath.h"
#include "hidden/ISpyAttachedEffect.h"

class Texture;
class TiXmlElement;

class ISpyLevelComplete : public Widget {
public:
    enum State { kIdle = 0, kAppearing = 1, kWaiting = 2, kFlying = 3, kArrived = 4 };

    ISpyLevelComplete(const std::string& name, const TiXmlElement* element);
    ~ISpyLevelComplete() override;

    // Clicks count only on the key while it waits; every press is taken.
    bool MouseDown(const Point& p) override;
    void MouseDoubleClick(const Point& p) override {}
    void MouseUp(const Point& p) override {}
    void MouseMove(const Point& p) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // Starts the sequence with level n's key (0..3; others are refused).
    void ShowKey(int n);

    int state = kIdle;
    int levelIndex = -1;
    std::unique_ptr<Texture> keyTexture;
    std::unique_ptr<Texture> auraTexture;
    float glow = 0.0f;
    int keyLeft = 0, keyBottom = 0;
    int keyCentreX = 0, keyCentreY = 0;
    float angle = 0.0f;
    float scaleX = 0.0f, scaleY = 0.0f;
    float appear = 0.0f;
    Widget* blackScreen = nullptr;
    ISpyAttachedEffect appearEffect, moveEffect, glowEffect;
    SplinePath<float> xPath, yPath, anglePath, scaleXPath, scaleYPath;
    float time = 0.0f;
    float helpTimer = 0.0f;
    bool finishPending = false;  // "FinishISpyLevelComplete" waits for its layer

private:
    void PostFinish();
    void SetVeil(int alpha);
    // The key's size halves, as its corner and centre are kept apart.
    int HalfWidth() const;
    int HalfHeight() const;
};
