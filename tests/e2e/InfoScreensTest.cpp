// The information screens in the real game, from the main menu, with real
// input: the high-score table shows its ten rows and returns, help turns its
// four pages back to the first, and the presentation closes on the fairy's
// "no" and runs to its end on "yes". One run of the game carries all the
// stories. Screenshots of every step stay in the test's output folder
// (build/tests/e2e-screens/<test>/).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "DesktopSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Start-up under the sanitizers with a software renderer takes seconds.
constexpr int kPatience = 120;

int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

bool ShowsTitle(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return std::abs(Red(c) - 40) <= 8 && std::abs(Green(c) - 37) <= 8 && std::abs(Blue(c) - 95) <= 8;
}

bool ShowsProfiles(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Blue(c) > Red(c) + 60 && Blue(c) > Green(c) + 30;
}

// The fairy's welcome over the players' screen.
bool ShowsWelcome(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(250, 150);
    return std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
}

// The menu, still, with its front in place: the wooden frame at the left
// edge, the green start button, the gold logo in the window.
bool ShowsMenu(const e2e::Screenshot& s)
{
    const uint32_t frame = s.At(10, 300), start = s.At(100, 70), logo = s.At(400, 265);
    return Red(frame) > Blue(frame) + 30 && Green(start) > Red(start) + 20 && Red(logo) > Blue(logo) + 60;
}

// Bright letters in a band of window rows across the table.
int BrightPixels(const e2e::Screenshot& s, int top, int bottom)
{
    int bright = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 120; x < 680; ++x) {
            const uint32_t c = s.At(x, y);
            bright += Red(c) > 190 && Green(c) > 190 && Blue(c) > 190;
        }
    return bright;
}

// The high-score table with its ten rows standing, row i's letters just
// above its line at y 432 - 30 i.
bool ShowsTenRows(const e2e::Screenshot& s)
{
    for (int i = 0; i < 10; ++i)
        if (BrightPixels(s, 150 + 30 * i, 167 + 30 * i) < 40)
            return false;
    return true;
}

bool Golden(uint32_t c) { return Red(c) > 170 && Green(c) > 120 && Blue(c) < 130; }

// The help's pages: the golden rims of the upper and the lower panel, the
// red book of page 0, the golden key of page 1.
bool UpperPanel(const e2e::Screenshot& s) { return Golden(s.At(10, 180)); }
bool LowerPanel(const e2e::Screenshot& s) { return Golden(s.At(700, 450)); }
bool ShowsHelpPage(const e2e::Screenshot& s, int page)
{
    const uint32_t book = s.At(93, 435);
    const bool red = Red(book) > Green(book) + 80;
    switch (page) {
    case 0: return UpperPanel(s) && LowerPanel(s) && red;
    case 1: return UpperPanel(s) && LowerPanel(s) && !red && Golden(s.At(749, 249));
    case 2: return !UpperPanel(s) && !LowerPanel(s);
    default: return UpperPanel(s) && !LowerPanel(s);
    }
}

// The fairy's question: the middle of its yes (green) and no (red) buttons,
// found in the region where her hint opens (it follows her head a little).
struct Found {
    int x = 0, y = 0, pixels = 0;
};

Found FindButton(const e2e::Screenshot& s, bool green)
{
    Found f;
    long sx = 0, sy = 0;
    for (int y = 200; y < 330; ++y)
        for (int x = green ? 360 : 500; x < (green ? 500 : 660); ++x) {
            const uint32_t c = s.At(x, y);
            const bool hit = green ? Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 40
                                   : Red(c) > Green(c) + 60 && Red(c) > Blue(c) + 40;
            if (hit) {
                ++f.pixels;
                sx += x;
                sy += y;
            }
        }
    if (f.pixels > 0) {
        f.x = int(sx / f.pixels);
        f.y = int(sy / f.pixels);
    }
    return f;
}

// The night backdrop of the information screens in the bottom corners.
bool InfoBackdrop(const e2e::Screenshot& s)
{
    for (int x : {20, 780}) {
        const uint32_t c = s.At(x, 580);
        if (!(Blue(c) > Red(c) + 20 && Blue(c) > 40 && Red(c) < 60))
            return false;
    }
    return true;
}

