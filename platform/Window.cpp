#include "platform/Window.h"

#include "platform/Encoding.h"
#include "platform/SdlEventTranslation.h"
#include "platform/Signals.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform {

namespace {

// How often a waiting window looks whether a quit signal came.
constexpr int kQuitSignalLookMs = 100;

Window* mainWindow = nullptr;
DisplaySwitchHook displaySwitchHook;

SDL_Window* Sdl(void* window)
{
    return static_cast<SDL_Window*>(window);
}

// LeakSanitizer reports at exit, after closing the display has unloaded the
// GL driver: what the driver keeps for the whole process then shows up as
// leaks of no known library, past the suppressions that name the driver.
// Sanitizer builds keep the driver loaded to the end.
void KeepGlDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

// Full screen is a request to the window manager. Under an X server without
// one (a kiosk session, a virtual display) nobody grants it: the window keeps
// its 800 x 600 while SDL reports the desktop's size, and the letterboxed
// picture would be cut. There the window covers the desktop by itself.
void CoverDesktopWithoutWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    ::Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool hasManager =
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &items, &after, &data) == Success &&
            items == 1;
        if (data)
            XFree(data);
        if (hasManager)
            return;
    }
    SDL_Rect bounds;
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0)
        return;
    XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, unsigned(bounds.w), unsigned(bounds.h));
    XFlush(display);
}

}  // namespace

Window* MainWindow()
{
    return mainWindow;
}

void SetDisplaySwitchHook(DisplaySwitchHook hook)
{
    displaySwitchHook = std::move(hook);
}

Window::~Window()
{
    Destroy();
}

bool Window::Create(const std::string& title, bool fullScreen)
{
    if (window_)
        return true;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
        ownsVideo_ = true;
        // Without a reachable display SDL falls back on drivers that show
        // nothing and take no input: the game would run unseen and could not
        // be closed. They serve only when asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            !(asked && std::strstr(asked, driver))) {
            std::fprintf(stderr, "SDL video: no display to open a window on (only the %s driver)\n", driver);
            Destroy();
            return false;
        }
    }

    // A desktop too small for the window leaves only full screen.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && (desktop.w < kWidth || desktop.h < kHeight))
        fullScreen = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow(Cp1251ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kWidth, kHeight, flags);
    if (!window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        Destroy();
        return false;
    }
    window_ = window;
    if (fullScreen)
        CoverDesktopWithoutWindowManager(window);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "OpenGL context: %s\n", SDL_GetError());
        Destroy();
        return false;
    }
    glContext_ = context;
    KeepGlDriverLoaded();
    SDL_GL_MakeCurrent(window, context);
    // Vsync where the driver offers it; the pacer stands in where it does not.
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(window);
    pacer_.Start(vsync, index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0);
    fullScreen_ = fullScreen;
    SDL_StartTextInput();
    pending_.clear();
    mainWindow = this;
    return true;
}

void Window::Destroy()
{
    if (mainWindow == this)
        mainWindow = nullptr;
    if (glContext_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
        glContext_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(Sdl(window_));
        window_ = nullptr;
    }
    pending_.clear();
    if (ownsVideo_) {
        ownsVideo_ = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
}

bool Window::Translate(const void* sdlEvent, WindowEvent& event)
{
    int w = kWidth, h = kHeight;
    if (window_)
        SDL_GetWindowSize(Sdl(window_), &w, &h);
    std::vector<WindowEvent> events;
    TranslateSdlEvent(*static_cast<const SDL_Event*>(sdlEvent), w, h, events);
    if (events.empty())
        return false;
    event = events.front();
    pending_.insert(pending_.end(), events.begin() + 1, events.end());
    return true;
}

// One SDL event can become several game events: the rest wait in pending_.
bool Window::NextEvent(WindowEvent& event, bool wait)
{
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
        return true;
    }
    if (!window_)
        return false;
    SDL_Event e;
    if (!wait) {
        while (SDL_PollEvent(&e))
            if (Translate(&e, event))
                return true;
        return false;
    }
    // A quit signal wakes nothing up: the wait looks for its note between
    // short waits.
    while (!PendingQuitSignal()) {
        if (SDL_WaitEventTimeout(&e, kQuitSignalLookMs) && Translate(&e, event))
            return true;
    }
    return false;
}

bool Window::PollEvent(WindowEvent& event)
{
    return NextEvent(event, false);
}

bool Window::WaitEvent(WindowEvent& event)
{
    return NextEvent(event, true);
}

void Window::PostQuit()
{
    WindowEvent event;
    event.type = WindowEvent::Quit;
    pending_.push_back(event);
}

void Window::SwapBuffers()
{
    if (window_)
        SDL_GL_SwapWindow(Sdl(window_));
}

bool Window::SetFullScreen(bool fullScreen)
{
    if (!window_)
        return false;
    if (fullScreen == fullScreen_)
        return true;
    std::string reason;
    if (displaySwitchHook && !displaySwitchHook(fullScreen, reason)) {
        switchError_ = reason;
        return false;
    }
    if (SDL_SetWindowFullscreen(Sdl(window_), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        switchError_ = SDL_GetError();
        return false;
    }
    if (fullScreen) {
        CoverDesktopWithoutWindowManager(Sdl(window_));
    } else {
        SDL_SetWindowSize(Sdl(window_), kWidth, kHeight);
        SDL_SetWindowPosition(Sdl(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullScreen_ = fullScreen;
    return true;
}

void Window::DrawableSize(int& width, int& height) const
{
    width = kWidth;
    height = kHeight;
    if (window_)
        SDL_GL_GetDrawableSize(Sdl(window_), &width, &height);
}

void Window::LetterboxArea(int& x, int& y, int& width, int& height) const
{
    int dw, dh, top;
    DrawableSize(dw, dh);
    LetterboxRect(dw, dh, x, top, width, height);
    y = dh - top - height;  // OpenGL counts from the bottom
}

void Window::ShowSystemCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::HasFocus() const
{
    return window_ && (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool Window::MouseInside() const
{
    return window_ && SDL_GetMouseFocus() == Sdl(window_);
}

void Window::Raise()
{
    if (!window_)
        return;
    if (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(Sdl(window_));
    SDL_RaiseWindow(Sdl(window_));
}

}  // namespace platform
