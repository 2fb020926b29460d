#include "platform/MessageBox.h"

#include "platform/Encoding.h"
#include "platform/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

bool EnvSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0];
}

}  // namespace

bool IsHeadless()
{
    const char* headless = std::getenv("QUARVEL_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0)
        return true;
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

void ShowErrorMessageBox(const std::string& caption, const std::string& text)
{
    if (Hook())
        Hook()(caption, text);
    if (IsHeadless())
        return;
    Window* main = MainWindow();
    SDL_Window* owner = main ? static_cast<SDL_Window*>(main->NativeHandle()) : nullptr;
    // SDL can show a box without its video system running; the box is modal
    // and returns when the player closes it. Where it cannot (an X server
    // without the fonts its boxes need), the error still reaches the player
    // who started the game from a terminal.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Cp1251ToUtf8(caption).c_str(),
                                 Cp1251ToUtf8(text).c_str(), owner) != 0)
        std::fprintf(stderr, "%s: %s\n", Cp1251ToUtf8(caption).c_str(), Cp1251ToUtf8(text).c_str());
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

}  // namespace platform
