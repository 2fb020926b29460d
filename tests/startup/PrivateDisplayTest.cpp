// The tests' own X server takes a held key as one press: a busy machine may
// hold xdotool's key past the repeat delay, and a repeat would reach the game
// as another press of it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/PrivateDisplay.h"

namespace {

namespace fs = std::filesystem;

TEST(PrivateDisplayKeys, AKeyHeldPastTheRepeatDelayIsOnePress)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
    const fs::path root = fs::temp_directory_path() / ("quarvel-keys-" + std::to_string(::getpid()));
    fs::create_directories(root);
    {
        test_support::PrivateDisplay display;
        ASSERT_TRUE(display.Start(root / "xvfb.log", 320, 240)) << display.Report();
        Display* x = XOpenDisplay(display.Name().c_str());
        ASSERT_NE(x, nullptr);
        const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 320, 240, 0, 0, 0);
        XSelectInput(x, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(x, window);
        for (XEvent e;;) {
            XNextEvent(x, &e);
            if (e.type == MapNotify)
                break;
        }
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
        XSync(x, False);

        // Held for more than twice the server's usual repeat delay (660 ms).
        ASSERT_EQ(std::system("xdotool keydown a && sleep 1.5 && xdotool keyup a"), 0);
        XSync(x, False);
        int presses = 0, releases = 0;
        while (XPending(x) > 0) {
            XEvent e;
            XNextEvent(x, &e);
            presses += e.type == KeyPress;
            releases += e.type == KeyRelease;
        }
        XCloseDisplay(x);
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(releases, 1);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
