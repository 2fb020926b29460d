#include "PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "GameProcess.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers trip over.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// An X request that fails (a window not mapped yet, one that is gone) is
// answered by an error event; Xlib's default handler would end the test.
bool xRequestFailed = false;

int NoteXError(Display*, XErrorEvent*)
{
    xRequestFailed = true;
    return 0;
}

// A server that goes away under an open connection: Xlib would end the
// test; returning marks the connection dead instead, and Alive() says why.
void KeepGoingAfterIoError(Display*, void*) {}

Display* Keeper(void* keeper) { return static_cast<Display*>(keeper); }

std::string DescribeStatus(int status)
{
    if (WIFEXITED(status))
        return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended (status " + std::to_string(status) + ")";
}

}  // namespace

PrivateDisplay::~PrivateDisplay()
{
    Stop();
}

bool PrivateDisplay::Start(const std::filesystem::path& logFile, int width, int height)
{
    log_ = logFile;
    int pipeEnds[2] = {-1, -1};
    if (::pipe(pipeEnds) != 0)
        return false;
    ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    // No key repeat: a key press is a tap, but on a busy machine xdotool may
    // hold a key past the repeat delay, and the game then takes one press as
    // several (a cheat key stepped three levels too far that way).
    std::vector<std::string> args = {"Xvfb",       "-displayfd", std::to_string(pipeEnds[1]),
                                     "-screen",    "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten",  "tcp",        "-noreset", "-r"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    const int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (failed) {
        pid_ = -1;
        ::close(pipeEnds[0]);
        return false;
    }

    // The number comes once the server takes clients; a server that dies
    // first closes the pipe. A busy machine starts the server later, not
    // never: it is waited for as long as it keeps working, as a game is.
    std::string number;
    GamePatience patience(pid_);
    bool complete = false;
    while (!complete && patience.Lasts()) {
        pollfd watch = {pipeEnds[0], POLLIN, 0};
        if (::poll(&watch, 1, 200) <= 0)
            continue;
        char c = 0;
        if (::read(pipeEnds[0], &c, 1) != 1)
            break;
        if (c == '\n')
            complete = true;
        else
            number += c;
    }
    ::close(pipeEnds[0]);
    if (!complete || number.empty() || !Alive())
        return false;
    name_ = ":" + number;

    previousErrorHandler_ = reinterpret_cast<void*>(XSetErrorHandler(&NoteXError));
    Display* keeper = XOpenDisplay(name_.c_str());
    if (!keeper)
        return false;
    XSetIOErrorExitHandler(keeper, &KeepGoingAfterIoError, nullptr);
    keeper_ = keeper;

    const char* previous = std::getenv("DISPLAY");
    hadDisplay_ = previous != nullptr;
    previousDisplay_ = previous ? previous : "";
    ::setenv("DISPLAY", name_.c_str(), 1);
    displaySet_ = true;
    return true;
}

bool PrivateDisplay::Alive()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        ended_ = true;
        pid_ = -1;
        return false;
    }
    return true;
}

std::string PrivateDisplay::Report()
{
    std::string text = "Xvfb " + (name_.empty() ? std::string("(no display number yet)") : name_) + " ";
    if (Alive())
        text += "still runs";
    else if (ended_)
        text += DescribeStatus(status_);
    else
        text += "did not start";
    const std::string log = ReadAll(log_);
    const size_t keep = 2000;
    text += "; its log (" + log_.string() + ") ends:\n" + (log.size() > keep ? log.substr(log.size() - keep) : log);
    return text;
}

std::vector<uint32_t> PrivateDisplay::Grab(unsigned long window)
{
    std::vector<uint32_t> pixels;
    Display* display = Keeper(keeper_);
    if (!display || !Alive())
        return pixels;
    xRequestFailed = false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || xRequestFailed ||
        attributes.map_state != IsViewable || attributes.width < 800 || attributes.height < 600)
        return pixels;
    XImage* image = XGetImage(display, window, 0, 0, 800, 600, AllPlanes, ZPixmap);
    if (!image || xRequestFailed) {
        if (image)
            XDestroyImage(image);
        return pixels;
    }
    pixels.resize(800u * 600u);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            pixels[size_t(599 - y) * 800 + size_t(x)] = 0xFF000000u | uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

bool PrivateDisplay::Close(unsigned long window)
{
    Display* display = Keeper(keeper_);
    if (!display || !Alive())
        return false;
    xRequestFailed = false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    return sent && !xRequestFailed;
}

bool PrivateDisplay::WindowSize(const std::string& title, int& width, int& height)
{
    Display* display = Keeper(keeper_);
    if (!display || !Alive())
        return false;
    xRequestFailed = false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        // As its bytes, whatever their type (SDL's boxes name themselves in UTF-8).
        XTextProperty name = {};
        if (!XGetTextProperty(display, children[i], &name, XA_WM_NAME) || !name.value)
            continue;
        const bool named = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
        XWindowAttributes attributes;
        if (named && XGetWindowAttributes(display, children[i], &attributes) && !xRequestFailed &&
            attributes.map_state == IsViewable) {
            width = attributes.width;
            height = attributes.height;
            found = true;
        }
    }
    if (children)
        XFree(children);
    return found;
}

void PrivateDisplay::Stop()
{
    if (keeper_) {
        if (Alive())
            XCloseDisplay(Keeper(keeper_));
        keeper_ = nullptr;
    }
    if (previousErrorHandler_) {
        XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousErrorHandler_));
        previousErrorHandler_ = nullptr;
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Alive() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    if (displaySet_) {
        if (hadDisplay_)
            ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        displaySet_ = false;
    }
}

}  // namespace test_support
