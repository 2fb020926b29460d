// The texts of a level's start and end, each on its own: the level title,
// the lose-life words, the flying labels and the statistics tally.
#include <cmath>

#include "EndSceneFixture.h"
#include "foundation/Log.h"

namespace {

using namespace endscene_test;

class Texts : public EndSceneFixture {
protected:
    void SetUp() override
    {
        EndSceneFixture::SetUp();
        Build();
    }
    // The letters of the title's line at height y, joined.
    std::string TitleLine(const LevelTitle& title, float y)
    {
        // The letters come in list order. Blanks leave no trace, as they have no letter, so "AB
        // CD" would read "ABCD". Comparing y exactly works because the callers pass 16 and -16,
        // which a float holds without rounding.
        std::string s;
        for (const TitleLetter& l : title.letters)
            if (l.y == y)
                s += l.letter;
        return s;
    }
};

TEST_F(Texts, TheTitleNamesTheLevelsGroupAndItsNumber)
{
    // Levels count from 0 here but from 1 in the title. Level 10 is the eleventh level; less the
    // two bonus levels before it, it shows as 9. Level 7 is the eighth; less one, it shows as 7.
    struct Case {
        int level;
        const char* upper;
        const char* lower;
    };
    // Every fifth level is a bonus level: level 7 is the 7th match-3 level, 10 the 9th.
    const Case cases[] = {{0, "MEADOW", "LEVEL1"}, {7, "HILLS", "LEVEL7"}, {10, "WOOD", "LEVEL9"}};
    for (const Case& c : cases) {
        gameInfo.setLevel(c.level);
        // The same title is started for each case, so Start has to replace the old letters:
        // leftovers would turn up in the joined line.
        Scene().title.Start();
        EXPECT_EQ(TitleLine(Scene().title, 16), c.upper) << c.level;
        EXPECT_EQ(TitleLine(Scene().title, -16), c.lower) << c.level;
        EXPECT_FALSE(Scene().title.IsFinished());
    }
    // A group is five levels long, bonus level included: 15 / 5 = 3.
    EXPECT_EQ(LevelTitle::GroupTextId(15), "LevelName3");
}

TEST_F(Texts, TitleLettersSpinFromBothEndsAndBlanksCountWithoutALetter)
{
    struct Case {
        const char* line;
        std::vector<float> spin;
        std::vector<float> x;
    };
    // Each place inward from the nearer end delays the spin by 0.08, so the middle of five waits
    // 1.16. The letters are 10 wide and the line is centred on 0, hence the start at -25. In "AB
    // CD" only x proves that the blank takes a place: C stands at 5, not at -5, while the spin
    // delays would be the same without it.
    const Case cases[] = {
        {"ABCDE", {-1, -1.08f, -1.16f, -1.08f, -1}, {-25, -15, -5, 5, 15}},
        {"AB CD", {-1, -1.08f, -1.08f, -1}, {-25, -15, 5, 15}},
    };
    for (const Case& c : cases) {
        GUI.strings["LevelName0"] = c.line;
        gameInfo.setLevel(0);
        Scene().title.Start();
        // The pointers lead into the title's own list, which the next Start refills, so they are
        // gathered anew for each case.
        std::vector<const TitleLetter*> upper;
        for (const TitleLetter& l : Scene().title.letters)
            if (l.y == 16)
                upper.push_back(&l);
        ASSERT_EQ(upper.size(), c.spin.size()) << c.line;
        for (size_t i = 0; i < upper.size(); ++i) {
            EXPECT_NEAR(upper[i]->spinClock, c.spin[i], 1e-5) << c.line << " " << i;
            EXPECT_FLOAT_EQ(upper[i]->x, c.x[i]) << c.line << " " << i;
            // A letter's leave is drawn at random 0.5 to 0.8 after its spin: a spin clock of -1
            // goes with a leave clock from -1.5 to -1.8.
            EXPECT_LE(upper[i]->leaveClock, upper[i]->spinClock - 0.5f + 1e-4f);
            EXPECT_GE(upper[i]->leaveClock, upper[i]->spinClock - 0.8f);
            EXPECT_EQ(upper[i]->firstOfLine, i == 0);
        }
    }
}

TEST_F(Texts, TitleLettersWaitFadeInSpinLeaveAndSparkAtMostOnce)
{
    GUI.strings["LevelName0"] = "ABCDE";
    gameInfo.setLevel(0);
    LevelTitle& title = Scene().title;
    title.Start();
    // Counted before the first update, because a letter's noDot also becomes true once its spark
    // is made; afterwards the two kinds can't be told apart.
    int sparksDue = 0;
    for (const TitleLetter& l : title.letters)
        sparksDue += l.noDot ? 0 : 1;
    const TitleLetter& a = title.letters[0];
    const float leaveAfter = -a.leaveClock;  // from the moment its clock reaches 0

    title.Update(0.4f);
    EXPECT_LT(a.clock, 0.0f) << "nothing for half a second";
    rec->ClearLog();
    title.Draw();
    // Whatever is drawn while the letters still wait is the baseline, so the later comparison sees
    // only what the letters add.
    size_t letterDraws = rec->draws.size();
    title.Update(0.2f);  // clock 0.1: fading in, not yet turning
    EXPECT_NEAR(a.clock, 0.1f, 1e-5);
    EXPECT_LT(a.spinClock, 0.0f);
    rec->ClearLog();
    title.Draw();
    EXPECT_GT(rec->draws.size(), letterDraws) << "the letters and their shadows are drawn once their clock runs";

    // The leave begins 0.5..0.8 s after the spin; the spark comes a quarter
    // second into it. The clocks run from the first update that finds the
    // letter's clock at 0 or more.
    float t = 0;
    // The limit of 5 s only keeps a letter that never leaves from hanging the test. The leave is
    // due after 1.8 s at the latest.
    while (!a.leaving && t < 5) {
        title.Update(0.01f);
        t += 0.01f;
    }
    EXPECT_NEAR(t, leaveAfter, 0.011f);
    // The inner letters spin and leave later than the first one. Four more seconds let them all
    // reach their sparks, and would also show a second spark from any of them.
    for (int i = 0; i < 400; ++i)
        title.Update(0.01f);
    int sparks = 0;
    for (const TitleLetter& l : title.letters)
        EXPECT_TRUE(l.noDot);
    sparks = int(title.effects.Size());
    EXPECT_EQ(sparks, sparksDue) << "one spark for each letter that may make one, and no more";
    EXPECT_FLOAT_EQ(a.spinClock, 1.0f);
}

TEST_F(Texts, LoseLifeLinesCentreTheFirstAndRightAlignTheOthers)
{
    LoseLifeEffect& effect = Scene().loseLife;
    effect.Start();
    ASSERT_EQ(effect.letters.size(), 4u);
    struct Place {
        const char* letter;
        float x, y;
    };
    // "AB" is 20 wide, centred on 400; "CD" right-aligned at 500, one line (20) lower.
    const Place places[] = {{"A", 390, 300}, {"B", 400, 300}, {"C", 480, 280}, {"D", 490, 280}};
    // Frame 1 of a flight is the resting place and frame 0 the birth place, which is random and so
    // checked only as a range. The second line starts 0.2 further back in progress than the first.
    for (size_t i = 0; i < 4; ++i) {
        const LoseLifeLetter& l = effect.letters[i];
        EXPECT_EQ(l.letter, places[i].letter);
        EXPECT_FLOAT_EQ(l.flightX.getGlobalFrame(1), places[i].x) << i;
        EXPECT_FLOAT_EQ(l.flightY.getGlobalFrame(1), places[i].y) << i;
        EXPECT_FLOAT_EQ(l.progress, i < 2 ? -2.0f : -2.2f);
        EXPECT_GE(l.flightX.getGlobalFrame(0), 50.0f);
        EXPECT_LE(l.flightX.getGlobalFrame(0), 750.0f);
        EXPECT_GE(l.fallStart, 5.0f);
        EXPECT_LE(l.fallStart, 6.5f);
    }
}

TEST_F(Texts, LoseLifeLettersStopSevenHundredDownAndStartReplaysTheScene)
{
    LoseLifeEffect& effect = Scene().loseLife;
    effect.Start();
    for (int i = 0; i < 500; ++i)
        effect.Update(0.01f);
    for (const LoseLifeLetter& l : effect.letters) {
        EXPECT_LE(l.fallOffset, -700.0f);
        EXPECT_FLOAT_EQ(l.progress, 1.0f);
    }
    // The last step may carry a letter past -700, so the test compares with the offset it stopped
    // at, not with -700 itself.
    const float held = effect.letters[0].fallOffset;
    effect.Update(0.5f);
    EXPECT_EQ(effect.letters[0].fallOffset, held) << "a letter out of sight moves no more";

    // Start must rebuild the list rather than add to it, and must clear the fall as well as the
    // flight; otherwise a second lost life would begin with its words already out of sight.
    effect.Start();
    EXPECT_EQ(effect.fallClock, 0.0f);
    ASSERT_EQ(effect.letters.size(), 4u);
    for (const LoseLifeLetter& l : effect.letters) {
        EXPECT_EQ(l.fallOffset, 0.0f);
        EXPECT_LT(l.progress, -1.9f);
        EXPECT_EQ(l.size, 0.0f);
    }
}

TEST_F(Texts, WithoutItsTextTheLoseLifeEffectHasNoLettersAndSaysSo)
{
    GUI.formattedTexts.erase("LoseLifeText");
    // A fresh effect is built after the text is erased. With no letters, Update and Draw must
    // still do no harm.
    LoseLifeEffect effect;
    EXPECT_TRUE(effect.letters.empty());
    effect.Update(0.1f);
    effect.Draw();
    EXPECT_NE(LogText().find("LoseLifeText"), std::string::npos);
}

TEST_F(Texts, FlyingLettersAreBornOnAHalfCircleAndEndInTheirLines)
{
    GUI.formattedTexts["Statistics"] = MakeText({"AB", "C"});
    LevelStatistics tally(GetGlobalFormattedText("Statistics"), 400, 465, field.get());
    tally.Layout(Point(0, 0));
    ASSERT_EQ(tally.letters.size(), 3u);
    struct Place {
        float bornX, bornY, x, y;
    };
    // The half circle has its centre at (600, 200) and a radius of 80, and runs from its top over
    // the left side to its bottom. The letters of all lines share it evenly: three letters stand
    // 90 degrees apart. At the end "AB" is centred on 400, while "C" ends at 450, one line lower.
    const Place places[] = {{600, 280, 390, 465}, {520, 200, 400, 465}, {600, 120, 440, 445}};
    for (size_t i = 0; i < 3; ++i) {
        const FlyingLetter& l = tally.letters[i];
        EXPECT_NEAR(l.driftX.getGlobalFrame(0), places[i].bornX, 0.01) << i;
        EXPECT_NEAR(l.driftY.getGlobalFrame(0), places[i].bornY, 0.01) << i;
        EXPECT_FLOAT_EQ(l.flightX.getGlobalFrame(1), places[i].x) << i;
        EXPECT_FLOAT_EQ(l.flightY.getGlobalFrame(1), places[i].y) << i;
    }

    // A one-letter text stands at the top of the half circle.
    GUI.formattedTexts["Statistics"] = MakeText({"A"});
    LevelStatistics single(GetGlobalFormattedText("Statistics"), 400, 465, field.get());
    // With a single letter there is no gap to divide the arc by, so this count needs its own case.
    // The shift moves the centre to (610, 180), and the top is 80 above it.
    single.Layout(Point(10, -20));
    ASSERT_EQ(single.letters.size(), 1u);
    EXPECT_NEAR(single.letters[0].driftX.getGlobalFrame(0), 610, 0.01);
    EXPECT_NEAR(single.letters[0].driftY.getGlobalFrame(0), 260, 0.01);
}

TEST_F(Texts, FlyingLettersArriveAfterTheirWaitAndFlight)
{
    LevelStatistics& tally = Scene().statistics;
    tally.Layout(Point(0, 0));
    std::vector<float> due;
    for (const FlyingLetter& l : tally.letters)
        due.push_back(-l.progress / (1.5f * l.speed) + 1 / l.speed);
    std::vector<float> arrived(due.size(), -1);
    for (int i = 1; i <= 300; ++i) {
        tally.Update(0.01f);
        for (size_t k = 0; k < due.size(); ++k)
            if (arrived[k] < 0 && tally.letters[k].arrived)
                arrived[k] = 0.01f * float(i);
    }
    for (size_t k = 0; k < due.size(); ++k) {
        // The wait and the flight may each end up to a frame late, hence the tolerance of two
        // frames. A letter that never arrives keeps its -1 and fails here.
        EXPECT_NEAR(arrived[k], due[k], 0.021f) << k;
        EXPECT_FLOAT_EQ(tally.letters[k].size, 1.0f);
    }
    // The first line's letters arrive within 1.06..1.79 s.
    EXPECT_GE(arrived[0], 1.06f - 0.02f);
    EXPECT_LE(arrived[0], 1.79f + 0.02f);
}

TEST_F(Texts, TallyValuesStartAtX465AndAnnounceThemselvesInTurn)
{
    LevelStatistics& tally = Scene().statistics;
    tally.SetLines({"1234", "5", "", "77", "8", "99999"});
    tally.Layout(Point(0, 0));
    ASSERT_EQ(tally.rows.size(), 6u);
    // x is the middle of the value, so that its left edge stays at 465: "1234" is 40 wide and gets
    // 465 + 20 = 485. The rows are 35 apart.
    const int xs[] = {485, 470, 465, 475, 470, 490};
    const int ys[] = {418, 383, 348, 313, 278, 243};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(tally.rows[i].x, xs[i]) << i;
        EXPECT_EQ(tally.rows[i].y, ys[i]) << i;
        // The frequency is a whole multiple of pi, from 3 to 6. The amplitude may have either
        // sign.
        const float f = tally.rows[i].frequency / 3.14159f;
        EXPECT_TRUE(std::fabs(f - std::round(f)) < 1e-4 && f >= 3 && f <= 6) << f;
        EXPECT_GE(std::fabs(tally.rows[i].amplitude), 30.0f);
        EXPECT_LE(std::fabs(tally.rows[i].amplitude), 50.0f);
    }
    // The first five values follow each other by 0.1 s. The last one comes 1.6 s after the fifth,
    // and the divider before them all.
    const float announce[] = {2.4f, 2.5f, 2.6f, 2.7f, 2.8f, 4.4f};
    std::vector<float> heard(6, -1);
    float dividerAt = -1;
    for (int i = 1; i <= 500; ++i) {
        tally.Update(0.01f);
        if (dividerAt < 0 && tally.dividerShown)
            dividerAt = 0.01f * float(i);
        for (size_t k = 0; k < 6; ++k)
            if (heard[k] < 0 && tally.rows[k].announced)
                heard[k] = 0.01f * float(i);
    }
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(heard[k], announce[k], 0.021f) << k;
    EXPECT_NEAR(dividerAt, 2.0f, 0.021f);
    EXPECT_FLOAT_EQ(tally.dividerFade, 1.0f);
}

