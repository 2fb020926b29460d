// The fairy and the real hint window: her jobs open it on their clock, wait
// for it to close, and hand their end messages to it; hiding her closes it.
#include "FaerieFixture.h"

#include "engine/Layer.h"
#include "widgets/HintWidget.h"

namespace {

using fairy_test::FaerieFixture;
using fairy_test::Listener;

class FaerieHintTest : public FaerieFixture {
protected:
    void SetUp() override
    {
        FaerieFixture::SetUp();
        for (const char* face : {"HintContinue", "HintDontShowAgain", "Ok", "Yes", "No"})
            for (const char* state : {"Normal", "Active", "Pressed"})
                AddTexture(std::string(face) + state, 60, 24);
        gameInfo.LoadHintMessages(std::string(QV_TEST_DATA) + "/hints/Hints.xml");
        auto game = std::make_unique<Layer>("Game");
        auto top = std::make_unique<Layer>("Hint");
        hint = new HintWidget("Hint");
        top->AddWidget(hint);
        screen.Clear();
        screen.setMainLayer(game.get());
        GUI.layers["Game"] = std::move(game);
        GUI.layers["Hint"] = std::move(top);
        faerie.Show(true, true);
        boxes.clear();
    }
    void TearDown() override
    {
        // A listener of a failed test must not be reached from the next one.
        gameInfo.ClearHintEndMessages();
        screen.Clear();
        GUI.Clear();
        FaerieFixture::TearDown();
    }
    // A frame of the fairy and of the hint window.
    void Both(float dt)
    {
        Frame(dt);
        hint->Update(dt);
    }

    HintWidget* hint = nullptr;
};

TEST_F(FaerieHintTest, AJobOpensItsHintWaitsForItToCloseAndThenMovesOn)
{
    Listener listener("Field");
    FaerieJob job;
    job.type = FaerieJob::kPlay;
    job.SetPlay("Hand", 1);
    faerie.drawWand = true;
    job.SetHint("Tip", true, 0.5f, &listener, Message("TipClosed"));
    EXPECT_FALSE(faerie.drawWand);  // the hint's own wand option, taken at once
    job.SetHintShift(5, -5);
    job.SetFreezeTime(0.2f);
    job.waitHintClose = true;
    faerie.jobs.push_back(job);
    faerie.QueuePlayJob("Joy", 1);
    faerie.position = FaeriePlace{300, 200};

    faerie.StartNextJob();
    EXPECT_EQ(gameInfo.PendingHintEndMessages(), 1u);
    EXPECT_FALSE(faerie.IsJobHintShown());
    // 0.25 s of blend, then half of Hand's 1.2 s pass.
    const float opened = RunUntil([] { return gameInfo.HintWindowOpening; }, 2.0f);
    EXPECT_NEAR(opened, 0.85f, 0.025f);
    EXPECT_EQ(screen.getMainLayerName(), "Hint");
    EXPECT_EQ(gameInfo.ShownHintId, "Tip");
    const Point head = faerie.GetHeadPoint();
    // Beside her head: (20, 25), the job's shift (5, -5) and the hint's own (7, 3).
    EXPECT_EQ(hint->position, Point(300 + head.x + 32, 200 + head.y + 23));

    // The job outlasts its single pass while the window is up.
    for (int i = 0; i < 300; ++i)
        Both(0.01f);
    EXPECT_TRUE(gameInfo.HintWindowShown);
    EXPECT_EQ(faerie.animationName, "Hand");

    hint->AcceptMessage(Message("Hide"));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"TipClosed"}));
    Both(0.3f);  // the window fades out
    Both(0.01f);
    EXPECT_EQ(faerie.animationName, "Joy");
}

// A misspelt hint id shows nothing, so it must leave nothing behind: no hint
// layer over the screen (its widgets would get no input), and its end message
// still comes, so that the screen waiting for it goes on. The id, here one
// with markup in it, is named in the log as text.
TEST_F(FaerieHintTest, AHintWithoutADefinitionLeavesNoLayerAndStillEnds)
{
    Listener listener("Field");
    FaerieJob job;
    job.type = FaerieJob::kPlay;
    job.SetPlay("Hand", 1);
    job.SetHint("<i>NoSuchTip</i>", true, 0.0f, &listener, Message("TipClosed"));
    job.waitHintClose = true;
    faerie.jobs.push_back(job);
    faerie.QueuePlayJob("Joy", 1);

    faerie.StartNextJob();
    RunUntil([] { return faerie.IsJobHintShown(); }, 2.0f);
    EXPECT_TRUE(faerie.IsJobHintShown());
    EXPECT_EQ(screen.getMainLayerName(), "Game");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"TipClosed"}));
    EXPECT_EQ(gameInfo.PendingHintEndMessages(), 0u);
    const std::string log = ReadLog();
    const std::string line = "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                             "<Font Size = 1 Color = Black Face = Verdana>"
                             "Подсказка фейки &lt;i&gt;NoSuchTip&lt;/i&gt; не найдена</Font><BR>";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_EQ(log.find("<i>"), std::string::npos) << log;
    for (int i = 0; i < 50; ++i)
        Both(0.01f);
    EXPECT_EQ(faerie.animationName, "Joy");
    EXPECT_EQ(screen.getMainLayerName(), "Game");
}

TEST_F(FaerieHintTest, HidingHerClosesAnOpenHintAndDropsAPendingOne)
{
    FaerieJob job;
    job.type = FaerieJob::kPlay;
    job.SetPlay("Hand", -1);
    job.SetHint("Tip", false, 0.0f, nullptr, Message());
    faerie.jobs.push_back(job);
    faerie.StartNextJob();
    Both(0.01f);
    Both(0.3f);
    ASSERT_TRUE(gameInfo.HintWindowShown);
    faerie.Hide(false, true);
    EXPECT_FALSE(gameInfo.HintWindowShown);

    // A hint not yet due is dropped with her, never shown.
    Both(1.0f);
    screen.Clear();
    screen.setMainLayer(GUI.getLayer("Game"));
    faerie.Show(true, true);
    job.SetHint("Choice", false, 0.9f, nullptr, Message());
    faerie.jobs.push_back(job);
    faerie.StartNextJob();
    faerie.Hide(false, true);
    faerie.Show(true, true);
    faerie.StartNextJob();
    for (int i = 0; i < 100; ++i)
        Both(0.02f);
    EXPECT_EQ(screen.getMainLayerName(), "Game");
    EXPECT_TRUE(faerie.IsJobHintShown());
}

}  // namespace
