// The won-level caption: letters from the global string, the timing from
// both ends towards the middle, when it reports finished, and a missing
// font or glow picture.
#include "DialogFixture.h"
#include "engine/GUIManager.h"
#include "engine/Singletons.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "widgets/LevelCompleteText.h"
#include "tests/support/TestFonts.h"

namespace {

class LevelCompleteTextTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The letters draw random delays, so a fixed seed keeps each run the same.
        platform::SeedRandom(7);
        savedDir = platform::CurrentDirectory();
        // The glow dot is read from the game folder.
        platform::ChangeDirectory(std::string(QV_TEST_DATA) + "/dialogs");
    }
    void TearDown() override
    {
        // Directory and string are global and go back before the base clears up, so later tests do
        // not inherit them.
        platform::ChangeDirectory(savedDir);
        GUI.strings.erase("LevelCompleteText");
        DialogFixture::TearDown();
    }
    // Capitals 10 wide in a 20 high font.
    static void AddFont()
    {
        test_support::CapitalsFont look;
        look.bearing = 1;
        test_support::AddCapitalsFont("Windsor72", look);
    }
    // The constructor reads the string and cuts it into letters, so font and caption are in place
    // before it runs.
    std::unique_ptr<LevelCompleteText> Make(const std::string& caption)
    {
        AddFont();
        GUI.strings["LevelCompleteText"] = caption;
        return std::make_unique<LevelCompleteText>();
    }
    std::string savedDir;
};

TEST_F(LevelCompleteTextTest, LettersComeFromTheTextAndWaitByDistanceFromTheNearerEnd)
{
    // k is the distance in characters to the nearer end of the text. In the ten letter text E is
    // at index 4, so k = min(4, 5) = 4 and its appear clock starts at -(1 + 0.32) = -1.32.
    struct Case {
        const char* text;
        std::vector<int> k;  // per letter
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"ABCDEFGHIJ", {0, 1, 2, 3, 4, 4, 3, 2, 1, 0}},
        {"AB CD", {0, 1, 1, 0}},  // the blank counts but makes no letter
    };
    for (const Case& c : cases) {
        auto t = Make(c.text);
        ASSERT_EQ(t->letters.size(), c.k.size()) << c.text;
        const int total = renderDevice.GetTextWidth(c.text, "Windsor72");
        for (size_t i = 0; i < c.k.size(); ++i) {
            const auto& l = t->letters[i];
            EXPECT_FLOAT_EQ(l.appear, -(1 + 0.08f * c.k[i])) << c.text << " " << i;
            // move starts 0.5 to 0.8 s behind appear, a random amount for each letter.
            EXPECT_GE(l.appear - l.move, 0.5f) << c.text << " " << i;
            EXPECT_LE(l.appear - l.move, 0.8f) << c.text << " " << i;
            EXPECT_EQ(l.first, i == 0);
            EXPECT_EQ(l.width, renderDevice.GetTextWidth(l.letter, "Windsor72"));
        }
        if (!c.k.empty()) {
            EXPECT_FLOAT_EQ(t->letters[0].xOffset, float(-(total / 2))) << c.text;
        }
        EXPECT_FALSE(t->IsFinished()) << c.text;
        t->Draw();
        EXPECT_EQ(t->IsFinished(), c.k.empty()) << c.text << ": only a text without letters is done at once";
    }
    // A blank widens the gap between its neighbours.
    auto t = Make("AB CD");
    const float step = t->letters[1].xOffset - t->letters[0].xOffset;
    EXPECT_GT(t->letters[2].xOffset - t->letters[1].xOffset, step);
}

TEST_F(LevelCompleteTextTest, EndsTurnFirstAndTheMiddleLast)
{
    struct Check {
        float at;                  // seconds after Start
        std::vector<bool> turned;  // appear value reached 0, per letter
    };
    // A letter turns 1 + 0.08 * k seconds after Start: 1.00 for the ends, 1.24 for k = 3 and 1.32
    // for the middle pair. The times keep 0.02 s off these thresholds so that rounding cannot flip
    // a result.
    const Check checks[] = {
        {0.98f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1.02f, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {1.30f, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1}},
        {1.34f, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    auto t = Make("ABCDEFGHIJ");
    float now = 0;
    for (const Check& c : checks) {
        t->Update(c.at - now);
        now = c.at;
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(t->letters[i].appear >= 0, bool(c.turned[i])) << c.at << "s letter " << i;
    }
    // However long the step, appear stops at 1.
    t->Update(100.0f);
    EXPECT_FALSE(t->IsFinished()) << "only Draw decides";
    EXPECT_FLOAT_EQ(t->letters[0].appear, 1.0f);
}

TEST_F(LevelCompleteTextTest, FinishesAfterTheMiddleLettersDotsFadeAndStartsAgain)
{
    auto t = Make("ABCDEFGHIJ");
    EXPECT_EQ(t->particle->pictureWidth, 8);
    const float dt = 1.0f / 60;
    float finishedAt = -1;
    bool additiveDots = false;
    // The limit of 300 frames, 5 s, ends the loop if the caption does not finish; finishedAt then
    // stays -1 and fails the checks below.
    for (int frame = 1; frame <= 300 && finishedAt < 0; ++frame) {
        t->Update(dt);
        rec->draws.clear();
        t->Draw();
        for (const auto& d : rec->draws)
            additiveDots |= d.state.blendDestination == platform::BlendFactor::One;
        if (t->IsFinished())
            finishedAt = frame * dt;
    }
    EXPECT_TRUE(additiveDots);
    // The middle letters move 1.82 to 2.12 s after Start; their dots last 0.55 s.
    EXPECT_GE(finishedAt, 2.36f);
    // 1.82 + 0.55 = 2.37 and 2.12 + 0.55 = 2.67; the bounds add a little for rounding and for the
    // one frame of 0.017 s by which the end can be noticed late.
    EXPECT_LE(finishedAt, 2.70f);
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);

    const float running = t->runningTime;
    // Start rewinds the letters and the finished mark but lets runningTime stand.
    t->Start();
    EXPECT_FALSE(t->IsFinished());
    EXPECT_FLOAT_EQ(t->letters[0].clock, 0);
    EXPECT_FLOAT_EQ(t->runningTime, running);
}

TEST_F(LevelCompleteTextTest, MissingFontAndGlowAreLoggedAndItStillRuns)
{
    // Back in the starting folder the relative path to adot.png finds nothing.
    platform::ChangeDirectory(savedDir);
    GUI.strings["LevelCompleteText"] = "AB";
    const std::string saved = LevelCompleteFontName;
    // The name is global and read in the constructor, so it is replaced for that one line and put
    // back at once for the other tests.
    LevelCompleteFontName = "NoSuchFont";
    LevelCompleteText t;
    LevelCompleteFontName = saved;
    const std::string log = ReadLog();
    EXPECT_NE(log.find("NoSuchFont"), std::string::npos);
    EXPECT_NE(log.find("adot.png"), std::string::npos);
    for (int i = 0; i < 300 && !t.IsFinished(); ++i) {
        t.Update(0.02f);
        t.Draw();
    }
    EXPECT_TRUE(t.IsFinished());
}

}  // namespace
