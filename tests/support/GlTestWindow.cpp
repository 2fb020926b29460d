#include "GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"

namespace test_support {

namespace {

int PinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so"))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

platform::Window* OpenTestWindow(const char* title)
{
    if (!std::getenv("DISPLAY"))
        return nullptr;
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

std::vector<uint32_t> ReadBackBuffer(platform::OpenGLDevice& gl)
{
    gl.Flush();
    std::vector<uint32_t> pixels(size_t(kScreenWidth) * kScreenHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    // B, G, R, A bytes are the ARGB word on this little-endian machine.
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    for (uint32_t& p : pixels)
        p &= 0xFFFFFFu;
    return pixels;
}

}  // namespace test_support
