// The sample game from the start to the players' and options screens, in a
// real window with real input: the title invites a click, a new player is
// typed and created (Escape on the way ends nothing), the music volume is
// set with the mouse, both written at once, the window is closed, and a
// second run finds both again; a long list of players scrolls by its lit
// arrow; a menu function that never returns is stopped and the screen goes
// on; started outside its folder the game refuses to run. The press on the
// lit arrow is made once, when the list has come to rest; the way to the
// players' screen is passed through. Screenshots of
// every screen stay in the test's output folder
// (build/tests/e2e-screens/<test>/).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "GameSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// The options' background is green beside the panel.
bool ShowsOptions(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Green(c) > Red(c) + 40 && Green(c) > Blue(c) + 30;
}

// Bright text pixels on the first line of the players' list: white, or
// golden where the line is the selected one.
int TextPixelsOnFirstPlayerLine(const e2e::Screenshot& s)
{
    int bright = 0;
    for (int y = 165; y < 197; ++y)
        for (int x = 300; x < 500; ++x) {
            const uint32_t c = s.At(x, y);
            bright += Red(c) > 200 && Green(c) > 160;
        }
    return bright;
}

// The title's invitation ("click to start"): white letters over the dark
// hills along the bottom edge.
bool ShowsTitleWithItsInvitation(const e2e::Screenshot& s)
{
    if (!ShowsTitle(s))
        return false;
    int bright = 0;
    for (int y = 552; y < 598; ++y)
        for (int x = 150; x < 650; ++x) {
            const uint32_t c = s.At(x, y);
            bright += Red(c) > 200 && Green(c) > 200 && Blue(c) > 200;
        }
    return bright > 150;
}

// The list's scroll arrows: blue while they can move the list, grey while
// they cannot. The point lies on the button's face beside its arrow.
struct ArrowButton {
    int x, y;
};
constexpr ArrowButton kArrowUp{602, 214}, kArrowDown{602, 294};
// Both arrows and the list between them.
constexpr e2e::Area kArrowsArea = {590, 205, 615, 300};

bool ArrowLit(const e2e::Screenshot& s, ArrowButton b)
{
    const uint32_t c = s.At(b.x, b.y);
    return Blue(c) > Red(c) + 60;
}

bool ArrowGrey(const e2e::Screenshot& s, ArrowButton b)
{
    const uint32_t c = s.At(b.x, b.y);
    return std::abs(Blue(c) - Red(c)) < 25 && Red(c) > 60;
}

// The music slider's track runs from x 330 to 590 on row 190: orange where
// it is filled, grey beyond the knob.
bool FilledAt(const e2e::Screenshot& s, int x)
{
    const uint32_t c = s.At(x, 190);
    return Red(c) > 180 && Green(c) > 100 && Blue(c) < 120;
}

bool EmptyTrackAt(const e2e::Screenshot& s, int x)
{
    const uint32_t c = s.At(x, 190);
    return Red(c) < 130 && Green(c) < 130 && Blue(c) < 130 && Red(c) > 50;
}

// Window pixels of the controls (y from the top).
constexpr int kNameEntryX = 400, kNameEntryY = 380;
constexpr int kCreateX = 220, kCreateY = 438;
constexpr int kOptionsX = 310, kOptionsY = 488;
constexpr int kBackX = 400, kBackY = 458;
// A click a quarter along the music track (65 of its 238 pixels).
constexpr int kMusicClickX = 395, kMusicClickY = 190;
constexpr int kArrowDownClickX = 584, kArrowDownClickY = 294;

class FirstScreens : public GameSession {};

