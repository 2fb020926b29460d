// The final screen: clouds wrapping behind the panel, the epilogue rising
// and starting again every two minutes, the fairy's seated moves, and
// "Continue" on a click or a key.
#include "tests/info/InfoTestSupport.h"

#include <set>

#include "screens/FinalScreen.h"

namespace {

using info_test::InfoTest;

class FinalScreenTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        // The two widths differ so that the tests can tell which cloud's width sets the place
        // where it starts again.
        AddTexture("FinalScreenCloud1", 200, 80);
        AddTexture("FinalScreenCloud2", 160, 64);
    }
};

TEST_F(FinalScreenTest, CloudsStartAgainLeftOfTheScreenOncePast515)
{
    auto final = Make<FinalScreen>("<FinalScreen name=\"FinalScreen\"/>");
    ASSERT_EQ(final->clouds.size(), 6u);
    // Positions and speeds are drawn at random, so only their ranges can be checked. The first
    // three clouds share one texture and the last three the other.
    for (size_t i = 0; i < final->clouds.size(); ++i) {
        const FinalScreenCloud& cloud = final->clouds[i];
        EXPECT_EQ(cloud.texture, i < 3 ? final->cloud1 : final->cloud2);
        EXPECT_GE(cloud.x, 0);
        EXPECT_LE(cloud.x, 450);
        EXPECT_GE(cloud.y, 200);
        EXPECT_LE(cloud.y, 350);
        EXPECT_GE(cloud.speed, 5);
        EXPECT_LE(cloud.speed, 30);
    }
    // Fixed values replace the random ones: in 0.2 seconds at speed 10 the first cloud goes from
    // 514 to 516, past the limit, while the other only reaches 512 and goes on.
    final->clouds[0].x = 514;
    final->clouds[0].speed = 10;
    final->clouds[4].x = 510;
    final->clouds[4].speed = 10;
    const float y0 = final->clouds[0].y, y4 = final->clouds[4].y;
    final->Update(0.2f);
    EXPECT_FLOAT_EQ(final->clouds[0].x, -200) << "minus the first cloud's width";
    EXPECT_FLOAT_EQ(final->clouds[0].y, y0);
    EXPECT_FLOAT_EQ(final->clouds[0].speed, 10);
    EXPECT_FLOAT_EQ(final->clouds[4].x, 512);
    // Another 4 units take this cloud to 516, so it starts again as well, keeping its height.
    final->Update(0.4f);
    EXPECT_FLOAT_EQ(final->clouds[4].x, -160) << "minus the second cloud's width";
    EXPECT_FLOAT_EQ(final->clouds[4].y, y4);
}

TEST_F(FinalScreenTest, TheEpilogueRisesThroughThePanelAndStartsAgainAfter120Seconds)
{
    auto final = Make<FinalScreen>("<FinalScreen name=\"FinalScreen\"/>");
    ASSERT_NE(final->epilogue, nullptr);
    // The way is the text's height plus the 600 of the screen, so the text passes completely from
    // below to above. The position is the elapsed share of 120 seconds times this: 30 seconds give
    // a quarter.
    const float travel = float(final->epilogue->getHeight() + 600);
    EXPECT_FLOAT_EQ(final->EpilogueY(), 0);
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        final->Update(30);
        EXPECT_FLOAT_EQ(final->EpilogueY(), expected * travel);
    }
    // The fourth half minute reaches 120 exactly, and that already counts as the end: the scroll
    // is back at 0.
    final->Update(30);
    EXPECT_FLOAT_EQ(final->epilogueScroll, 0);
    EXPECT_FLOAT_EQ(final->EpilogueY(), 0);

    final->Update(60);
    rec->ClearLog();
    final->Draw();
    // The words of its two lines, within the panel right of x 515, just below y.
    std::set<float> lines;
    // Words of one line share the same y and the set merges them, so its size is the number of
    // lines and not of words.
    for (const auto& d : rec->draws)
        if (WorldY(d) < 0.5f * travel && WorldY(d) > 0.5f * travel - 60 && WorldX(d) > 515)
            lines.insert(WorldY(d));
    EXPECT_EQ(lines.size(), 2u) << "below y " << 0.5f * travel;
}

TEST_F(FinalScreenTest, AMissingEpilogueIsNotDrawn)
{
    // The text has to be gone before the screen is made, since the pointer is already settled when
    // Make returns.
    GUI.formattedTexts.erase("Epilogue");
    auto final = Make<FinalScreen>("<FinalScreen name=\"FinalScreen\"/>");
    EXPECT_EQ(final->epilogue, nullptr);
    EXPECT_TRUE(Logged("Epilogue"));
    final->Update(60);
    final->Draw();
    EXPECT_FLOAT_EQ(final->EpilogueY(), 0);
}

TEST_F(FinalScreenTest, AfterResetTheFirstUpdateSeatsTheFairy)
{
    auto final = Make<FinalScreen>("<FinalScreen name=\"FinalScreen\"/>");
    // The wand is switched on first so that the reset can be seen to switch it off.
    faerie.drawWand = true;
    final->AcceptMessage(Message("Reset"));
    EXPECT_EQ(faerie.position.x, 40);
    EXPECT_EQ(faerie.position.y, 111);
    EXPECT_FALSE(faerie.drawWand);
    final->Update(0.01f);
    // The first update does not wait: it queues a move at once and then draws the time to the next
    // one, between 10 and 20 seconds.
    EXPECT_GE(final->seatTimer, 10);
    EXPECT_LE(final->seatTimer, 20);
    // The queue holds one of two moves, played once, followed by a seated animation that loops
    // without end (-1). The move's message goes back to the screen itself.
    ASSERT_EQ(faerie.jobs.size(), 2u);
    const FaerieJob& move = faerie.jobs[0];
    EXPECT_EQ(move.type, FaerieJob::kPlay);
    EXPECT_TRUE(move.animationName == "001 Siting   add   01  1" || move.animationName == "001 Siting  add2  01")
        << move.animationName;
    EXPECT_EQ(move.loops, 1);
    EXPECT_EQ(move.message.name, "ResetMoveWing");
    EXPECT_EQ(move.receiver.Pointer(), final.get());
    EXPECT_FLOAT_EQ(move.messageTime, 0);
    EXPECT_EQ(faerie.jobs[1].animationName, "001 Siting  02");
    EXPECT_EQ(faerie.jobs[1].loops, -1);

    // The next move clears the queue first.
    final->Update(final->seatTimer + 0.01f);
    // Still two jobs and not four. Without the clearing, the endless second job would stay ahead
    // of the new move.
    EXPECT_EQ(faerie.jobs.size(), 2u);
}

TEST_F(FinalScreenTest, AClickOrAKeyAsksToContinue)
{
    auto final = Make<FinalScreen>("<FinalScreen name=\"FinalScreen\"/>");
    TakeMessages();
    // The click is answered with false, yet it puts the message just as the key does. The
    // unrelated message adds nothing, so two are expected.
    EXPECT_FALSE(final->MouseDown(Point(10, 10)));
    final->AcceptMessage(Message("KeyPress", "a"));
    final->AcceptMessage(Message("Other"));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Continue:", "Continue:"}));
    ASSERT_EQ(final->flames.size(), 5u);
    for (const CreditsFlamePath& flame : final->flames)
        for (int k = 3; k < 6; ++k)
            EXPECT_LE(flame.f[k], 6 * 0.4f);
}

}  // namespace
