#pragma once
// What the end-to-end tests share: a virtual display of their own, the
// sample game in a folder of the test's own (its data linked in, so that a
// test may put a file of its own beside them), a private per-user folder,
// the game's runs with their output, and the screenshots of every screen in
// the test's output folder (build/tests/e2e-screens/<test>/).
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "DesktopSession.h"

namespace e2e {

// Start-up under the sanitizers with a software renderer takes seconds.
constexpr int kScreenPatience = 120;

inline int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }
// Each channel within `tolerance` of (r, g, b).
bool Near(uint32_t c, int r, int g, int b, int tolerance);

// The load and title pictures: deep blue at (60, 300). A click on the load
// picture does nothing; on the title it leads on.
bool ShowsTitle(const Screenshot& s);

// A value of the player file, or -1.
int StoredInt(const std::string& file, const std::string& name);

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartGame();
    // Closes the window as its close button does; the game must end by itself.
    void CloseWindow();

    std::string Output() const;
    std::string Log() const;
    std::string PlayerFile() const;

    VirtualDisplay display_;
    GameWindow window_;
    std::filesystem::path root_, game_, home_, data_, screens_;
    pid_t game_pid_ = -1;
    int runs_ = 0;
};

}  // namespace e2e
