#pragma once
// The real 800 x 600 window that pixel tests draw into (Xvfb with Mesa in
// the test run), and its back buffer read back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Application;
class TextureBase;

namespace platform {
class OpenGLDevice;
class Window;
}  // namespace platform

namespace test_support {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// A new window titled `title`, or nullptr without a display or when it
// cannot be made. Chooses Mesa's software rasteriser without LLVM unless the
// environment says otherwise: LLVM's thread-local storage trips the leak
// checker at exit.
platform::Window* OpenTestWindow(const char* title);

// Closes the window (and sets the pointer to nullptr) before the process
// ends, so that no driver thread still runs while the leak checker stops the
// world. The DRI driver stays loaded: its allocations that live until exit
// are then reported (and suppressed) under its own name, not an unknown one.
void CloseTestWindow(platform::Window*& window);

// The same for a whole game application opened by a test: its cursor
// pictures and fonts are released, it is closed and shut down, its window
// destroyed and the application deleted (the pointer set to nullptr).
void CloseTestApplication(Application*& app);

// A switch to or from full screen reaches the X server and comes back as an
// event, later on a busy machine. Calls `pump` until the window's drawable
// is `width` x `height` (full screen: the desktop's size), or for as long as
// a game run is waited for (a guard against a hang, not a speed goal);
// answers the size it ends with.
void AwaitDrawableSize(const platform::Window& window, int width, int height, const std::function<void()>& pump,
                       int& endWidth, int& endHeight);
void DesktopSize(int& width, int& height);

// Creates the global render device on an OpenGL device in the window;
// answers that device, or nullptr when the render device was not created.
platform::OpenGLDevice* CreateWindowDevice(platform::Window* window);

// What has been drawn so far as ARGB words, row 0 at the bottom; RGB only
// (the alpha of the window varies).
std::vector<uint32_t> ReadBackBuffer(platform::OpenGLDevice& gl);

// Gives `texture` an image of w x h pixels of `bytesPerPixel` bytes each
// (BGR(A), row 0 at the bottom), copied from `bytes`; nothing is uploaded.
void SetTestImage(TextureBase& texture, int w, int h, uint32_t bytesPerPixel, const std::vector<uint8_t>& bytes);

// A texture of w x h ARGB pixels (row 0 at the bottom), uploaded through
// the render device.
std::unique_ptr<TextureBase> MakeTestTexture(int w, int h, const std::vector<uint32_t>& argb, bool hasAlpha = true);

}  // namespace test_support
