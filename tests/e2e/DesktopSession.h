#pragma once
// The game as a player meets it: a virtual X server of the test's own, the
// real game binary in it, real mouse and keyboard input through xdotool,
// screenshots of the window, and closing the window as a window manager's
// close button does.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PrivateDisplay.h"

namespace e2e {

// Runs a program without a shell; answers its exit code (-1 when it could
// not run). Its standard output goes to *output when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// The 800 x 600 picture of the window: ARGB words, row 0 at the bottom.
struct Screenshot {
    std::vector<uint32_t> pixels;
    bool Empty() const { return pixels.empty(); }
    // The colour at window pixel (x, y), y counted from the top.
    uint32_t At(int x, int y) const;
};

// A click that the game has had this many frames and seconds to take in,
// without the screen it leads to showing, was lost (the welcome ignores the
// clicks of its first moments): on a slow machine every frame of the game
// is a long step (dt up to 0.1 s), on a fast one the seconds count.
constexpr int kFramesToTakeAClick = 40;
constexpr double kSecondsToTakeAClick = 3.0;

// The test's own X server (tests/support/PrivateDisplay.h).
using VirtualDisplay = test_support::PrivateDisplay;

// The game's window on the test's display. Every wait ends early, with a
// failure, when the display or the game is gone: nothing waits out its
// patience on what can no longer come. None goes past the story's end.
class GameWindow {
public:
    using Clock = std::chrono::steady_clock;

    explicit GameWindow(VirtualDisplay& display) : display_(display) {}

    // Every wait ends by then, with a failure: a story that has not reached
    // its end ends at its step then, with that step's screenshot, rather than
    // being killed by the test runner without one.
    void EndStoryAt(Clock::time_point end) { storyEnd_ = end; }

    // A wait's patience, in the game's frames as well as in seconds: it runs
    // out once its seconds have passed and the game has presented as many
    // frames as a quiet machine shows in them at the least, or none for all
    // that time (a hung game). A game slowed by a busy machine is given the
    // frames; nothing goes past the story's end.
    class Patience {
    public:
        Patience(const GameWindow& window, int seconds);
        // Notes the game's frames; whether the patience has run out.
        bool Over();

    private:
        const GameWindow& window_;
        Clock::time_point start_, lastFrame_;
        int seconds_, frames_ = 0;
        std::filesystem::file_time_type beat_;
    };

    // Waits until the window titled "Quarvel" of the game process `pid` is
    // visible: at least `patienceSeconds`, and past that while the game
    // keeps working (test_support::GamePatience).
    bool Find(int patienceSeconds, pid_t pid);
    // The file the game renews with every frame it presents.
    void CountFramesIn(const std::filesystem::path& heartbeat) { heartbeat_ = heartbeat; }
    // The frames the game has presented since the heartbeat was last looked
    // at (at least as many as it counts: two frames between two looks count
    // once).
    int NewFrames();
    void Click(int x, int y);
    // The same with the right button.
    void RightClick(int x, int y);
    // Moves the pointer to window pixel (x, y), y from the top.
    void Move(int x, int y);
    // Presses at the first point, moves through the others in order and
    // releases at the last (window pixels, y from the top): Press,
    // MoveThrough, Release.
    void Drag(const std::vector<std::pair<int, int>>& points);
    // Moves the pointer to (x, y) and holds the button down there.
    void Press(int x, int y);
    // With the button held, moves from the first point through the others
    // in order, each in a few steps.
    void MoveThrough(const std::vector<std::pair<int, int>>& points);
    // Lets the button go where the pointer stands.
    void Release();
    void Type(const std::string& text);
    // Presses and releases one key by its X name ("Escape"), `times` times
    // in a row.
    void Key(const std::string& name, int times = 1);
    // Reads the window's picture and writes it to `file` (PNG).
    Screenshot Take(const std::filesystem::path& file);
    // Screenshots until `shows` answers true, the time is up or the display
    // is gone; the last one stays in `file`.
    bool WaitFor(const std::function<bool(const Screenshot&)>& shows, const std::filesystem::path& file,
                 int patienceSeconds);
    bool WaitFor(const std::function<bool(const Screenshot&)>& shows, const std::filesystem::path& file,
                 Patience& patience);
    // Does `act` (a click, a key) until `leadsOn` shows: again only when the
    // game has had enough frames and time to take the last one in (one it
    // ignored, or one that reached it before it could use it); never more
    // than once while it is still busy with one.
    bool RepeatUntil(const std::function<void()>& act, const std::function<bool(const Screenshot&)>& leadsOn,
                     const std::filesystem::path& file, int patienceSeconds);
    // Asks the window to close (WM_DELETE_WINDOW), as a window manager does.
    bool Close();

    // Why a wait failed: what became of the display or the game, when it is
    // gone, or the story's end.
    std::string Why();

private:
    // Whether a wait may go on: the display and the game are there, the
    // story's end has not come (said once, with the screenshot the wait
    // leaves).
    bool MayWait(const std::filesystem::path& file);
    // A click of the xdotool button ("1" left, "3" right) at (x, y).
    void ClickWith(const std::string& button, int x, int y);
    // When the game last presented a frame (the heartbeat's time).
    std::filesystem::file_time_type Beat() const;

    VirtualDisplay& display_;
    std::string id_;
    pid_t pid_ = -1;
    std::filesystem::path heartbeat_;
    std::filesystem::file_time_type lastBeat_;
    Clock::time_point storyEnd_ = Clock::time_point::max();
    bool endTold_ = false;
};

}  // namespace e2e
