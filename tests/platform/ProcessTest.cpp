/*
 * Checks that programs are started without a shell, that their exit codes come back, and that
 * OpenUrl accepts only http and https addresses with a host. Real small programs such as printf
 * and false are run, while opened addresses are caught by a hook.
 */
#include "platform/Process.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Process, ArgumentsReachTheProgramLiterally)
{
    TempDir dir;
    const std::vector<std::string> args = {
        "two words", "$(touch " + dir.path() + "/pwned)", "`id`", "a;b|c&d", "'quoted\"", "*", "",
        "> redirected",
    };
    // printf repeats its format for each argument, so every one appears in brackets on its own
    // line, and the empty one shows as [].
    std::vector<std::string> argv = {"printf", "[%s]\\n"};
    argv.insert(argv.end(), args.begin(), args.end());
    int exitCode = -1;
    ASSERT_TRUE(platform::RunProcess(argv, exitCode, dir / "out.txt"));
    EXPECT_EQ(exitCode, 0);

    std::string expected;
    for (const std::string& a : args)
        expected += "[" + a + "]\n";
    EXPECT_EQ(ReadWhole(dir / "out.txt"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("> redirected"));
}

TEST(Process, ExitCodesAndMissingPrograms)
{
    // Starts at 0 so that the 1 expected from "false" can only come from the call.
    int exitCode = 0;
    ASSERT_TRUE(platform::RunProcess({"false"}, exitCode));
    EXPECT_EQ(exitCode, 1);

    int pid = platform::SpawnProcess({"true"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProcess(pid), 0);

    // Either not started at all or ended with the shell-free "not found" code.
    bool started = platform::RunProcess({"quarvel-no-such-program"}, exitCode);
    if (started) {
        EXPECT_EQ(exitCode, 127);
    }
    EXPECT_FALSE(platform::RunProcess({}, exitCode));
}

TEST(Process, OnlyWebAddressesAreOpened)
{
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/more?x=1&y=2", true},
        {"HTTPS://Example.com", true},
        {"file:///etc/passwd", false},
        {"..\\play.url", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"http://", false},
        {"https:///path", false},
        {"http://host/a b", false},
        {"http://host/\n--help", false},
        {" http://host/", false},
        {"", false},
    };
    std::vector<std::string> opened;
    platform::SetOpenUrlHook([&](const std::string& a) { opened.push_back(a); });
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(platform::OpenUrl(c.address), c.opened) << c.address;
        // A refused address must not reach the hook either, so the return value alone is not
        // enough.
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.address;
        if (c.opened && !opened.empty()) {
            EXPECT_EQ(opened[0], c.address);
        }
    }
    // The hook refers to the local list, so it is removed before the list goes away.
    platform::SetOpenUrlHook(nullptr);
}

}  // namespace
