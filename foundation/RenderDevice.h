#pragma once
// The engine's only way to the graphics hardware. This first cut holds only
// what the main loop calls; the drawing interface grows here.
#include <cstdint>

namespace platform { class Window; }

class RenderDevice {
public:
    // Creates the device for the window and applies the fixed states.
    void Create(platform::Window* window);
    // Lost device: true means skip this frame. There is no device loss here.
    bool CheckDevice();
    bool Reset();
    void SetWindowed(bool windowed);
    // Clears to 0xFF3C3C3C and depth 1.0, begins the scene.
    void BeginFrame();
    // Ends the scene and presents.
    void EndFrame();
    void Begin2D();
    void End2D();
    void Release();

private:
    platform::Window* window_ = nullptr;
    bool created_ = false;
};

extern RenderDevice renderDevice;
