#include "GlScreen.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

namespace render_test {

platform::Window* GlScreenTest::window = nullptr;

void GlScreenTest::SetUpTestSuite()
{
    if (window || !std::getenv("DISPLAY"))
        return;
    // Mesa's software rasteriser without its LLVM code generator: the leak
    // checker at exit can trip over LLVM's thread-local storage.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    setenv("DRAW_USE_LLVM", "0", 0);
    window = new platform::Window();
    if (!window->Create("Quarvel render test", false)) {
        delete window;
        window = nullptr;
    }
}

namespace {

// Keeps the loaded DRI driver in memory after the window closes. Its
// allocations that live until exit are then reported under its own name
// (and suppressed as the driver's) instead of an unknown module.
int PinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so"))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

void GlScreenTest::TearDownTestSuite()
{
    // The window is closed before the process ends, so that no driver thread
    // is still running while the leak checker stops the world.
    dl_iterate_phdr(PinDriver, nullptr);
    delete window;
    window = nullptr;
}

void GlScreenTest::SetUp()
{
    if (!window)
        GTEST_SKIP() << "no display";
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    auto device = std::make_unique<platform::OpenGLDevice>();
    gl = device.get();
    renderDevice.Create(window, std::move(device));
    ASSERT_TRUE(renderDevice.IsCreated());
}

void GlScreenTest::TearDown()
{
    if (!window)
        return;
    while (renderDevice.StackDepth(RenderDevice::kWorldMatrix) > 0) {
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PopMatrix();
    }
    while (renderDevice.StackDepth(RenderDevice::kProjectionMatrix) > 0) {
        renderDevice.SetMatrixMode(RenderDevice::kProjectionMatrix);
        renderDevice.PopMatrix();
    }
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.ResetColor();
    renderDevice.Release();
}

void GlScreenTest::Start(uint32_t argb)
{
    gl->Clear(argb, 1.0f);
    renderDevice.Begin2D();
    renderDevice.EnableTexture(false);
    renderDevice.ResetColor();
}

std::vector<uint32_t> GlScreenTest::ReadScreen()
{
    gl->Flush();
    std::vector<uint32_t> pixels(800 * 600);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    // B, G, R, A bytes are the ARGB word on this little-endian machine.
    glReadPixels(0, 0, 800, 600, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    for (uint32_t& p : pixels)
        p &= 0xFFFFFFu;
    return pixels;
}

std::unique_ptr<TextureBase> MakeTexture(int w, int h, const std::vector<uint32_t>& argb, bool hasAlpha)
{
    auto t = std::make_unique<TextureBase>();
    t->image.pixels = new uint8_t[argb.size() * 4];
    std::memcpy(t->image.pixels, argb.data(), argb.size() * 4);
    t->image.ownsPixels = true;
    t->image.width = w;
    t->image.height = h;
    t->image.bytesPerPixel = 4;
    t->image.hasAlpha = hasAlpha;
    t->Upload(true);
    return t;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
        d = std::max(d, std::abs(ca - cb));
    }
    return d;
}

}  // namespace render_test
