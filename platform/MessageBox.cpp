#include "platform/MessageBox.h"

#include "platform/Encoding.h"
#include "platform/Signals.h"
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

std::string WrapBoxText(const std::string& text)
{
    std::string wrapped;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        size_t at = lineStart;
        while (lineEnd - at > kBoxLineChars) {
            // The last blank within the line's room, or the end of a folder
            // of a long path; a word longer than a line is cut.
            size_t cut = std::string::npos;
            for (size_t i = at + kBoxLineChars; i > at && cut == std::string::npos; --i) {
                if (text[i] == ' ')
                    cut = i;
                else if (text[i - 1] == '/' || text[i - 1] == '\\')
                    cut = i;
            }
            if (cut == std::string::npos)
                cut = at + kBoxLineChars;
            wrapped.append(text, at, cut - at);
            wrapped += '\n';
            at = text[cut] == ' ' ? cut + 1 : cut;
        }
        wrapped.append(text, at, lineEnd - at);
        if (lineEnd == text.size())
            break;
        wrapped += '\n';
        lineStart = lineEnd + 1;
    }
    return wrapped;
}

bool IsHeadless()
{
    const char* headless = std::getenv("QUARVEL_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0)
        return true;
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

void ShowErrorMessageBox(const std::string& caption, const std::string& text)
{
    if (Quitting())
        return;
    if (Hook())
        Hook()(caption, text);
    if (IsHeadless())
        return;
    Window* main = MainWindow();
    SDL_Window* owner = main ? static_cast<SDL_Window*>(main->NativeHandle()) : nullptr;
    // SDL can show a box without its video system running; the box is modal
    // and returns when the player closes it. Where it cannot (an X server
    // without the fonts its boxes need), the error still reaches the player
    // who started the game from a terminal. SDL lays every line of the text
    // out unbroken: a long one would run off the screen.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Cp1251ToUtf8(caption).c_str(),
                                 Cp1251ToUtf8(WrapBoxText(text)).c_str(), owner) != 0)
        std::fprintf(stderr, "%s: %s\n", Cp1251ToUtf8(caption).c_str(), Cp1251ToUtf8(text).c_str());
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

}  // namespace platform