TEST_F(Texts, FinishRightAfterLayoutLeavesFullRowsAndNothingToFollow)
{
    LevelStatistics& tally = Scene().statistics;
    tally.SetLines({"1", "2", "3", "4", "5", "6"});
    tally.Layout(Point(0, 0));
    tally.Finish();
    EXPECT_TRUE(tally.dividerShown);
    EXPECT_FLOAT_EQ(tally.dividerFade, 1.0f);
    // Finish lets go of the total's effect without removing it from the list, so later updates
    // have nothing to move along with the row.
    EXPECT_EQ(tally.totalEffect.Pointer(), nullptr);
    EXPECT_EQ(tally.effects.Size(), 1u) << "the total's effect stays in its list";
    for (const FlyingLetter& l : tally.letters) {
        EXPECT_FLOAT_EQ(l.progress, 1.0f);
        EXPECT_FLOAT_EQ(l.size, 1.0f);
    }
    rec->ClearLog();
    tally.Update(0.01f);
    tally.Draw();
    for (const StatRow& row : tally.rows) {
        EXPECT_FLOAT_EQ(row.progress, 1.0f);
        EXPECT_TRUE(row.started && row.announced);
    }
    // Every value is drawn at full alpha.
    int opaque = 0;
    // The top byte of a vertex colour is its alpha. Other things may be opaque too, so six is only
    // the least that the rows must give.
    for (const auto& d : rec->draws)
        if (!d.vertices.empty() && (d.vertices[0].color >> 24) == 255)
            ++opaque;
    EXPECT_GE(opaque, 6);
    // Six seconds go well beyond the 4.4 s at which the last row would normally announce itself,
    // so a spark still waiting would show. The field's effect list may not exist at all if nothing
    // asked for it.
    for (int i = 0; i < 300; ++i)
        tally.Update(0.02f);
    EXPECT_TRUE(field->effects == nullptr || field->effects->Empty()) << "no value spark after the jump";
}