TEST_F(FirstScreens, NewPlayerAndMusicVolumeAreKeptAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(window_.WaitFor(ShowsTitleWithItsInvitation, screens_ / "0-title.png", kScreenPatience))
        << "the title's \"click to start\" line never showed\n"
        << window_.Why();
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    const e2e::Screenshot empty = window_.Take(screens_ / "1-profiles.png");
    EXPECT_LT(TextPixelsOnFirstPlayerLine(empty), 20) << "a player listed before any was made";
    EXPECT_FALSE(ShowsWelcome(empty)) << "a welcome with nobody to greet";

    window_.Click(kNameEntryX, kNameEntryY);
    window_.Type("Ann");
    // Escape while the name is typed ends neither the game nor the name.
    window_.Key("Escape");
    window_.Click(kCreateX, kCreateY);
    // The fairy welcomes the new player by name.
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("2-welcome.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return TextPixelsOnFirstPlayerLine(s) > 60; },
                                screens_ / "2-player-created.png", kScreenPatience))
        << "the new player does not show in the list";
    // Written at once, not only at the end of the game.
    ASSERT_TRUE(PlayerFileComes([](const std::string& f) { return f.find("<Player name=\"Ann\"") != std::string::npos; }))
        << PlayerFile();

    window_.Click(kOptionsX, kOptionsY);
    ASSERT_TRUE(window_.WaitFor(ShowsOptions, screens_ / "3-options.png", kScreenPatience)) << Output();
    // The stored volume, 75, fills three quarters of the track; the click
    // waits until the panel has come to rest.
    ASSERT_TRUE(WaitForSteady([](const e2e::Screenshot& s) { return FilledAt(s, 480) && EmptyTrackAt(s, 560); },
                              kTracksArea, screens_ / "3-options.png"))
        << "the options did not come to rest with the stored volume\n"
        << window_.Why();

    window_.Click(kMusicClickX, kMusicClickY);
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return FilledAt(s, 360) && EmptyTrackAt(s, 480); },
                                screens_ / "4-music-volume-set.png", kScreenPatience))
        << "the music slider did not move";
    ASSERT_TRUE(PlayerFileComes([](const std::string& f) {
        const int volume = StoredInt(f, "MusicVolume");
        return volume >= 20 && volume <= 35;
    })) << "the volume is not written at once\n" << PlayerFile();

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Ann\""), std::string::npos) << saved;
    const int volume = StoredInt(saved, "MusicVolume");
    EXPECT_GE(volume, 20);
    EXPECT_LE(volume, 35);

    // The second run shows the same player and the same volume.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("5-profiles-again.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("5-welcome-back.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return TextPixelsOnFirstPlayerLine(s) > 60; },
                                screens_ / "5-profiles-again.png", kScreenPatience))
        << "the player is gone after the restart";
    window_.Click(kOptionsX, kOptionsY);
    ASSERT_TRUE(window_.WaitFor(ShowsOptions, screens_ / "6-options-again.png", kScreenPatience)) << window_.Why();
    ASSERT_TRUE(WaitForSteady([](const e2e::Screenshot& s) { return FilledAt(s, 360) && EmptyTrackAt(s, 480); },
                              kTracksArea, screens_ / "6-options-again.png"))
        << "the music volume was not kept\n"
        << window_.Why();
    window_.Click(kBackX, kBackY);
    ASSERT_TRUE(window_.WaitFor(ShowsProfiles, screens_ / "7-back-to-profiles.png", kScreenPatience))
        << "Back did not return to the players' screen";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    EXPECT_EQ(StoredInt(PlayerFile(), "MusicVolume"), volume);
}

TEST_F(FirstScreens, DamagedPlayerFileIsSetAsideAndTheGameStarts)
{
    fs::create_directories(data_);
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
    const std::string damaged = "<root version=\"Quarvel 30.09.2008\"><GameInfo><DataElem name=";
    std::ofstream(data_ / "GameInfo.xml") << damaged;

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    const std::string log = Log();
    EXPECT_NE(log.find("The player file was damaged; it is kept as"), std::string::npos) << log;

    // The damaged file lies beside the new one, unchanged.
    int kept = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(data_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("GameInfo.xml", 0) == 0 && name != "GameInfo.xml" && name != "GameInfo.xml.bak") {
            ++kept;
            EXPECT_EQ(test_support::ReadAll(entry.path()), damaged) << name;
        }
    }
    EXPECT_EQ(kept, 1);

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    // The new player file is a whole one again.
    EXPECT_NE(PlayerFile().find("</root>"), std::string::npos) << PlayerFile();
}

// Closing the window while the screen changes under the black veil of a
// cross-fade: the player file written at the swap and again at exit keeps
// the player and the options whole.
TEST_F(FirstScreens, ClosingDuringACrossFadeLosesNothing)
{
    // Bob and four more: one name more than the list shows at once.
    std::string players = "<Players>\n"
                          "        <Player name=\"Bob\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                          "            <DataElem name=\"Level\" type=\"int\" value=\"3\" />\n"
                          "            <DataElem name=\"SavedInfo\" type=\"int\" value=\"0\" />\n"
                          "        </Player>\n";
    int id = 11;
    for (const char* name : {"Cid", "Dan", "Eve", "Fay"})
        players += std::string("        <Player name=\"") + name + "\" ignoreShowedHints=\"false\" highScoresId=\"" +
                   std::to_string(id++) + "\" />\n";
    const std::string bob = players + "    </Players>\n    <ActivePlayer name=\"Bob\" />";
    std::string seeded = SamplePlayerFile(bob);
    const std::string volume = "name=\"MusicVolume\" type=\"int\" value=\"";
    seeded.replace(seeded.find(volume + "75"), volume.size() + 2, volume + "40");
    WritePlayerFile(seeded);

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    // At the top of the list only the arrow that brings up the names below
    // is lit; a click on it scrolls the list to its end, where the other
    // arrow is lit (a click more at the end moves nothing).
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return ArrowLit(s, kArrowDown) && ArrowGrey(s, kArrowUp); },
                                screens_ / "1-list-at-its-top.png", kScreenPatience))
        << "at the top of a long list the down arrow is not the lit one\n"
        << window_.Why();
    ASSERT_TRUE(ClickOnce(kArrowDownClickX, kArrowDownClickY,
                          Steady([](const e2e::Screenshot& s) { return ArrowLit(s, kArrowDown) && ArrowGrey(s, kArrowUp); },
                                 kArrowsArea),
                          [](const e2e::Screenshot& s) { return ArrowLit(s, kArrowUp); },
                          screens_ / "1-list-at-its-end.png"))
        << "the lit arrow did not scroll the list";
    // A button turned off under the pointer keeps its look until the
    // pointer moves: it leaves for a click beside the panel, on nothing.
    window_.Click(60, 300);
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return ArrowLit(s, kArrowUp) && ArrowGrey(s, kArrowDown); },
                                screens_ / "1-list-at-its-end.png", kScreenPatience))
        << "at the end of the list the down arrow is still lit\n"
        << window_.Why();
    // Play leads to the main menu through a cross-fade: close as soon as the
    // veil darkens the players' screen.
    window_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(window_.WaitFor(
        [](const e2e::Screenshot& s) {
            const uint32_t c = s.At(60, 300);
            return Blue(c) > 8 && Blue(c) < 115 && Blue(c) > Red(c) + 15;
        },
        screens_ / "2-during-the-fade.png", kScreenPatience))
        << "no cross-fade seen";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());

    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Bob\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<ActivePlayer name=\"Bob\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("name=\"Level\" type=\"int\" value=\"3\""), std::string::npos) << saved;
    EXPECT_EQ(StoredInt(saved, "MusicVolume"), 40);
    for (const fs::directory_entry& entry : fs::directory_iterator(data_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // And the next run starts on it.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("3-next-run.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("3-welcome.png"));
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { return TextPixelsOnFirstPlayerLine(s) > 60; },
                                screens_ / "3-next-run.png", kScreenPatience));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
}

