/*
 * Cross-fades a button image and its caption from the current state to the front of a queue.
 * PushState adds target states, Update runs transition from 1 down to 0 and then makes the front
 * state current, and Draw blends the two by that same value. Without calls to Update the queue is
 * never consumed and the old image stays dominant.
 */
#include "widgets/ButtonFace.h"

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace {

// hasText is set even for an empty string; only the constructor and PushState without text leave
// it false.
FaceState MakeState(Texture* texture, const std::string& text, const std::string& font, int x, int y,
                    float scale, const Color& colour)
{
    FaceState s;
    s.texture = texture;
    s.text = text;
    s.font = font;
    s.textOffsetX = x;
    s.textOffsetY = y;
    s.textScale = scale;
    s.textColour = colour;
    s.hasText = true;
    return s;
}

}  // namespace

ButtonFace::ButtonFace(Texture* texture)
{
    current.texture = texture;
}

ButtonFace::ButtonFace(Texture* texture, const std::string& text, const std::string& font, int textOffsetX,
                       int textOffsetY, float textScale, const Color& textColour)
    : current(MakeState(texture, text, font, textOffsetX, textOffsetY, textScale, textColour))
{
}

void ButtonFace::PushState(Texture* texture)
{
    FaceState s;
    s.texture = texture;
    Push(s);
}

void ButtonFace::PushState(Texture* texture, const std::string& text, const std::string& font, int textOffsetX,
                           int textOffsetY, float textScale, const Color& textColour)
{
    Push(MakeState(texture, text, font, textOffsetX, textOffsetY, textScale, textColour));
}

// No image is in the queue twice. With B and C queued, pushing B leaves just B, while pushing C
// replaces C with its new caption and font. The value of transition is untouched, so a fade in
// progress runs on.
void ButtonFace::Push(const FaceState& state)
{
    // Only the image decides whether a state is already there.
    if (queue.empty() && state.texture == current.texture)
        return;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->texture == state.texture) {
            // Erasing invalidates the iterator, so the loop has to end here.
            queue.erase(it, queue.end());
            break;
        }
    }
    queue.push_back(state);
}

void ButtonFace::Update(float dt)
{
    if (queue.empty())
        return;
    // At speed 7 a fade lasts 1/7 of a second. With dt 0.05 each call takes off 0.35, so the third
    // one ends it; the overshoot is dropped and at most one state is finished per call.
    transition -= dt * speed;
    if (transition <= 0) {
        current = queue.front();
        queue.pop_front();
        transition = 1.0f;
    }
}

void ButtonFace::DrawState(const FaceState& state, int x, int y, int a)
{
    if (a <= 0)
        return;
    if (state.texture) {
        state.texture->Bind();
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(a)));
        renderDevice.DrawRect(x, y, state.texture->paddedWidth, state.texture->paddedHeight);
    }
    if (state.hasText && renderDevice.BindFont(state.font)) {
        Color c = state.textColour;
        // Multiplied as int, since the product would not fit in eight bits: a caption alpha of 200
        // at a = 51 gives 40.
        c.a = uint8_t(int(c.a) * a / 255);
        renderDevice.SetColor(c);
        renderDevice.DrawText(x + state.textOffsetX, y + state.textOffsetY, state.text, state.textScale, 2, true);
    }
}

void ButtonFace::Draw(int x, int y)
{
    const int a = alpha <= 0 ? 0 : alpha >= 1 ? 255 : int(255 * alpha);
    if (queue.empty()) {
        DrawState(current, x, y, a);
    } else {
        const FaceState& front = queue.front();
        // The image that dominates switches at the midpoint of the fade.
        if (transition >= 0.5f) {
            DrawState(current, x, y, a);
            DrawState(front, x, y, int(a * (1 - transition)));
        } else {
            DrawState(front, x, y, a);
            DrawState(current, x, y, int(a * transition));
        }
    }
    renderDevice.ResetColor();
}
