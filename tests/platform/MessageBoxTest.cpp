/*
 * Checks when the program counts as headless, where an error box goes in that case, and how its
 * text is broken into lines. The first two tests change environment variables through EnvGuard,
 * which puts them back when the test ends, and the last one calls WrapBoxText directly.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name)
    {
        const char* v = getenv(name);
        // Unset and empty are kept apart, so a variable that did not exist is removed again and
        // not left behind as an empty one.
        had_ = v != nullptr;
        value_ = v ? v : "";
    }
    ~EnvGuard()
    {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }
    void Set(const char* value)
    {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    bool had_;
    std::string value_;
};

TEST(MessageBox, HeadlessWhenAskedOrWithoutADisplay)
{
    EnvGuard headless("QUARVEL_HEADLESS"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
    // Either display variable is enough to show a box, an empty one counts as missing, and "0"
    // does not ask for headless mode.
    struct Case {
        const char* headless;
        const char* display;
        const char* wayland;
        bool expected;
    } cases[] = {
        {"1", ":0", nullptr, true},
        {nullptr, ":0", nullptr, false},
        {"0", nullptr, "wayland-0", false},
        {nullptr, nullptr, nullptr, true},
        {nullptr, "", "", true},
    };
    for (const Case& c : cases) {
        headless.Set(c.headless);
        display.Set(c.display);
        wayland.Set(c.wayland);
        EXPECT_EQ(platform::IsHeadless(), c.expected)
            << (c.headless ? c.headless : "-") << " " << (c.display ? c.display : "-");
    }
}

TEST(MessageBox, HeadlessBoxGoesToTheHookAndReturns)
{
    EnvGuard headless("QUARVEL_HEADLESS");
    headless.Set("1");
    std::vector<std::pair<std::string, std::string>> seen;
    platform::SetMessageBoxHook(
        [&](const std::string& caption, const std::string& text) { seen.emplace_back(caption, text); });
    platform::ShowErrorMessageBox("\xCE\xF8\xE8\xE1\xEA\xE0!", "Can't load KeyMap.xml!");
    // The hook refers to the local list and must be gone before the list is. The box shown next
    // proves the removal: the count stays at one.
    platform::SetMessageBoxHook(nullptr);
    platform::ShowErrorMessageBox("unseen", "unseen");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "\xCE\xF8\xE8\xE1\xEA\xE0!");  // the caller's bytes, unconverted
    EXPECT_EQ(seen[0].second, "Can't load KeyMap.xml!");
}

// SDL's box lays each line out unbroken and as wide as it is: long lines
// are broken at a blank or after a path separator, a word longer than a
// line is cut, and the text's own line breaks stay.
TEST(MessageBox, LongLinesAreBrokenForTheBox)
{
    // A line holds 64 characters. With a60, the blank and ten more make 71, so the break replaces
    // the blank; a path keeps its slash at the end of the upper line.
    const std::string x64(64, 'x'), a60(60, 'a'), p40(40, 'p'), q40(40, 'q');
    const struct {
        const char* what;
        std::string text, shown;
    } cases[] = {
        {"short", "Can't load KeyMap.xml!", "Can't load KeyMap.xml!"},
        {"a full line", x64, x64},
        {"one past a full line", x64 + "x", x64 + "\nx"},
        {"at the last blank", a60 + " bbbbbbbbbb", a60 + "\nbbbbbbbbbb"},
        {"after a folder", "/" + p40 + "/" + q40 + "/file.xml", "/" + p40 + "/\n" + q40 + "/file.xml"},
        {"own line breaks", "one\n\ntwo\n", "one\n\ntwo\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WrapBoxText(c.text), c.shown) << c.what;
}

}  // namespace
