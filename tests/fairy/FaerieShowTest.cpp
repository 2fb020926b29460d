// Showing and hiding the fairy: her appear state and opacity, the show
// effect, the samples and the looping wing track.
#include "FaerieFixture.h"

#include "foundation/SoundSystem.h"

namespace {

using fairy_test::FaerieFixture;

// Puts the fairy into a known state, calls Show, Hide or the wing switch, and checks the state,
// opacity and sounds that follow. SetUp empties the sound system after the fixture's own set-up,
// which turns a request for a sound into a message box, and Sounds() reads the requests back from
// those boxes. Time passes only where a test calls Update, so elsewhere a fade stays at its first
// moment.
class FaerieShowTest : public FaerieFixture {
protected:
    void SetUp() override
    {
        FaerieFixture::SetUp();
        soundSystem.ReleaseAndInit();
    }
    // The sounds asked for, in order: none of them is loaded, so each one
    // reaches a box naming it.
    std::string Sounds() const
    {
        std::string out;
        for (const std::string& b : boxes) {
            // The name lies between the first and the last apostrophe. A box with none, or with
            // just one (e equals a), adds nothing.
            const size_t a = b.find('\''), e = b.rfind('\'');
            if (a != std::string::npos && e > a)
                out += (out.empty() ? "" : " ") + b.substr(a + 1, e - a - 1);
        }
        return out;
    }
};

TEST_F(FaerieShowTest, ShowAndHideFollowTheAppearStates)
{
    enum Op { kShow, kHide };
    struct Case {
        const char* what;
        int from;  // appear state, with progress 0.5 while fading
        Op op;
        bool atOnce, quiet;
        int to;
        float alpha;
        const char* sounds;
        size_t effects;  // show effects started
    };
    const int hidden = Faerie::kHidden, shown = Faerie::kShown, showing = Faerie::kShowing,
              hiding = Faerie::kHiding;
    // FaerieWing in a hide row is the looping track being asked for by name again as it stops.
    // Doing it at once leaves out the sample and the effect even when quiet is false, and does not
    // cut short a fade-out already running.
    const Case cases[] = {
        {"appear", hidden, kShow, false, false, showing, 0.0f, "FaerieShow FaerieWing", 1},
        {"appear quietly", hidden, kShow, false, true, showing, 0.0f, "FaerieWing", 0},
        {"appear at once", hidden, kShow, true, true, shown, 1.0f, "FaerieWing", 0},
        {"already shown", shown, kShow, false, false, shown, 1.0f, "", 0},
        {"back while hiding", hiding, kShow, false, true, showing, 0.4f, "FaerieWing", 0},
        {"disappear", shown, kHide, false, false, hiding, 1.0f, "FaerieWing FaerieHide", 1},
        {"disappear at once", shown, kHide, true, false, hidden, 0.0f, "FaerieWing", 0},
        {"hide while appearing", showing, kHide, false, true, hiding, 0.4f, "FaerieWing", 0},
        {"already hidden", hidden, kHide, false, false, hidden, 0.0f, "", 0},
        {"already hiding", hiding, kHide, true, false, hiding, 0.4f, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        faerie.showState = c.from;
        faerie.showProgress = c.from == shown ? 1.0f : c.from == hidden ? 0.0f : 0.5f;
        // 0.4 is the opacity that belongs to progress 0.5: 0.5 * 1.2 - 0.2.
        faerie.alpha = c.from == shown ? 1.0f : c.from == hidden ? 0.0f : 0.4f;
        // Must agree with the state, because a track that is already silent is not asked for again
        // on hiding.
        faerie.wingSoundPlaying = c.from == shown || c.from == showing;
        const size_t before = faerie.fairyEffects.Size();
        if (c.op == kShow)
            faerie.Show(c.atOnce, c.quiet);
        else
            faerie.Hide(c.atOnce, c.quiet);
        EXPECT_EQ(faerie.showState, c.to);
        EXPECT_FLOAT_EQ(faerie.alpha, c.alpha);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(faerie.fairyEffects.Size() - before, c.effects);
        EXPECT_EQ(faerie.IsShown(), c.to == shown);
    }
}

TEST_F(FaerieShowTest, AFadeTakesAboutFiveSixthsOfASecondEitherWay)
{
    faerie.Hide(true, true);
    faerie.Show(false, true);
    faerie.Update(0.5f);
    EXPECT_EQ(faerie.showState, Faerie::kShowing);
    // Progress grows by 1.2 a second, so half a second gives 0.6 and an opacity of 0.52.
    EXPECT_NEAR(faerie.alpha, 0.6f * 1.2f - 0.2f, 1e-5f);
    // 0.84 seconds in all would carry progress to 1.008; it ends at exactly 1.
    faerie.Update(0.34f);
    EXPECT_EQ(faerie.showState, Faerie::kShown);
    EXPECT_EQ(faerie.alpha, 1.0f);

    faerie.Hide(false, true);
    faerie.Update(0.5f);
    EXPECT_EQ(faerie.showState, Faerie::kHiding);
    EXPECT_NEAR(faerie.alpha, 0.4f * 1.2f - 0.2f, 1e-5f);
    faerie.Update(0.4f);
    EXPECT_EQ(faerie.showState, Faerie::kHidden);
    EXPECT_EQ(faerie.alpha, 0.0f);
}

TEST_F(FaerieShowTest, TheWingSoundFollowsTheSwitchAndHerVisibility)
{
    faerie.Hide(true, true);
    faerie.EnableWingSound(true);  // hidden: nothing sounds yet
    EXPECT_EQ(Sounds(), "");
    faerie.Show(true, true);
    faerie.EnableWingSound(false);
    faerie.EnableWingSound(false);
    EXPECT_FALSE(faerie.wingsFlapping);
    faerie.Hide(false, true);
    faerie.Show(false, true);  // still wings: silent
    // One request from showing her, one from the first switch-off; the repeated switch-off and the
    // later fades add none.
    EXPECT_EQ(Sounds(), "FaerieWing FaerieWing");
}

}  // namespace
