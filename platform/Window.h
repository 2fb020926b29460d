#pragma once
// The game's one window: 800 x 600 logical pixels with an OpenGL context,
// windowed or desktop full screen (scaled and letterboxed), and the events
// translated the way the game expects them.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/FramePacer.h"

namespace platform {

struct WindowEvent {
    enum Type {
        None,
        Quit,             // the window was closed
        FocusLost,        // the window stopped being the active one
        FocusGained,
        Minimized,
        Exposed,          // the window must be drawn again
        MouseMove,
        MouseDown,        // left button
        MouseUp,          // left button
        MouseDoubleClick, // left button, second click of a double click
        RightDown,        // right button
        RightUp,          // right button released: clears the held button, sends no release to widgets
        MouseWheel,
        KeyDown,          // key = Windows virtual-key number
        KeyUp,
        Char,             // ch = Windows-1251 code of a typed character
    };
    Type type = None;
    int x = 0, y = 0;     // mouse position on the logical 800 x 600 screen, y down
    int key = 0;
    int ch = 0;
    int wheel = 0;
};

class Window {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    ~Window();
    // title is Windows-1251. Creates the OpenGL 2.1 compatibility context.
    bool Create(const std::string& title, bool fullScreen);
    void Destroy();
    bool IsCreated() const { return window_ != nullptr; }

    // Takes one event if there is one (PollEvent) or waits for one
    // (WaitEvent; false when a quit signal ends the wait).
    bool PollEvent(WindowEvent& event);
    bool WaitEvent(WindowEvent& event);
    // Asks the game to close as the window's close button does: a Quit
    // event comes before any further event of the system.
    void PostQuit();

    void SwapBuffers();
    // After each frame of the game's loops: where the driver does not wait
    // for the display, waits out the rest of a 60th of a second
    // (FramePacer). Frames drawn while loading are not paced.
    void PaceFrame() { pacer_.FramePresented(); }
    bool PacesFrames() const { return pacer_.Pacing(); }
    // False when the display refuses the switch: the window stays as it was
    // and SwitchError says why.
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return fullScreen_; }
    const std::string& SwitchError() const { return switchError_; }
    // Size of the drawable in real pixels and the letterboxed 800 x 600 area in it
    // (x, y from the bottom-left, as OpenGL counts).
    void DrawableSize(int& width, int& height) const;
    void LetterboxArea(int& x, int& y, int& width, int& height) const;

    void ShowSystemCursor(bool show);
    bool HasFocus() const;
    // The mouse is over the window's picture (the custom cursor is drawn only then).
    bool MouseInside() const;
    void Raise();

    // SDL_Window*, for the platform layer's own use (message boxes, GL).
    void* NativeHandle() const { return window_; }

private:
    bool Translate(const void* sdlEvent, WindowEvent& event);
    bool NextEvent(WindowEvent& event, bool wait);
    void* window_ = nullptr;
    void* glContext_ = nullptr;
    bool fullScreen_ = false;
    std::string switchError_;
    bool ownsVideo_ = false;             // Create started SDL's video, Destroy stops it
    std::deque<WindowEvent> pending_;    // further events of one SDL event
    FramePacer pacer_;
};

// The main window while it exists (owner of message boxes), else null.
Window* MainWindow();

// Asked before each switch between window and full screen; an answer of
// false is a refusal by the display, with this text as its reason. Tests
// use it to see what a refused switch does; empty: SDL alone decides.
using DisplaySwitchHook = std::function<bool(bool fullScreen, std::string& reason)>;
void SetDisplaySwitchHook(DisplaySwitchHook hook);

}  // namespace platform
