#pragma once
// The animated face of a push button: one image with an optional caption,
// cross-fading to every new image it is given. Buttons owned by other
// widgets and the layer-file Button draw through it.
#include <deque>
#include <string>

#include "foundation/Values.h"

class Texture;

struct FaceState {
    Texture* texture = nullptr;  // the resource manager's
    int textOffsetX = 0;         // caption centre from the point the face is drawn at
    int textOffsetY = 0;
    std::string text;
    std::string font;
    float textScale = 1.0f;
    Color textColour;
    bool hasText = false;
};

class ButtonFace {
public:
    explicit ButtonFace(Texture* texture);
    ButtonFace(Texture* texture, const std::string& text, const std::string& font, int textOffsetX,
               int textOffsetY, float textScale, const Color& textColour);

    // Fades towards the given image. Asking for the image already shown
    // while nothing is queued does nothing; asking for one already queued
    // drops it and everything after it first, so quick back-and-forth
    // mouse moves never build up a long queue.
    void PushState(Texture* texture);
    void PushState(Texture* texture, const std::string& text, const std::string& font, int textOffsetX,
                   int textOffsetY, float textScale, const Color& textColour);
    void Update(float dt);
    // Lower-left corner of the image at (x, y) in the current transform.
    void Draw(int x, int y);

    const FaceState& Current() const { return current; }
    const std::deque<FaceState>& Queue() const { return queue; }
    float Transition() const { return transition; }

    float alpha = 1.0f;
    float speed = 7.0f;

private:
    void Push(const FaceState& state);
    void DrawState(const FaceState& state, int x, int y, int a);

    FaceState current;
    float transition = 1.0f;
    std::deque<FaceState> queue;
};
