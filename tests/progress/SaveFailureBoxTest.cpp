// The box of a save that failed, as SDL shows it on a screen 1024 pixels
// wide: its text, a long path and all, keeps it inside the screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/MessageBox.h"
#include "progress/PlayerFile.h"
#include "tests/support/PrivateDisplay.h"

namespace fs = std::filesystem;

namespace {

TEST(SaveFailureBox, FitsAScreen1024PixelsWide)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (the test script runs under xvfb-run)";
    char folder[] = "/tmp/quarvel-box-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.Start(fs::path(folder) / "xvfb.log", 1024, 768)) << display.Report();

    const std::string caption = "QV-TEST save failure";
    const std::string text =
        SaveFailureText("/home/konstantin.konstantinopolsky/.local/share/Ostrane Entertainment/Quarvel/GameInfo.xml",
                        "write: No space left on device");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A box the player sees: it stays until closed.
        ::unsetenv("QUARVEL_HEADLESS");
        platform::ShowErrorMessageBox(caption, text);
        ::_exit(0);
    }
    // Waits for the box; the bound only tells a box that never comes.
    int width = 0, height = 0;
    bool shown = false, ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!shown && !ended && std::chrono::steady_clock::now() < deadline) {
        shown = display.WindowSize(caption, width, height);
        ended = ::waitpid(child, nullptr, WNOHANG) == child;
        if (!shown && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    fs::remove_all(folder);
    ASSERT_TRUE(shown) << (ended ? "the box could not be shown" : "no box came");
    EXPECT_LE(width, 1024) << width << " x " << height;
}

}  // namespace
