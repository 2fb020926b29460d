// Test entry point: every test process gets a private, throw-away per-user
// data folder and runs headless, so no test touches the developer's files
// or blocks on a message box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QUARVEL_HEADLESS", "1", 1);
    if (!getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);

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
