/*
 * Opens a window on the X display, hands it to the global render device and moves pixels both
 * ways: test images go up as textures, the back buffer comes back as RGB words. The window comes
 * first, then the device in it, then textures and drawing, then the read-back. Both closing
 * functions pin the loaded DRI driver before they destroy anything.
 */
#include "GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "GameProcess.h"
#include "engine/Application.h"
#include "engine/CursorSet.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"

namespace test_support {

namespace {

// RTLD_NOLOAD adds no library that isn't already loaded, and RTLD_NODELETE keeps the found one
// mapped through later dlclose calls.
int PinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so"))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero lets dl_iterate_phdr go on to the next object; another value would end the walk.
    return 0;
}

}  // namespace

void AwaitDrawableSize(const platform::Window& window, int width, int height, const std::function<void()>& pump,
                       int& endWidth, int& endHeight)
{
    // 120 s make 120000 ms; SDL_TICKS_PASSED compares by signed difference, so a wrap of the tick
    // counter does no harm.
    const Uint32 giveUp = SDL_GetTicks() + Uint32(kGamePatienceSeconds) * 1000;
    for (;;) {
        pump();
        window.DrawableSize(endWidth, endHeight);
        if ((endWidth == width && endHeight == height) || SDL_TICKS_PASSED(SDL_GetTicks(), giveUp))
            return;
        SDL_Delay(10);
    }
}

void DesktopSize(int& width, int& height)
{
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    width = desktop.w;
    height = desktop.h;
}

platform::Window* OpenTestWindow(const char* title)
{
    if (!std::getenv("DISPLAY"))
        return nullptr;
    // The final 0 keeps a value already in the environment. Both are set before Create, so that a
    // driver loaded for the window sees them.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    setenv("DRAW_USE_LLVM", "0", 0);
    auto* window = new platform::Window();
    if (!window->Create(title, false)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CloseTestWindow(platform::Window*& window)
{
    dl_iterate_phdr(PinDriver, nullptr);
    delete window;
    window = nullptr;
}

void CloseTestApplication(Application*& app)
{
    for (Texture& t : cursorSet.textures)
        t.Release();
    renderDevice.ReleaseFonts();
    dl_iterate_phdr(PinDriver, nullptr);
    app->Close();
    app->Shutdown();
    if (app->window)
        app->window->Destroy();
    delete app;
    app = nullptr;
}

platform::OpenGLDevice* CreateWindowDevice(platform::Window* window)
{
    auto device = std::make_unique<platform::OpenGLDevice>();
    // Taken before the move empties `device`; ownership goes to the render device, so callers must
    // not delete the answer.
    platform::OpenGLDevice* gl = device.get();
    renderDevice.Create(window, std::move(device));
    return renderDevice.IsCreated() ? gl : nullptr;
}

std::vector<uint32_t> ReadBackBuffer(platform::OpenGLDevice& gl)
{
    gl.Flush();
    std::vector<uint32_t> pixels(size_t(kScreenWidth) * kScreenHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    // B, G, R, A bytes are the ARGB word on this little-endian machine.
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // Clears the alpha byte: 0xFF3080C0 becomes 0x003080C0.
    for (uint32_t& p : pixels)
        p &= 0xFFFFFFu;
    return pixels;
}

void SetTestImage(TextureBase& texture, int w, int h, uint32_t bytesPerPixel, const std::vector<uint8_t>& bytes)
{
    texture.image.pixels = new uint8_t[bytes.size()];
    std::memcpy(texture.image.pixels, bytes.data(), bytes.size());
    texture.image.ownsPixels = true;
    texture.image.width = w;
    texture.image.height = h;
    texture.image.bytesPerPixel = bytesPerPixel;
}

std::unique_ptr<TextureBase> MakeTestTexture(int w, int h, const std::vector<uint32_t>& argb, bool hasAlpha)
{
    auto t = std::make_unique<TextureBase>();
    std::vector<uint8_t> bytes(argb.size() * 4);
    std::memcpy(bytes.data(), argb.data(), bytes.size());
    SetTestImage(*t, w, h, 4, bytes);
    t->image.hasAlpha = hasAlpha;
    t->Upload(true);
    return t;
}

}  // namespace test_support
