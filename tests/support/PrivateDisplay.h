#pragma once
// An X server of the test's own (Xvfb): no other test's window lies over
// ours or takes the focus or the pointer, and the display lives exactly as
// long as the test.
//
// Xvfb picks a free display number itself (-displayfd), so starting it
// never races another server for a number. It never resets (-noreset, and
// one connection of ours stays open for the whole test): an X server resets
// whenever its last client leaves, which in a test is the moment between one
// game and the next. Its keys never repeat (-r): a test's key press is a
// tap, however long a busy machine holds it. Its messages go to a log file,
// and a test asks Alive() and Report() instead of waiting out its patience
// on a display that is gone.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    // Stops the server and puts DISPLAY back as it was.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts Xvfb with one screen of width x height, waits until it takes
    // clients and sets DISPLAY for the test and every program it starts. The
    // server's messages go to `logFile`.
    bool Start(const std::filesystem::path& logFile, int width = 1024, int height = 768);
    const std::string& Name() const { return name_; }

    // Whether the server still runs.
    bool Alive();
    // What became of the server (its exit status or signal) and the end of
    // its log: for a failure message.
    std::string Report();

    // The window's picture as 800 x 600 ARGB words, row 0 at the bottom
    // (empty when the window cannot be read, say before it is mapped).
    std::vector<uint32_t> Grab(unsigned long window);
    // Asks the window to close (WM_DELETE_WINDOW), as a window manager does.
    bool Close(unsigned long window);
    // The size of a mapped top-level window named `title` (its WM_NAME's
    // bytes), or false while there is none.
    bool WindowSize(const std::string& title, int& width, int& height);

private:
    void Stop();

    pid_t pid_ = -1;
    int status_ = 0;           // of the ended server
    bool ended_ = false;
    std::string name_;
    std::filesystem::path log_;
    void* keeper_ = nullptr;   // the connection held open (Display*)
    void* previousErrorHandler_ = nullptr;  // Xlib's, put back at the end
    bool displaySet_ = false;  // DISPLAY names this server
    bool hadDisplay_ = false;
    std::string previousDisplay_;
};

}  // namespace test_support
