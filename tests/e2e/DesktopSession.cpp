/*
 * Drives a game window from outside: pointer and keyboard input goes through xdotool processes,
 * while pictures are read from the display itself. Find comes first, because it sets the process
 * id and window id that input, screenshots, closing and the liveness checks rely on. A wait is a
 * loop of screenshot, caller's predicate and short sleep, bounded by MayWait (display, game, story
 * end) and by a Patience that weighs seconds against heartbeat changes. RepeatUntil builds on that
 * loop, performing an action again under one shared Patience.
 */
#include "DesktopSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/GameProcess.h"
#include "tests/support/PictureCompare.h"

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The result points into the strings of args, so args must outlive it and stay unmodified while it
// is in use.
std::vector<char*> Pointers(std::vector<std::string>& args)
{
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    // posix_spawnp finds the end of the argument list by this null.
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    std::vector<std::string> args = argv;
    std::vector<char*> pointers = Pointers(args);
    int pipeEnds[2] = {-1, -1};
    if (::pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe; its standard error stays that of the test.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's write end is closed by now, so read reports the end once the child's side
    // closes too. Reading comes before waitpid because a child that fills the pipe would block and
    // never exit.
    std::string text;
    char buffer[4096];
    for (ssize_t n; !failed && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    if (failed)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output)
        *output = text;
    // A program ended by a signal also answers -1, though *output then holds what it wrote.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---------------------------------------------------------------------------

uint32_t Screenshot::At(int x, int y) const
{
    // Outside the window, or with an empty picture, the answer is 0, which a caller cannot tell
    // from a pixel of that value.
    if (x < 0 || x >= 800 || y < 0 || y >= 600 || pixels.size() != 800u * 600u)
        return 0;
    // Rows are stored bottom up: At(10, 0) reads index 599 * 800 + 10 = 479210, and At(10, 599)
    // reads index 10.
    return pixels[size_t(599 - y) * 800 + size_t(x)];
}

bool GameWindow::MayWait(const std::filesystem::path& file)
{
    if (Clock::now() >= storyEnd_) {
        if (!endTold_)
            std::fprintf(stderr, "the story's time is up; the step that waited last shows in %s\n", file.c_str());
        endTold_ = true;
        return false;
    }
    // Until Find has set a process id, only the display is checked.
    return display_.Alive() && (pid_ <= 0 || test_support::GameStillRuns(pid_));
}

// A heartbeat file that is unset or not there yet gives the default time, so it compares equal
// from look to look and counts no frames.
std::filesystem::file_time_type GameWindow::Beat() const
{
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(heartbeat_, ec);
    return ec ? std::filesystem::file_time_type() : time;
}

// A quiet machine shows a sanitized game's frames to a test several times a
// second (each look counts once, however many frames came between).
constexpr int kFramesPerSecondAtTheLeast = 2;

GameWindow::Patience::Patience(const GameWindow& window, int seconds)
    : window_(window), start_(Clock::now()), lastFrame_(start_), seconds_(seconds), beat_(window.Beat())
{
}

// Counts at most one frame per call, so it has to be called regularly while waiting.
bool GameWindow::Patience::Over()
{
    const auto now = Clock::now();
    const auto beat = window_.Beat();
    if (beat != beat_) {
        beat_ = beat;
        ++frames_;
        lastFrame_ = now;
    }
    const auto patience = std::chrono::seconds(seconds_);
    // With 20 seconds of patience, 40 counted frames are wanted: at 20 s with 25 frames the wait
    // goes on, until the 40th frame or until 20 s pass without a new one. Without a heartbeat file
    // the seconds alone decide.
    return now >= window_.storyEnd_ ||
           (now - start_ >= patience &&
            (window_.heartbeat_.empty() || frames_ >= kFramesPerSecondAtTheLeast * seconds_ ||
             now - lastFrame_ >= patience));
}

bool GameWindow::Find(int patienceSeconds, pid_t pid)
{
    // Set before the loop so that MayWait notices a game that ends before its window appears; the
    // cleared id keeps a failed search from leaving an old window in use.
    pid_ = pid;
    id_.clear();
    // No frames yet to count: a start-up slowed by a busy machine is waited
    // for as long as the game keeps working, as the game runs' own waits do.
    test_support::GamePatience patience(pid, std::chrono::seconds(patienceSeconds));
    while (patience.Lasts() && MayWait("(no window yet)")) {
        std::string found;
        if (RunProgram({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^Quarvel$"},
                       &found) == 0 &&
            !found.empty()) {
            // Several matches come one per line; the first is taken, and only if it is all digits,
            // since it is later parsed as a number.
            const std::string id = found.substr(0, found.find('\n'));
            if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) {
                id_ = id;
                return true;
            }
        }
        Sleep(200);
    }
    return false;
}

void GameWindow::Move(int x, int y)
{
    RunProgram({"xdotool", "mousemove", "--window", id_, std::to_string(x), std::to_string(y)});
}

void GameWindow::Click(int x, int y) { ClickWith("1", x, y); }

void GameWindow::RightClick(int x, int y) { ClickWith("3", x, y); }

void GameWindow::ClickWith(const std::string& button, int x, int y)
{
    // The move and the press come apart, as a hand makes them: the widget
    // under the pointer learns of it before the press.
    RunProgram({"xdotool", "mousemove", "--window", id_, std::to_string(x), std::to_string(y)});
    Sleep(300);
    // The press names no window and lands wherever the pointer stands, so the move must come
    // first.
    RunProgram({"xdotool", "mousedown", button});
    Sleep(150);
    RunProgram({"xdotool", "mouseup", button});
    Sleep(150);
}

void GameWindow::Drag(const std::vector<std::pair<int, int>>& points)
{
    if (points.empty())
        return;
    Press(points[0].first, points[0].second);
    MoveThrough(points);
    Release();
}

void GameWindow::Press(int x, int y)
{
    RunProgram({"xdotool", "mousemove", "--window", id_, std::to_string(x), std::to_string(y)});
    Sleep(300);
    RunProgram({"xdotool", "mousedown", "1"});
    Sleep(150);
}

void GameWindow::MoveThrough(const std::vector<std::pair<int, int>>& points)
{
    // Each point in a few steps, so that the game sees the pointer pass
    // through the squares between, as it does under a hand.
    for (size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = points[i - 1];
        const auto [x1, y1] = points[i];
        // From x 100 to 140 the steps are 110, 120, 130 and 140; integer division may round the
        // steps between, but the fourth lands exactly on the point.
        for (int step = 1; step <= 4; ++step) {
            RunProgram({"xdotool", "mousemove", "--window", id_, std::to_string(x0 + (x1 - x0) * step / 4),
                        std::to_string(y0 + (y1 - y0) * step / 4)});
            Sleep(40);
        }
    }
    Sleep(150);
}

void GameWindow::Release()
{
    RunProgram({"xdotool", "mouseup", "1"});
    Sleep(150);
}

void GameWindow::Type(const std::string& text)
{
    // The keys go to whichever window has the focus, so the focus must have arrived before they
    // are sent.
    RunProgram({"xdotool", "windowfocus", "--sync", id_});
    RunProgram({"xdotool", "type", "--delay", "120", text});
}

void GameWindow::Key(const std::string& name, int times)
{
    RunProgram({"xdotool", "windowfocus", "--sync", id_});
    std::vector<std::string> press = {"xdotool", "key", "--delay", "150"};
    for (int i = 0; i < times; ++i)
        press.push_back(name);
    RunProgram(press);
}

Screenshot GameWindow::Take(const std::filesystem::path& file)
{
    // Read straight from the server: no program to start for every look,
    // which on a busy machine takes longer than the game's frame.
    Screenshot shot;
    if (!id_.empty())
        shot.pixels = display_.Grab(std::strtoul(id_.c_str(), nullptr, 10));
    // An empty grab leaves the previous picture in the file.
    if (!shot.Empty())
        test_support::WriteScreenPng(file.string(), shot.pixels);
    return shot;
}

bool GameWindow::WaitFor(const std::function<bool(const Screenshot&)>& shows, const std::filesystem::path& file,
                         int patienceSeconds)
{
    Patience patience(*this, patienceSeconds);
    return WaitFor(shows, file, patience);
}

bool GameWindow::WaitFor(const std::function<bool(const Screenshot&)>& shows, const std::filesystem::path& file,
                         Patience& patience)
{
    while (MayWait(file) && !patience.Over()) {
        const Screenshot shot = Take(file);
        if (!shot.Empty() && shows(shot))
            return true;
        Sleep(150);
    }
    return false;
}

// Each call uses up the change it reports. Patience keeps its own last beat, so neither takes
// frames from the other.
int GameWindow::NewFrames()
{
    const auto time = Beat();
    if (time == lastBeat_)
        return 0;
    lastBeat_ = time;
    return 1;
}

bool GameWindow::RepeatUntil(const std::function<void()>& act,
                             const std::function<bool(const Screenshot&)>& leadsOn,
                             const std::filesystem::path& file, int patienceSeconds)
{
    Patience patience(*this, patienceSeconds);
    while (!patience.Over()) {
        act();
        // Drops frames presented up to the end of the action, so that only later ones count
        // towards taking it in.
        NewFrames();
        int frames = 0;
        bool ledOn = false;
        const auto acted = Clock::now();
        const bool waited = WaitFor(
            [&](const Screenshot& s) {
                frames += NewFrames();
                ledOn = leadsOn(s);
                // The wait ends on success or when the action counts as lost; ledOn tells the two
                // apart. Without a heartbeat frames stays 0, and the action is done just once.
                return ledOn || (frames >= kFramesToTakeAClick &&
                                 std::chrono::duration<double>(Clock::now() - acted).count() >=
                                     kSecondsToTakeAClick);
            },
            file, patience);
        if (ledOn)
            return true;
        if (!waited)
            break;
    }
    return false;
}

bool GameWindow::Close()
{
    return !id_.empty() && display_.Close(std::strtoul(id_.c_str(), nullptr, 10));
}

// Reasons add up, and an empty answer means that the wait merely ran out of patience.
std::string GameWindow::Why()
{
    std::string why = display_.Alive() ? std::string() : display_.Report();
    if (pid_ > 0 && !test_support::GameStillRuns(pid_))
        why += "\nthe game has ended; its output tells why";
    if (Clock::now() >= storyEnd_)
        why += "\nthe story's time is up";
    return why;
}

}  // namespace e2e