TEST_F(Texts, LayingTheTallyOutTwiceStartsItAgain)
{
    LevelStatistics& tally = Scene().statistics;
    tally.Layout(Point(0, 0));
    // After 3 s the divider and the first five values have appeared but the last has not, so the
    // second layout meets a tally in mid-course.
    for (int i = 0; i < 300; ++i)
        tally.Update(0.01f);
    ASSERT_TRUE(tally.dividerShown);
    tally.Layout(Point(0, 0));
    EXPECT_FALSE(tally.dividerShown);
    EXPECT_EQ(tally.dividerFade, 0.0f);
    EXPECT_EQ(tally.dividerClock, 0.0f);
    // Layout adds a new total effect and leaves the earlier one in the list.
    EXPECT_EQ(tally.effects.Size(), 2u) << "a second total effect";
    for (const StatRow& row : tally.rows)
        EXPECT_FALSE(row.announced);
    EXPECT_FLOAT_EQ(tally.rows[5].progress, -4.5f);
    EXPECT_FLOAT_EQ(tally.letters[0].progress, -2.0f);
}

TEST_F(Texts, WithoutItsTextTheTallyShowsRowsAndDivider)
{
    LevelStatistics tally(nullptr, 400, 465, field.get());
    tally.SetLines({"10"});
    tally.Layout(Point(0, 0));
    EXPECT_TRUE(tally.letters.empty());
    ASSERT_EQ(tally.rows.size(), 6u);
    EXPECT_EQ(tally.rows[0].text, "10");
    EXPECT_EQ(tally.rows[1].text, "") << "rows beyond the lines show empty texts";
    EXPECT_NE(LogText().find("Statistics"), std::string::npos);
}

}  // namespace
