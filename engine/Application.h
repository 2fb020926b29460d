#pragma once
// The application object: start-up with the splash loop, the main loop and
// shutdown, and the handling of the window's events between frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LoadObserver;

namespace platform {
class Window;
struct WindowEvent;
}

// The time step of a frame: counter ticks since the last Reset, less the
// ticks spent in slow one-off work (uploads, display-mode changes).
class FrameTimer {
public:
    void Reset();
    // Around slow one-off work: the ticks between the two are left out.
    void BeginLoad();
    void EndLoad();
    // (now - lastCounter - loadTime) in seconds, at most 0.1; a negative
    // step becomes 0 only when clampNegative is set.
    float TimeStep(float secondsPerTick, bool clampNegative) const;

    uint64_t lastCounter = 0;
    uint64_t loadTime = 0;
    uint64_t loadStart = 0;
};

class Application {
public:
    static constexpr float kMaxTimeStep = 0.1f;

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up: scripting, window, key map, splash screens (ends when the
    // splash loop ends), then start.lua.
    void Init(bool fullScreen);
    // The main loop; returns when the window is closed.
    void Run();
    // Writes the player file. Before Shutdown: saving asks the level on
    // screen for its state, which names pictures that the shutdown deletes.
    void SavePlayer();
    // Releases the resources; logs the end of the run.
    void Shutdown();
    // Makes the log report and frees the key map. After Shutdown, so that
    // the report holds the end of the run.
    void Release();

    // What the window's events do between frames.
    void HandleEvent(const platform::WindowEvent& event);
    // The window is closed: sound and device go (once each) and both loops end.
    void Close();
    // One whole frame: clear, the screen's layers, the cursor when asked, present.
    void DrawFrame(bool withCursor);
    void UpdateCursorVisibility();
    void DrawCursor();

    std::unique_ptr<platform::Window> window;
    bool fullScreen = false;
    bool customCursorShown = false;
    bool running = false;
    std::vector<std::string> keyMap;
    bool useCustomCursor = false;
    bool inactive = false;
    bool splashRunning = false;
    FrameTimer timer;
    uint64_t frequency = 0;
    float secondsPerTick = 0;
    // 1 when start-up failed (no window, no first screen): the process ends
    // with it.
    int exitStatus = 0;

private:
    // Takes one window event (waiting while inactive) and handles it.
    // True when an event was taken: the pass ends there.
    bool PumpOneEvent();
    // False when the device is lost and the frame must be skipped.
    bool DeviceReady();
    void RunSplashLoop();

    // Installed for the resource manager while this application runs: load
    // time goes to `timer`, load steps to the load screen.
    std::unique_ptr<LoadObserver> loadObserver_;
    bool soundReleased_ = false;
    bool deviceReleased_ = false;
    bool systemCursorShown_ = true;
};

// The one application while it runs (null before Init and after it is gone).
Application* GetApplication();

// Files that a distribution used to open at exit are never opened or run:
// an existing one is only named in the log.
void IgnoreExitTimeFile(const std::string& gamePath);
