#pragma once
// The game as a player meets it: a virtual X server of the test's own, the
// real game binary in it, real mouse and keyboard input through xdotool,
// screenshots of the window, and closing the window as a window manager's
// close button does.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Runs a program without a shell; answers its exit code (-1 when it could
// not run). Its standard output goes to *output when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// An X server for one test, so that no other test's window lies over ours
// or takes the pointer.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb and waits until it takes clients; sets DISPLAY for the
    // test and for every program it starts.
    bool Start();
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The 800 x 600 picture of the window: ARGB words, row 0 at the bottom.
struct Screenshot {
    std::vector<uint32_t> pixels;
    bool Empty() const { return pixels.empty(); }
    // The colour at window pixel (x, y), y counted from the top.
    uint32_t At(int x, int y) const;
};

// The game's window on the virtual display.
class GameWindow {
public:
    // Waits until the window titled "Quarvel" of the game process `pid` is
    // visible.
    bool Find(int patienceSeconds, pid_t pid);
    void Click(int x, int y);
    // Moves the pointer to window pixel (x, y), y from the top.
    void Move(int x, int y);
    // Presses at the first point, moves through the others in order and
    // releases at the last (window pixels, y from the top).
    void Drag(const std::vector<std::pair<int, int>>& points);
    void Type(const std::string& text);
    // Presses and releases one key by its X name ("Escape").
    void Key(const std::string& name);
    // Writes the window's picture to `file` (PNG) and reads it back.
    Screenshot Take(const std::filesystem::path& file);
    // Screenshots until `shows` answers true or the time is up; the last one
    // stays in `file`.
    bool WaitFor(const std::function<bool(const Screenshot&)>& shows, const std::filesystem::path& file,
                 int patienceSeconds);
    // Asks the window to close (WM_DELETE_WINDOW), as a window manager does.
    bool Close();

private:
    std::string id_;
};

}  // namespace e2e
