#pragma once
// The sample game run by an end-to-end test: its own X server, a game
// folder of the test's own made of the sample data, a private per-user
// folder, the game started and closed as a player does, screenshots kept
// in build/tests/e2e-screens/<test>/, and the way in as far as the
// players' screen.
//
// Every step waits on what the game shows, counted in the frames it has
// presented (its heartbeat file) as well as in time, and a test ends at its
// first failed step: wrap the steps in ASSERT_NO_FATAL_FAILURE.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "DesktopSession.h"

namespace e2e {

// Start-up under the sanitizers with a software renderer takes seconds.
constexpr int kScreenPatience = 120;
// A picture that stays the same over this many frames has come to rest.
constexpr int kFramesAtRest = 5;
// A fairy's window takes no press in its first moments: this many frames
// after it has opened are at least a second of the game's time.
constexpr int kFramesOfAHintsFreeze = 60;

// Window pixels of the controls on the way in (y from the top).
constexpr int kTitleClickX = 400, kTitleClickY = 560;
constexpr int kPlayX = 580, kPlayY = 438;
constexpr int kWelcomeOkX = 400, kWelcomeOkY = 156;
// The main menu's start button.
constexpr int kStartGameX = 115, kStartGameY = 80;
// The continue-game question's Continue button.
constexpr int kContinueGameX = 400, kContinueGameY = 330;

// Window pixels, y from the top, right and bottom excluded.
struct Area {
    int left, top, right, bottom;
};
// Where the welcome stands and shrinks away, above the players' list (whose
// chosen line glows); nothing else moves there.
constexpr Area kWelcomeArea = {140, 0, 610, 160};
// The caption of a screen (under the veil of a cross-fade until it clears).
constexpr Area kCaptionArea = {150, 20, 650, 100};
// The options' music track, the sound track below it and their knobs: the
// panel has come to rest when they have.
constexpr Area kTracksArea = {320, 170, 600, 265};

inline int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }

// The load and title pictures: deep blue at (60, 300). A click on the load
// picture does nothing; on the title it leads on.
bool ShowsTitle(const Screenshot& s);
// The splash pictures before the load screen: the studio's sunset sky,
// then the engine's purple night.
bool ShowsStudioSplash(const Screenshot& s);
bool ShowsEngineSplash(const Screenshot& s);
// The players' screen: its blue background beside the panel.
bool ShowsProfiles(const Screenshot& s);
// The fairy's welcome: the dark speech bubble over the caption.
bool ShowsWelcome(const Screenshot& s);

// The continue-game question over the players' screen: the golden frame
// of its board on both sides of the middle of the window.
bool ShowsContinueQuestion(const Screenshot& s);

// The fairy: her dress, pink that none of the sample game's pictures has.
bool ShowsFairy(const Screenshot& s);

// The main menu, still, with the fairy in her seat (the welcome line and
// the name on her panel follow her opacity): it takes clicks.
bool ShowsMainMenu(const Screenshot& s);

// How many times `word` stands in `text`.
int Count(const std::string& text, const std::string& word);

// What a wait looks for in the window's picture.
using Shows = std::function<bool(const Screenshot&)>;

// The press a story is about: waits until `ready` shows (its last look kept
// as ready-<shot>), presses once, and waits until `taken` shows (the last
// look kept as <shot>). It never presses again: a press the game drops fails
// the story, as a player would meet it. Both waits count the game's frames
// as well as seconds.
::testing::AssertionResult PressOnce(GameWindow& window, const std::function<void()>& press, const Shows& ready,
                                     const Shows& taken, const std::filesystem::path& shot);
// Holds once `shows` holds and the picture inside `area` has stayed the same
// over kFramesAtRest frames: a panel that slides in, or a window that
// closes, has come to rest (a click that follows reaches what it is meant
// for, not something on its way in or out). Each call makes a fresh watch.
Shows Steady(GameWindow& window, Shows shows, Area area);
// Holds once `shows` has held in every look over `frames` of the game's
// frames: what must have run its time (at least a 60th of a second a frame)
// has done so.
Shows HeldFor(GameWindow& window, Shows shows, int frames);
// Waits until the game has presented `n` more frames; the last look is kept
// in `shot`.
::testing::AssertionResult LetFramesPass(GameWindow& window, int n, const std::filesystem::path& shot);

// A value of the player file, or -1.
int StoredInt(const std::string& file, const std::string& name);

// The hints a player file keeps of the fairy's shelf stories, all told.
std::string ShelfStoriesTold();

class GameSession : public ::testing::Test {
protected:
    using Shows = e2e::Shows;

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
    // The menu's start button, clicked until the menu gives way (a step
    // passed through).
    void StartFromMenu(const std::string& shot);

    // GameWindow::NewFrames.
    int NewFrames() { return window_.NewFrames(); }

    // RepeatUntil and ClickUntil: only for steps a story passes through; the
    // press a story is about goes through PressOnce.
    // GameWindow::RepeatUntil, within the screen's patience.
    ::testing::AssertionResult RepeatUntil(const std::function<void()>& act, const Shows& leadsOn,
                                           const std::filesystem::path& shot);
    // Clicks at (x, y) until `leadsOn` shows, as RepeatUntil.
    ::testing::AssertionResult ClickUntil(int x, int y, const Shows& leadsOn, const std::filesystem::path& shot);

    // e2e::PressOnce in this game's window.
    ::testing::AssertionResult PressOnce(const std::function<void()>& press, const Shows& ready, const Shows& taken,
                                         const std::filesystem::path& shot);
    // PressOnce with one click at (x, y), or one press of the key `name`.
    ::testing::AssertionResult ClickOnce(int x, int y, const Shows& ready, const Shows& taken,
                                         const std::filesystem::path& shot);
    ::testing::AssertionResult KeyOnce(const std::string& name, const Shows& ready, const Shows& taken,
                                       const std::filesystem::path& shot);

    // e2e::Steady in this game's window.
    Shows Steady(Shows shows, Area area);
    // Waits until Steady(shows, area) holds.
    bool WaitForSteady(const Shows& shows, const Area& area, const std::filesystem::path& shot);
    // Holds once the log holds `line` more often than when this was made.
    Shows LogGrows(const std::string& line);
    // At its first look, moves the pointer onto a round button at (x, y);
    // holds once the picture inside `around` differs from that first look:
    // the button glows under the pointer, so its layer is the top one and
    // takes input (a fairy's layer over it keeps it unchanged).
    Shows PointerWakes(int x, int y, Area around);
    // e2e::LetFramesPass in this game's window.
    ::testing::AssertionResult LetFramesPass(int n, const std::filesystem::path& shot);

    std::string Output() const;
    std::string Log() const;
    std::string PlayerFile() const;
    // Waits until the player file holds what `holds` looks for.
    bool PlayerFileComes(const std::function<bool(const std::string&)>& holds) const;
    // The sample game's player file with `players` (the players' elements and
    // the active player) in place of its empty list.
    std::string SamplePlayerFile(const std::string& players) const;
    // Writes the player file where the game keeps it (a folder open to its
    // owner only).
    void WritePlayerFile(const std::string& text);

    VirtualDisplay display_;
    GameWindow window_{display_};
    std::filesystem::path root_, game_, home_, data_, screens_;
    pid_t game_pid_ = -1;
    int runs_ = 0;
};

}  // namespace e2e
