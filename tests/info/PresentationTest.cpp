// The presentation: the fairy's question, the "no" path, the veil's rhythm
// between the steps, the scripted clicks, the cards growing past their
// step, the titles, and steps whose screens are missing. The screens it
// borrows are recording stand-ins.
#include "tests/info/InfoTestSupport.h"

#include "engine/MessageManager.h"
#include "screens/Presentation.h"

namespace {

using info_test::InfoTest;
using info_test::Recorder;

class PresentationTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        cursor = AddTexture("PresentationCursor", 32, 32);
        AddTexture("PresentationImage3", 200, 100);
        veil = Stand("Presentation", "ZeroScreen");
        hint = Stand("Hint", "Hint");
        books = Stand("BooksLayer", "Books");
        bonus = Stand("BonusLevel", "BonusLevel");
        loadScreen = Stand("LoadScreen", "LoadScreen");
        tour = Make<Presentation>("<Presentation name=\"Presentation\"/>");
    }
    void TearDown() override
    {
        tour.reset();
        InfoTest::TearDown();
    }

    // One frame of the layer: drawn, then updated.
    void Frame(float dt)
    {
        tour->Draw();
        tour->Update(dt);
    }

    // Activated and answered yes; the step index after each further frame.
    void StartTour()
    {
        tour->AcceptMessage(Message("Activate"));
        tour->AcceptMessage(Message("FaerieYes"));
    }

    int ClosesPut()
    {
        int n = 0;
        for (const std::string& m : TakeMessages())
            n += m == "ClosePresentation:";
        return n;
    }

    Texture* cursor = nullptr;
    Recorder* veil = nullptr;
    Recorder* hint = nullptr;
    Recorder* iSpy = nullptr;
    Recorder* books = nullptr;
    Recorder* bonus = nullptr;
    Recorder* loadScreen = nullptr;
    std::unique_ptr<Presentation> tour;
};

TEST_F(PresentationTest, ActivateAsksTheQuestionAndPreparesTheScreens)
{
    iSpy = Stand("ISpyLevel", "ISpyLevel");
    tour->AcceptMessage(Message("Activate"));
    EXPECT_EQ(tour->state, Presentation::kAsking);
    EXPECT_EQ(hint->ValuesOf("SetYesNoButtonSet"), std::vector<int>{1});
    EXPECT_EQ(faerie.position.x, 250);
    EXPECT_EQ(faerie.position.y, 300);
    EXPECT_EQ(faerie.currentJob.hintId, "PresentationAsking");
    EXPECT_FLOAT_EQ(faerie.currentJob.hintTime, 0.2f);
    EXPECT_TRUE(faerie.currentJob.LeftToRightOrient);
    EXPECT_EQ(veil->colour.a, 0);
    // The demos are prepared before the player answers.
    EXPECT_EQ(iSpy->Names(), std::vector<std::string>{"InitPresentation"});
    EXPECT_EQ(bonus->Names(), (std::vector<std::string>{"StartLevel", "InitPresentation"}));
    EXPECT_EQ(bonus->ValuesOf("StartLevel"), std::vector<int>{6});
    ASSERT_EQ(tour->steps.size(), 7u);

    // Asked again, the tour is built once more, not twice as long.
    tour->AcceptMessage(Message("Activate"));
    EXPECT_EQ(tour->steps.size(), 7u);
}

TEST_F(PresentationTest, NoClosesWithoutAStepAndAsksOnEveryUpdate)
{
    iSpy = Stand("ISpyLevel", "ISpyLevel");
    tour->AcceptMessage(Message("Activate"));
    faerie.showState = Faerie::kShown;
    tour->AcceptMessage(Message("FaerieNo"));
    EXPECT_EQ(tour->state, Presentation::kClosing);
    TakeMessages();
    for (int i = 0; i < 3; ++i) {
        Frame(0.1f);
        EXPECT_EQ(ClosesPut(), 1);
    }
    EXPECT_EQ(iSpy->draws, 0);
    EXPECT_EQ(books->Count("DrawPresentation"), 0);
    EXPECT_EQ(faerie.showState, Faerie::kShown) << "the fairy stays";
}

TEST_F(PresentationTest, TheVeilClosesOverTheWaitThenOpensOnAStillHiddenObjectDemo)
{
    iSpy = Stand("ISpyLevel", "ISpyLevel");
    StartTour();
    EXPECT_EQ(faerie.showState, Faerie::kHiding);
    const int alphas[8] = {63, 127, 191, 255, 191, 127, 63, 63};
    const int steps[8] = {0, 0, 0, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        rec->ClearLog();
        tour->Draw();
        // The wait step shows nothing; from the fourth frame the demo stands
        // at its start, the cursor's tip at (700, 400).
        EXPECT_EQ(iSpy->draws, i < 4 ? 0 : i - 3);
        if (i >= 4) {
            const auto cursorDraws = DrawsOf(cursor);
            ASSERT_EQ(cursorDraws.size(), 1u);
            const Rect at = Bounds(*cursorDraws[0]);
            EXPECT_EQ(at.x, 700);
            EXPECT_EQ(at.y, 400 - 32);
        }
        tour->Update(0.125f);
        EXPECT_EQ(tour->veilAlpha, alphas[i]);
        EXPECT_EQ(veil->colour.a, alphas[i]);
        EXPECT_EQ(tour->current, steps[i]);
    }
    // The demo stood still while the veil opened; it moves from the eighth update.
    auto* demo = dynamic_cast<PresentationISpyStep*>(tour->steps[1].get());
    ASSERT_NE(demo, nullptr);
    EXPECT_FLOAT_EQ(demo->elapsed, 0.125f);
}

