// The credits: labels cycling, letters handed to the lights in turn (more
// letters than lights included), a click fading out to "Exit", the flames'
// two emitters, and bad labels.
#include "tests/info/InfoTestSupport.h"

#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "screens/Credits.h"
#include "screens/ScreenDrawing.h"

namespace {

using info_test::InfoTest;

class CreditsTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        // Both textures are added before any credits are made, so their names can be found while
        // the labels are read.
        lightTexture = AddTexture("CreditsLight", 64, 64);
        picture = AddTexture("CreditsPicture", 100, 50);
    }

    std::unique_ptr<Credits> MakeCredits(const std::string& labels)
    {
        return Make<Credits>("<Credits name=\"Credits\">" + labels + "</Credits>");
    }

    // Counts the exit messages put since the last call. Taking the messages empties the queue, so
    // a test has to call this after each update it wants to judge on its own.
    int ExitsPut()
    {
        int n = 0;
        for (const std::string& m : TakeMessages())
            n += m == "Exit:";
        return n;
    }

    Texture* lightTexture = nullptr;
    Texture* picture = nullptr;
};

// The second entry has no time and is dropped, while the Picture element counts as a label like
// the others. That leaves labels of 6, 3 and 2 seconds.
const char* const kThreeLabels =
    "<Label time=\"6\" text=\"Short\"/>"
    "<Label text=\"Letters\"/>"
    "<Label time=\"3\" text=\"Letters\"/>"
    "<Picture time=\"2\" image=\"#CreditsPicture\" x=\"300\" y=\"400\"/>";

TEST_F(CreditsTest, LabelsCycleAndHandTheirLettersToTheNextLights)
{
    auto credits = MakeCredits(kThreeLabels);
    // The label without a time is left out (and named in the log).
    ASSERT_EQ(credits->labels.size(), 3u);
    EXPECT_TRUE(Logged("time"));
    EXPECT_EQ(credits->lights.size(), 400u);
    EXPECT_FLOAT_EQ(credits->labelTimer, 6);
    // "AB CD": five characters, the blank too.
    EXPECT_EQ(credits->nextLight, 5);
    const char* first = "AB CD";
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(credits->lights[size_t(i)].hasLetter);
        EXPECT_EQ(credits->lights[size_t(i)].letter, std::string(1, first[i]));
    }
    EXPECT_FALSE(credits->lights[5].hasLetter);

    // Each step lasts exactly as long as the current label, so each update moves on by one. The
    // four letters of the second label take nextLight from 5 to 9, the picture has none and leaves
    // it at 9, and the first label's five bring it to 14.
    struct Step {
        float seconds;
        int label;
        float timer;
        int nextLight;
    };
    for (const Step& s : {Step{6, 1, 3, 9}, Step{3, 2, 2, 9}, Step{2, 0, 6, 14}}) {
        credits->Update(s.seconds);
        EXPECT_EQ(credits->labelIndex, s.label);
        EXPECT_FLOAT_EQ(credits->labelTimer, s.timer);
        EXPECT_EQ(credits->nextLight, s.nextLight);
    }
    // The second label's letters run from W to Z and continue where the first label stopped, in
    // lights 5 to 8.
    EXPECT_EQ(credits->lights[5].letter, "W");
    EXPECT_EQ(credits->lights[8].letter, "Z");
}

TEST_F(CreditsTest, APictureFadesInAndOutAroundItsCentre)
{
    auto credits = MakeCredits("<Label time=\"4\" image=\"#CreditsPicture\" x=\"300\" y=\"400\"/>");
    EXPECT_EQ(credits->nextLight, 0) << "no text, no letters";
    credits->Update(1.0f);  // alpha 1, timer 3: the label's first second is over
    credits->Update(0.5f);  // timer 2.5
    rec->ClearLog();
    credits->Draw();
    auto draws = DrawsOf(picture);
    ASSERT_EQ(draws.size(), 1u);
    // The centre is taken from the picture's own 100 x 50, giving 300 - 50 and 400 - 25, but the
    // rectangle drawn has the padded size of 128 x 64.
    EXPECT_EQ(Bounds(*draws[0]), Rect(250, 375, 128, 64));
    EXPECT_EQ(Alpha(*draws[0]), 255);

    // The fade out fills the label's last second, with the timer as the alpha: 0.5 * 255 is 127.5,
    // cut to 127.
    credits->Update(2.0f);  // timer 0.5: half gone
    rec->ClearLog();
    credits->Draw();
    draws = DrawsOf(picture);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Alpha(*draws[0]), 127);
}

TEST_F(CreditsTest, ATextLongerThanTheLightsReusesThemInTurn)
{
    auto credits = MakeCredits("<Label time=\"10\" text=\"Long\"/>");
    // 450 letters: letter i is the (i div 26)-th of the alphabet; the last
    // fifty take the first fifty lights again.
    EXPECT_EQ(credits->nextLight, 50);
    for (int i = 0; i < 400; ++i) {
        // The second pass overwrites the first fifty lights, so light 0 ends with letter 400, and
        // 400 / 26 = 15 gives P. Light 50 keeps its own letter, 50 / 26 = 1, a B.
        const int letter = i < 50 ? 400 + i : i;
        ASSERT_EQ(credits->lights[size_t(i)].letter, std::string(1, char('A' + (letter / 26) % 26))) << i;
    }
}

