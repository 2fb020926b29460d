#pragma once
// Frame animations: the cells of one atlas texture shown one after another
// at a fixed rate, forwards or backwards, once, looped or ping-pong. The
// resource manager builds them from `Animations` elements of resource files;
// screens look one up by id, advance it every frame and draw its cell.
#include <cstdint>
#include <memory>

#include "foundation/Values.h"

class Texture;
class TiXmlElement;

class FrameAnimation {
public:
    enum Flags : uint32_t { kBackward = 1, kPingPong = 2, kLoop = 4 };

    FrameAnimation() = default;
    ~FrameAnimation();
    FrameAnimation(const FrameAnimation&) = delete;
    FrameAnimation& operator=(const FrameAnimation&) = delete;

    // The atlas; owned means it was made from a file path for this animation
    // alone (one of the resource tables belongs to the resource manager).
    void SetTexture(Texture* atlas, bool owned);
    Texture* GetTexture() const { return texture_; }

    // Binds the atlas; call before Draw.
    void Bind();
    // The current cell as a frame width x frame height quad with its
    // bottom-left corner at the point, in the render device's colour.
    void Draw(const Point& point);
    // Advances by dt seconds. The first call after creation only starts the
    // clock.
    void Update(float dt);
    // Shows cell n; n above last wraps to first, below first to last.
    void SetFrame(int n);
    // Texture coordinates from the frame size and the atlas (after the
    // frame size or the atlas changed).
    void ComputeSteps();

    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    uint32_t count = 0;
    int32_t current = 0;
    int32_t first = 0;
    int32_t last = 0;
    bool playing = true;
    float frameTime = 0.0f;      // seconds per cell
    float accumulator = -1.0f;   // -1: not started
    float uLeft = 0.0f, uRight = 0.0f, vBottom = 0.0f, vTop = 0.0f;
    float uStep = 0.0f, vStep = 0.0f;
    int32_t direction = 1;
    uint32_t flags = 0;

private:
    Texture* texture_ = nullptr;
    bool ownsTexture_ = false;
};

// Builds a frame animation from an `animation` element of a resource file's
// `Animations` section. Null (with a log line naming the element) when the
// animation could never play: no atlas, no cell size or no `fps`.
std::unique_ptr<FrameAnimation> ReadFrameAnimation(const TiXmlElement* element);
