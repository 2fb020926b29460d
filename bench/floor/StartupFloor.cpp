// The floor of the start-up benchmark: the game's window with its OpenGL
// context, cleared to the game's grey and presented once, then idle until it
// is closed. It reports the moment of its present as the game does.
#include <chrono>
#include <cstdio>

#include "platform/Window.h"
#include "platform/graphics/GraphicsDevice.h"

int main()
{
    platform::Window window;
    if (!window.Create("Quarvel", false))
        return 1;
    const auto device = platform::CreateOpenGLDevice();
    if (!device->Init(&window))
        return 1;
    device->Clear(0xFF3C3C3C, 1.0f);
    device->Present();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "first frame presented: %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    platform::WindowEvent event;
    while (window.WaitEvent(event))
        if (event.type == platform::WindowEvent::Quit)
            break;
    return 0;
}
