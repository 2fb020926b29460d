/*
 * Pushes made-up mouse events into SDL's queue, each stamped with kScriptedMouse as its device.
 * The filter compares that stamp, which is how it tells them from the real pointer's motion and
 * buttons.
 */
#include "tests/support/ScriptedMouse.h"

#include "platform/Window.h"

namespace {

constexpr Uint32 kScriptedMouse = 77;

int SDLCALL OnlyScripted(void*, SDL_Event* e)
{
    // Focus, pointer crossings and exposure follow the other programs'
    // windows; each such event would also reset the cursor's press state.
    if (e->type == SDL_WINDOWEVENT)
        return 0;
    if (e->type == SDL_MOUSEMOTION)
        return e->motion.which == kScriptedMouse;
    if (e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP)
        return e->button.which == kScriptedMouse;
    // Whatever else arrives, keys and the mouse wheel included, passes.
    return 1;
}

}  // namespace

void PushScriptedMouse(const platform::Window& window, Uint32 type, int x, int y, Uint8 button)
{
    SDL_Event e{};
    e.type = type;
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window.NativeHandle()));
    // The motion and button parts share one union, so only the part matching the type is filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = kScriptedMouse;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = kScriptedMouse;
        e.button.windowID = id;
        e.button.button = button;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void OnlyScriptedMouse(bool on)
{
    // SDL also discards the events already queued here, so switch before pushing.
    SDL_SetEventFilter(on ? &OnlyScripted : nullptr, nullptr);
}
