// The field's display in a real window: in cheat mode Page Up steps through
// the sixteen styles, each its own look, and a water style's background
// moves while nothing is done; a press starts the level's time and the
// gauge's liquid falls; the map button slides the overview map up and its
// close button takes it away. The style key and the map's buttons are the
// story's own, each pressed once when the game is ready for it; the way in
// is passed through.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "FieldSession.h"
#include "GameSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using e2e::Blue;
using e2e::Green;
using e2e::Red;
using e2e::Count;
using e2e::GaugeTop;
constexpr int kPatience = e2e::kScreenPatience;

// The view's left margin beside the centred test level: only background.
constexpr e2e::Area kBackground = {10, 200, 60, 350};
// The field's squares, whose ground each style paints its own way.
constexpr e2e::Area kSquares = {140, 170, 400, 390};
// The top strip's map button, left of the time gauge's tube (whose bubbles
// never rest), and the map's close button with the parchment around it.
constexpr e2e::Area kTopStrip = {740, 2, 770, 42};
constexpr e2e::Area kMapClose = {560, 30, 720, 80};

std::array<int, 3> MeanColour(const e2e::Screenshot& s, const e2e::Area& a)
{
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) {
            const uint32_t c = s.At(x, y);
            sum[0] += Red(c);
            sum[1] += Green(c);
            sum[2] += Blue(c);
            ++n;
        }
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

long Difference(const e2e::Screenshot& a, const e2e::Screenshot& b, const e2e::Area& area)
{
    long d = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            d += std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) + std::abs(Blue(p) - Blue(q));
        }
    return d;
}

// The map's parchment beside the map itself, left of the panel's middle.
bool ShowsMap(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(140, 330);
    return Red(c) > 170 && Green(c) > 150 && Blue(c) > 100 && Red(c) > Blue(c) + 30;
}

class FieldDisplay : public e2e::GameSession {
protected:
    void SetUp() override
    {
        e2e::GameSession::SetUp();
        fs::remove(game_ / "level.xml");
        fs::create_symlink(fs::path(QV_TEST_DATA) / "field" / "level.xml", game_ / "level.xml");
    }

    // A player at Level 1 in cheat mode, without tips.
    void SeedCheatingPlayer()
    {
        ASSERT_TRUE(test_support::SeedPlayerFile(data_, game_ / "GameInfo.xml", "Ann",
                                                 {{"Level", "int", "1"},
                                                  {"Score", "int", "0"},
                                                  {"HintsEnabled", "bool", "0"},
                                                  {"CompleteISpyLevels", "int", "1"},
                                                  {"SavedInfo", "int", "0"}},
                                                 test_support::ShelfStoriesTold(1)));
        // The player file the game reads, not the sample it was made from.
        std::string seeded = test_support::ReadAll(data_ / "GameInfo.xml");
        seeded = std::regex_replace(seeded, std::regex("name=\"CheatMode\" type=\"bool\" value=\"0\""),
                                    "name=\"CheatMode\" type=\"bool\" value=\"1\"");
        ASSERT_NE(seeded.find("name=\"CheatMode\" type=\"bool\" value=\"1\""), std::string::npos);
        std::ofstream(data_ / "GameInfo.xml") << seeded;
    }

    // The screenshot after the game has shown a few more frames.
    e2e::Screenshot Later(const std::string& shot)
    {
        NewFrames();
        int frames = 0;
        e2e::Screenshot taken;
        const bool later = window_.WaitFor(
            [&](const e2e::Screenshot& s) {
                frames += NewFrames();
                taken = s;
                return frames >= 3;
            },
            screens_ / shot, kPatience);
        EXPECT_TRUE(later) << "no frames came; see " << (screens_ / shot) << "\n" << window_.Why();
        return taken;
    }
};

TEST_F(FieldDisplay, StylesLookApartWaterMovesTheGaugeFallsAndTheMapSlides)
{
    ASSERT_NO_FATAL_FAILURE(SeedCheatingPlayer());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    ASSERT_NO_FATAL_FAILURE(PlayThroughMenu("1-menu.png"));
    const int starts = Count(Log(), " start</");
    // Passed through: the way into the level.
    ASSERT_TRUE(ClickUntil(400, 300, [&](const e2e::Screenshot&) { return Count(Log(), " start</") > starts; },
                           screens_ / "1-shelf.png"))
        << Log();
    // The display is up when the gauge shows its full tube.
    ASSERT_TRUE(window_.WaitFor([](const e2e::Screenshot& s) { const int top = GaugeTop(s); return top >= 0 && top < 120; },
                                screens_ / "2-display.png", kPatience))
        << "no full time gauge at the right edge";

    // Page Up: the next style, sixteen times round to the level's own, each
    // pressed once the level's opening has gone or the style before has been
    // shown over a few frames.
    ASSERT_TRUE(window_.WaitFor(e2e::ShowsOpeningGone, screens_ / "2-display.png", kPatience));
    std::vector<std::array<int, 3>> looks, grounds;
    const auto any = [](const e2e::Screenshot&) { return true; };
    for (int k = 0; k < 16; ++k) {
        const std::string shot = "3-style-" + std::to_string(k) + ".png";
        ASSERT_TRUE(KeyOnce("Prior", any, LogGrows("Стиль поля "), screens_ / shot))
            << "Page Up changed no style\n"
            << Log();
        const e2e::Screenshot s = Later(shot);
        looks.push_back(MeanColour(s, kBackground));
        grounds.push_back(MeanColour(s, kSquares));
        // The level's style is the ninth: the ninth press (k 8) shows the deep water of the second.
        if (k == 8) {
            const e2e::Screenshot later = Later("4-water-later.png");
            EXPECT_GT(Difference(s, later, kBackground), 2000) << "the water's background stood still";
        }
    }
    // Two styles differ in their background or in the ground of their
    // squares: the water styles lay much the same blue over their caustics.
    // The two deep-water styles (presses k 8 and 10) may match in both.
    auto apart = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            if (i == 8 && j == 10)
                continue;
            EXPECT_TRUE(apart(looks[i], looks[j]) > 6 || apart(grounds[i], grounds[j]) > 6)
                << "styles " << i << " and " << j << " look alike";
        }

    // A press on the field starts the level's time: the liquid falls.
    window_.Click(400, 300);
    e2e::RunProgram({"xdotool", "mousemove", "790", "590"});
    const int top = GaugeTop(Later("5-pressed.png"));
    ASSERT_GE(top, 0);
    ASSERT_TRUE(window_.WaitFor([&](const e2e::Screenshot& s) { return GaugeTop(s) > top + 2; },
                                screens_ / "5-gauge-fell.png", kPatience))
        << "the gauge's liquid stayed at " << top;

    // The map button in the top strip slides the map up, once the button is
    // at rest; its close button takes it away, once the map is at rest.
    ASSERT_TRUE(ClickOnce(760, 25, Steady(any, kTopStrip), ShowsMap, screens_ / "6-map.png")) << Log();
    ASSERT_TRUE(ClickOnce(640, 54, Steady(ShowsMap, kMapClose), [](const e2e::Screenshot& s) { return !ShowsMap(s); },
                          screens_ / "7-map-closed.png"))
        << Log();
    CloseWindow();
}

}  // namespace
