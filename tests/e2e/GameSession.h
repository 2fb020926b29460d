#pragma once
// One end-to-end test's game: an X server of its own, a game folder made of
// links to the sample data, a private per-user folder, the game process
// started and closed as a player does, and screenshots kept in
// build/tests/e2e-screens/<test>/. A failed test keeps its folders.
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

// The players' screen: its blue background at (60, 300), beside the panel.
bool ShowsProfiles(const Screenshot& s);

// An int value of the player file, or -1.
int StoredInt(const std::string& playerFile, const std::string& name);

class GameSession : public ::testing::Test {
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
