#pragma once
// The sample game run by an end-to-end test: its own X server, a game
// folder of the test's own made of the sample data, a private per-user
// folder, the game started and closed as a player does, screenshots kept
// in build/tests/e2e-screens/<test>/, and the way in as far as the
// players' screen.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "DesktopSession.h"

namespace e2e {

// Start-up under the sanitizers with a software renderer takes seconds.
constexpr int kScreenPatience = 120;

// Window pixels of the controls on the way in (y from the top).
constexpr int kTitleClickX = 400, kTitleClickY = 560;
constexpr int kPlayX = 580, kPlayY = 438;
constexpr int kWelcomeOkX = 400, kWelcomeOkY = 156;
// The main menu's start button.
constexpr int kStartGameX = 115, kStartGameY = 80;

inline int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }

// The load and title pictures: deep blue at (60, 300). A click on the load
// picture does nothing; on the title it leads on.
bool ShowsTitle(const Screenshot& s);
// The players' screen: its blue background beside the panel.
bool ShowsProfiles(const Screenshot& s);
// The fairy's welcome: the dark speech bubble over the caption.
bool ShowsWelcome(const Screenshot& s);

// The main menu, still, with the fairy in her seat (the welcome line and
// the name on her panel follow her opacity): it takes clicks.
bool ShowsMainMenu(const Screenshot& s);

// A value of the player file, or -1.
int StoredInt(const std::string& file, const std::string& name);

class GameSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartGame();
    // Closes the window as its close button does; the game must end by itself.
    void CloseWindow();
    // The players' screen, reached as a player reaches it: after the splash
    // pictures, a click on the title. The title's picture is kept.
    void ReachProfiles(const std::string& shot);
    // The fairy's welcome to the active player stands over the players'
    // screen until its OK is pressed (clicks in its first moments do not
    // count, so the click is repeated until it goes).
    void DismissWelcome(const std::string& shot);
    // "Play" on the players' screen leads to the main menu; its start button
    // zooms into the shelf.
    void PlayThroughMenu(const std::string& shot);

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
