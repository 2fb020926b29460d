// Test entry point: every test process gets a private, throw-away per-user
// data folder and runs headless, so no test touches the developer's files
// or blocks on a message box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SanitizerDefaults.h"

// Leaks inside system libraries (dbus, Mesa, X11) are not ours: the
// suppressions file names them. scripts/test.sh also exports it, so that
// game processes started by tests see it too.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" QV_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QUARVEL_HEADLESS", "1", 1);
    // Mesa's llvmpipe can crash inside LeakSanitizer's exit-time check on
    // its thread-local storage; softpipe draws the same pixels without threads.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    if (!getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    // With no session bus named, SDL's video start has libdbus fork a helper
    // to launch one, and the child allocates before it execs. Under the
    // sanitizer a lock of its allocator held at the fork by another thread
    // (the game's picture decoders, slow on a busy machine) is never let go
    // in the child, and the game waits on it for ever. The tests need no bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);

    char tmpl[] = "/tmp/quarvel-test-XXXXXX";
    const char* home = mkdtemp(tmpl);
    if (home)
        setenv("XDG_DATA_HOME", home, 1);
    int rc = RUN_ALL_TESTS();
    if (home && !getenv("QUARVEL_KEEP_TEST_HOME")) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return rc;
}