TEST_F(CreditsTest, LettersWaitAtTheirLightsUntilTheirFlightBegins)
{
    // The label lasts 6 seconds and the loop below runs for 3, so no new label hands out letters
    // in between.
    auto credits = MakeCredits("<Label time=\"6\" text=\"Short\"/>");
    // The screen black first, whatever comes after.
    rec->ClearLog();
    credits->Draw();
    ASSERT_FALSE(rec->draws.empty());
    // Texture 0 means the rectangle is drawn with plain colour, here opaque black over the whole
    // 800 x 600 screen.
    EXPECT_EQ(rec->draws[0].state.texture0, 0u);
    EXPECT_EQ(Bounds(rec->draws[0]), Rect(0, 0, 800, 600));
    EXPECT_EQ(rec->draws[0].vertices[0].color, 0xFF000000u);

    for (int step = 0; step < 60; ++step) {
        credits->Update(0.05f);
        for (int i = 0; i < 5; ++i) {
            const CreditsLightParticle& light = credits->lights[size_t(i)];
            ASSERT_TRUE(light.hasLetter);
            // While the progress has not passed zero, the letter has to stand on the first key of
            // its curves, or it would jump when the flight begins.
            if (light.flightProgress <= 0) {
                EXPECT_FLOAT_EQ(light.letterX, light.letterXCurve.getFrame(0, 0)) << step << " " << i;
                EXPECT_FLOAT_EQ(light.letterY, light.letterYCurve.getFrame(0, 0)) << step << " " << i;
            }
        }
    }
    // Three seconds on, every letter has left its light.
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(credits->lights[size_t(i)].flightProgress, 0) << i;
}

TEST_F(CreditsTest, AClickFadesOutToExitPutOnEveryUpdate)
{
    auto credits = MakeCredits(kThreeLabels);
    credits->Update(0.5f);
    EXPECT_FLOAT_EQ(credits->alpha, 0.5f);
    // Whatever was put while fading in is thrown away, so the counts below start from the click.
    TakeMessages();
    // The click starts the fade although MouseDown returns false.
    EXPECT_FALSE(credits->MouseDown(Point(400, 300)));
    credits->Update(0.3f);
    EXPECT_NEAR(credits->alpha, 0.2f, 1e-6f);
    EXPECT_EQ(ExitsPut(), 0);
    // The alpha would reach 0.2 - 0.3 = -0.1 and is held at 0. The exit message goes out in that
    // same update and again in each later one until a reset.
    credits->Update(0.3f);
    EXPECT_FLOAT_EQ(credits->alpha, 0);
    EXPECT_EQ(ExitsPut(), 1);
    for (int i = 0; i < 3; ++i) {
        credits->Update(0.01f);
        EXPECT_EQ(ExitsPut(), 1);
    }

    // A reset in the faded-out state has to turn the fade round, or the next update would ask to
    // exit again. It also goes back to the first label with its full time.
    credits->AcceptMessage(Message("Reset"));
    EXPECT_TRUE(credits->fadingIn);
    EXPECT_EQ(credits->labelIndex, 0);
    EXPECT_FLOAT_EQ(credits->labelTimer, 6);
    credits->Update(0.1f);
    EXPECT_EQ(ExitsPut(), 0);
}

TEST_F(CreditsTest, FlamesSetTheirTwoEmittersOrTheOneTheyHave)
{
    {
        auto credits = MakeCredits(kThreeLabels);
        ASSERT_EQ(credits->flames.size(), 10u);
        // Five seconds of updates let the flames move and flicker before the ranges are checked.
        for (int i = 0; i < 20; ++i)
            credits->Update(0.25f);
        for (const CreditsFlamePath& flame : credits->flames) {
            ParticleEffect* effect = screens::LiveEffect(flame.effect);
            ASSERT_NE(effect, nullptr);
            ASSERT_EQ(effect->emitters.size(), 2u);
            EXPECT_GE(effect->emitters[0].colourMult[3], 0.1f);
            EXPECT_LE(effect->emitters[0].colourMult[3], 0.35f);
            EXPECT_GE(effect->emitters[1].colourMult[3], 0.5f);
            EXPECT_LE(effect->emitters[1].colourMult[3], 1.0f);
            // The sums of sines keep the flame about the middle of the screen.
            EXPECT_NEAR(effect->x, 400, 390);
            EXPECT_NEAR(effect->y, 300, 290);
            for (int k = 3; k < 6; ++k)
                EXPECT_GE(flame.f[k], 1.3448275f);
        }
    }
    // The first credits have gone out of scope, so their flames are finished before the library
    // they came from is emptied and filled again.
    particleLibrary.Clear();
    particleLibrary.LoadParticles(QV_TEST_DATA "/info/particles.xml");
    particleLibrary.LoadEffects(QV_TEST_DATA "/info/one_emitter_flame.xml");
    auto credits = MakeCredits(kThreeLabels);
    for (int i = 0; i < 4; ++i)
        credits->Update(0.25f);
    ParticleEffect* effect = screens::LiveEffect(credits->flames[0].effect);
    ASSERT_NE(effect, nullptr);
    // With a single emitter the updates must not reach for a second one. The one present follows
    // the fainter range of the first emitter, from 0.1 up.
    ASSERT_EQ(effect->emitters.size(), 1u);
    EXPECT_GE(effect->emitters[0].colourMult[3], 0.1f);
}

TEST_F(CreditsTest, WithoutLabelsTheCreditsShowNoneAndSaySo)
{
    // An element of another name makes no label, so this gives an empty list.
    auto credits = MakeCredits("<Comment/>");
    EXPECT_TRUE(credits->labels.empty());
    EXPECT_TRUE(Logged("Credits"));
    // Two and a half seconds of updates, a drawing and a reset all have to get by without a
    // current label.
    for (int i = 0; i < 5; ++i)
        credits->Update(0.5f);
    rec->ClearLog();
    credits->Draw();
    EXPECT_TRUE(DrawsOf(lightTexture).empty());
    credits->AcceptMessage(Message("Reset"));
    EXPECT_EQ(credits->nextLight, 0);
}

}  // namespace