// (The menu's plant and curtains have the buttons' colours there too.)
bool ShowsQuestion(const e2e::Screenshot& s)
{
    return InfoBackdrop(s) && FindButton(s, true).pixels > 300 && FindButton(s, false).pixels > 300;
}

// The presentation's white veil between two steps.
bool ShowsVeil(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(400, 300);
    return Red(c) > 235 && Green(c) > 235 && Blue(c) > 235;
}

// Window pixels of the controls (y from the top).
constexpr int kTitleX = 400, kTitleY = 560;
constexpr int kWelcomeOkX = 400, kWelcomeOkY = 156;
constexpr int kPlayX = 580, kPlayY = 438;
constexpr int kMenuScoresX = 115, kMenuScoresY = 230;
constexpr int kMenuHelpX = 685, kMenuHelpY = 80;
constexpr int kMenuFairyX = 268, kMenuFairyY = 546;
constexpr int kScoresBackX = 400, kScoresBackY = 568;
constexpr int kHelpNextX = 695, kHelpBackX = 400, kHelpButtonsY = 576;

class InfoScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Start()) << "Xvfb could not be started";
        char tmpl[] = "/tmp/quarvel-e2e-info-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        const fs::path game = root_ / "game", data = root_ / "home" / "Ostrane Entertainment" / "Quarvel";
        fs::create_directories(game);
        fs::create_directories(data);
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
            fs::create_symlink(entry.path(), game / entry.path().filename());
        // A player to play with, so that nobody has to be typed in.
        std::string seeded = test_support::ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "GameInfo.xml");
        seeded = std::regex_replace(seeded, std::regex("<Players />\\s*<ActivePlayer name=\"\" />"),
                                    "<Players>\n"
                                    "        <Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                    "            <DataElem name=\"Level\" type=\"int\" value=\"3\" />\n"
                                    "        </Player>\n"
                                    "    </Players>\n"
                                    "    <ActivePlayer name=\"Ann\" />");
        std::ofstream(data / "GameInfo.xml") << seeded;
        screens_ = fs::path(QV_BINARY_DIR) / "tests" / "e2e-screens" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(screens_);
        fs::create_directories(screens_);
    }

    void TearDown() override
    {
        if (pid_ > 0 && test_support::GameAlive(pid_)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (!HasFailure())
            fs::remove_all(root_);
        else
            std::fprintf(stderr, "kept %s; screens in %s\n", root_.c_str(), screens_.c_str());
    }

    // Waits for the screen, the step's picture kept under `shot`.
    ::testing::AssertionResult Reach(const std::function<bool(const e2e::Screenshot&)>& shows,
                                     const std::string& shot, int patience = kPatience)
    {
        if (window_.WaitFor(shows, screens_ / shot, patience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not reached; see " << (screens_ / shot) << "\n"
                                             << test_support::ReadAll(root_ / "run.txt");
    }

    // From the start to the menu: the title's click, the welcome's OK, Play.
    void ReachMenu()
    {
        test_support::GameLaunch launch;
        launch.argv = {QV_GAME_BINARY};
        launch.folder = root_ / "game";
        launch.home = root_ / "home";
        launch.output = root_ / "run.txt";
        pid_ = test_support::StartGame(launch);
        ASSERT_GT(pid_, 0);
        ASSERT_TRUE(window_.Find(kPatience, pid_)) << test_support::ReadAll(launch.output);
        bool titleSeen = false;
        ASSERT_TRUE(Reach(
            [&](const e2e::Screenshot& s) {
                titleSeen = titleSeen || ShowsTitle(s);
                if (titleSeen && !ShowsProfiles(s))
                    window_.Click(kTitleX, kTitleY);
                // The night sky of the title has the bubble's colour there.
                return ShowsProfiles(s) && ShowsWelcome(s);
            },
            "1-welcome.png"));
        ASSERT_TRUE(Reach(
            [&](const e2e::Screenshot& s) {
                if (ShowsWelcome(s))
                    window_.Click(kWelcomeOkX, kWelcomeOkY);
                return ShowsProfiles(s) && !ShowsWelcome(s);
            },
            "2-players.png"));
        window_.Click(kPlayX, kPlayY);
        ASSERT_TRUE(Reach(ShowsMenu, "3-menu.png"));
    }

    // Clicks at (x, y) until the screen shows what it should (a click while
    // a cross-fade runs, or in the first moments of a hint, is not taken).
    ::testing::AssertionResult ClickUntil(int x, int y, const std::function<bool(const e2e::Screenshot&)>& shows,
                                          const std::string& shot)
    {
        for (int tries = 0; tries < 20; ++tries) {
            window_.Click(x, y);
            if (window_.WaitFor(shows, screens_ / shot, 5))
                return ::testing::AssertionSuccess();
        }
        return Reach(shows, shot, 1);
    }

    e2e::VirtualDisplay display_;
    e2e::GameWindow window_;
    fs::path root_, screens_;
    pid_t pid_ = -1;
};

TEST_F(InfoScreens, FromTheMenuToEachScreenAndBack)
{
    ASSERT_NO_FATAL_FAILURE(ReachMenu());

    // The high-score table: its ten rows bounce in; "Back" returns.
    ASSERT_TRUE(ClickUntil(kMenuScoresX, kMenuScoresY, [](const e2e::Screenshot& s) { return !ShowsMenu(s); },
                           "4-scores-coming.png"));
    ASSERT_TRUE(Reach(ShowsTenRows, "5-scores.png"));
    ASSERT_TRUE(ClickUntil(kScoresBackX, kScoresBackY, ShowsMenu, "6-menu.png"));

    // Help: four pages on and back to the first.
    ASSERT_TRUE(ClickUntil(kMenuHelpX, kMenuHelpY, [](const e2e::Screenshot& s) { return !ShowsMenu(s); },
                           "7-help-coming.png"));
    ASSERT_TRUE(Reach([](const e2e::Screenshot& s) { return ShowsHelpPage(s, 0); }, "8-help-page0.png"));
    ASSERT_TRUE(ClickUntil(kHelpNextX, kHelpButtonsY, [](const e2e::Screenshot& s) { return ShowsHelpPage(s, 1); },
                           "9-help-page1.png"));
    for (int page : {2, 3, 0}) {
        window_.Click(kHelpNextX, kHelpButtonsY);
        ASSERT_TRUE(Reach([page](const e2e::Screenshot& s) { return ShowsHelpPage(s, page); },
                          "10-help-next-page" + std::to_string(page) + ".png"));
    }
    ASSERT_TRUE(ClickUntil(kHelpBackX, kHelpButtonsY, ShowsMenu, "11-menu.png"));

    // The presentation: the fairy asks; "no" closes it at once.
    ASSERT_TRUE(ClickUntil(kMenuFairyX, kMenuFairyY, ShowsQuestion, "12-question.png"));
    const Found no = FindButton(window_.Take(screens_ / "12-question.png"), false);
    ASSERT_TRUE(ClickUntil(no.x, no.y, ShowsMenu, "13-menu.png"));

    // Asked again, "yes": the tour plays with its veil between the steps, to
    // its end, and the menu comes back.
    ASSERT_TRUE(ClickUntil(kMenuFairyX, kMenuFairyY, ShowsQuestion, "14-question.png"));
    const Found yes = FindButton(window_.Take(screens_ / "14-question.png"), true);
    ASSERT_TRUE(ClickUntil(yes.x, yes.y, [](const e2e::Screenshot& s) { return !ShowsQuestion(s); },
                           "15-answered.png"));
    ASSERT_TRUE(Reach(ShowsVeil, "16-veil.png"));
    ASSERT_TRUE(Reach(ShowsMenu, "17-menu-after-the-tour.png", 2 * kPatience));

    // The log names what the stand-ins leave out, and nothing failed.
    const std::string log =
        test_support::ReadAll(root_ / "home" / "Ostrane Entertainment" / "Quarvel" / "Log" / "log.htm");
    EXPECT_NE(log.find("ISpyLevel"), std::string::npos) << "the tour's missing hidden-object screen is named";
}

}  // namespace
