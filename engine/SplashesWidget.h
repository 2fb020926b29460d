#pragma once
// The splash screens before the game loads: up to two distribution
// pictures, each faded in from black, shown for a few seconds (or until a
// click) and faded out, then the load-screen picture fading in, which ends
// the application's splash loop.
#include <memory>
#include <string>
#include <vector>

#include "engine/Widget.h"

class Texture;

// The distribution's splash pictures that exist, in the order they are shown.
std::vector<std::string> SplashPictureFiles();

class SplashesWidget : public Widget {
public:
    static constexpr int kLoadPicture = 100;  // fading the load picture in
    static constexpr int kDone = 101;

    SplashesWidget(const std::string& name, const TiXmlElement* element);
    ~SplashesWidget() override;

    // Skips the picture that stands; the press is always taken.
    bool MouseDown(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    float timer = 0;
    std::unique_ptr<Texture> splash[3];
    int state = 0;
    bool fading = true;
    bool fadeOut = false;
    bool fadeIn = true;
    float phase = 0;

private:
    void BeginFadeOut();
    // The veil's alpha this frame (0 without a fade).
    int VeilAlpha() const;
    void DrawVeil();
};