// A menu function that never returns (here the one Play calls) is stopped
// with a line naming the script and the function; the players' screen stays
// and goes on drawing, and the game closes as ever.
TEST_F(FirstScreens, AMenuFunctionThatNeverReturnsIsStoppedAndTheScreenGoesOn)
{
    std::string menus = test_support::ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "menus.lua");
    const std::string choose = "function ChooseSelectedPlayer()\n";
    ASSERT_NE(menus.find(choose), std::string::npos);
    const size_t endless = menus.find(choose) + choose.size();
    menus.insert(endless, "    while true do end\n");
    // The line the loop stands on in the written script.
    const std::string endlessLine =
        "menus.lua:" + std::to_string(1 + std::count(menus.begin(), menus.begin() + long(endless), '\n')) + ": ";
    fs::remove(game_ / "menus.lua");
    std::ofstream(game_ / "menus.lua") << menus;
    WritePlayerFile(SamplePlayerFile("<Players>\n"
                                     "        <Player name=\"Bob\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                     "            <DataElem name=\"Level\" type=\"int\" value=\"3\" />\n"
                                     "        </Player>\n"
                                     "    </Players>\n    <ActivePlayer name=\"Bob\" />"));

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    window_.Click(kPlayX, kPlayY);
    const std::string stopped = "выполнение функции ChooseSelectedPlayer остановлено";
    ASSERT_TRUE(window_.WaitFor([&](const e2e::Screenshot&) { return Log().find(stopped) != std::string::npos; },
                                screens_ / "2-stopped.png", kScreenPatience))
        << "no line about the stopped function\n"
        << Log() << window_.Why();
    EXPECT_NE(Log().find(endlessLine + stopped), std::string::npos) << Log();
    NewFrames();  // counted from here on
    int frames = 0;
    EXPECT_TRUE(window_.WaitFor(
        [&](const e2e::Screenshot& s) {
            frames += NewFrames();
            return frames >= kFramesAtRest && ShowsProfiles(s);
        },
        screens_ / "3-goes-on.png", kScreenPatience))
        << "the players' screen did not go on drawing\n"
        << window_.Why();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    EXPECT_NE(Log().find("Application shutdown!"), std::string::npos) << Log();
}

// Started from a folder without the game's data (the project's root, say),
// the game says so, writes nothing there or in the player's folder and ends
// with a failure; started without a display it ends with a failure too.
TEST_F(FirstScreens, OutsideItsFolderOrWithoutADisplayTheGameEndsWithAFailure)
{
    test_support::GameLaunch launch;
    launch.argv = {QV_GAME_BINARY};
    launch.folder = root_ / "elsewhere";
    launch.home = home_;
    launch.output = root_ / "outside.txt";
    fs::create_directories(launch.folder);
    const pid_t outside = test_support::StartGame(launch);
    ASSERT_GT(outside, 0);
    const std::string said = [&] {
        const int code = test_support::WaitGameExit(outside);
        EXPECT_EQ(code, 1);
        return test_support::ReadAll(launch.output);
    }();
    EXPECT_NE(said.find("settings.ini, start.lua"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(launch.folder)) << "the game wrote into the folder it was started in";
    EXPECT_TRUE(fs::is_empty(home_)) << "the game wrote into the player's folder";

    launch.folder = game_;
    launch.withVideo = false;
    const pid_t blind = test_support::StartGame(launch);
    ASSERT_GT(blind, 0);
    EXPECT_EQ(test_support::WaitGameExit(blind), 1) << test_support::ReadAll(launch.output);
}

}  // namespace