TEST_F(PresentationTest, SixClicksInOrderEvenWhenOneFramePassesSeveral)
{
    iSpy = Stand("ISpyLevel", "ISpyLevel");
    StartTour();
    for (int i = 0; i < 8; ++i)
        Frame(0.125f);
    ASSERT_EQ(tour->current, 1);
    EXPECT_TRUE(iSpy->presses.empty());
    Frame(7.0f);  // to t = 0.548: three thresholds at once
    EXPECT_EQ(iSpy->presses.size(), 3u);
    Frame(20.0f);  // held at the end of the step
    const std::vector<Point> expected = {Point(659, 391), Point(605, 178), Point(211, 90),
                                         Point(655, 242), Point(328, 72),  Point(212, 488)};
    EXPECT_EQ(iSpy->presses, expected);
    // The cursor ends on the path's last key.
    EXPECT_EQ(iSpy->ValuesOf("SetMouseXPosition").back(), 250);
    EXPECT_EQ(iSpy->ValuesOf("SetMouseYPosition").back(), 500);
}

TEST_F(PresentationTest, TheWholeTourDrivesEachScreenAndThenAsksToClose)
{
    iSpy = Stand("ISpyLevel", "ISpyLevel");
    StartTour();
    float seconds = 0;
    int closes = 0;
    while (seconds < 100 && closes == 0) {
        Frame(0.125f);
        seconds += 0.125f;
        closes = ClosesPut();
    }
    EXPECT_EQ(tour->state, Presentation::kClosing);
    EXPECT_EQ(closes, 1);
    // The veil closes over the wait (0.5 s); each of the six timed steps
    // (53.5 s in all) then takes its time and 0.875 s more (the veil opens
    // over it standing still, and closes while its last frames run on); one
    // update turns to closing, the next asks.
    EXPECT_FLOAT_EQ(seconds, 59.5f);

    const std::vector<int> shelf = books->ValuesOf("PresentationUpdate");
    ASSERT_FALSE(shelf.empty());
    EXPECT_EQ(shelf.front(), 0);
    EXPECT_EQ(shelf.back(), 5);
    // The cards keep growing while the veil closes over them.
    const std::vector<int> scale = books->ValuesOf("Book3DScale");
    ASSERT_FALSE(scale.empty());
    EXPECT_EQ(scale.front(), 257);  // 0.125 s into its 10 s
    EXPECT_EQ(scale.back(), 388);   // 10.375 s: past 384

    EXPECT_EQ(books->ValuesOf("CardsPresentationUpdate").back(), 5);
    EXPECT_EQ(books->Count("StartCardsPresentation"), 1);
    EXPECT_GT(books->Count("DrawCardsPresentation"), 0);
    EXPECT_GT(books->Count("DrawPresentation"), 0);
    EXPECT_EQ(bonus->presses, (std::vector<Point>{Point(196, 342), Point(107, 238)}));
    EXPECT_GT(loadScreen->updates, 0);
    EXPECT_GT(loadScreen->Count("DrawPresentation"), 0);
}

TEST_F(PresentationTest, AStepWithoutItsScreenKeepsItsTimeAndIsLoggedOnce)
{
    // No layer "ISpyLevel": the demo sends and draws nothing for its 13 s.
    StartTour();
    int frames = 0;
    while (tour->current < 2 && frames < 1000) {
        Frame(0.125f);
        ++frames;
    }
    // 0.5 s of veil over the wait, then 13 s and 0.875 s more (as if it were there).
    EXPECT_EQ(frames, 115);
    // One line, naming the widget and its layer.
    EXPECT_EQ(TimesLogged("ISpyLevel"), 2);
    EXPECT_TRUE(DrawsOf(cursor).empty());
}

TEST_F(PresentationTest, AnIdlePresetWithoutJobsAsksNothing)
{
    FaerieJobPresets saved = faerie.presets;
    faerie.presets = FaerieJobPresets();
    tour->AcceptMessage(Message("Activate"));
    faerie.presets = saved;
    EXPECT_EQ(tour->state, Presentation::kAsking);
    EXPECT_NE(faerie.currentJob.hintId, "PresentationAsking");
    EXPECT_TRUE(Logged("Idle"));
}

TEST_F(PresentationTest, TitleLinesZoomInOneAfterAnother)
{
    iSpy = Stand("ISpyLevel", "ISpyLevel");
    StartTour();
    for (int i = 0; i < 8; ++i)
        Frame(0.125f);
    // t = 0.125 / 13: the first line is on its way in, the second not yet.
    rec->ClearLog();
    tour->Draw();
    int hiddenLarge = 0, shadows = 0, texts = 0;
    for (const auto& d : rec->draws) {
        if (d.state.combine == platform::TextureCombine::AlphaOnly) {
            ++shadows;
            EXPECT_EQ(d.vertices[0].color & 0xFFFFFFu, 0u) << "the shadow is black";
        } else if ((d.vertices[0].color & 0xFFFFFFu) == 0xFFFFFFu && WorldScale(d) > 1.0f) {
            ++texts;
        }
        if (std::fabs(WorldScale(d) - 10.0f) < 0.01f) {
            ++hiddenLarge;
            EXPECT_EQ(Alpha(d), 0);
        }
    }
    EXPECT_EQ(shadows, 2);
    EXPECT_GE(texts, 2);
    EXPECT_EQ(hiddenLarge, 2) << "the second line, shadow and text, at ten times its size";
}

TEST_F(PresentationTest, YesBeforeAnyActivateClosesAtOnce)
{
    tour->AcceptMessage(Message("FaerieYes"));
    TakeMessages();
    Frame(0.1f);
    EXPECT_EQ(tour->state, Presentation::kClosing);
    Frame(0.1f);
    EXPECT_EQ(ClosesPut(), 1);
}

}  // namespace
