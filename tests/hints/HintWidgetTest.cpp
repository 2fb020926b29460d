// The fairy's hint window: showing, queueing and hiding hints, the state it
// publishes in the player's progress, its buttons, presses outside it and
// the end message.
#include "../dialogs/DialogFixture.h"

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "progress/GameInfo.h"
#include "widgets/HintWidget.h"

namespace {

// Records what reaches it.
class Recorder : public Widget {
public:
    explicit Recorder(const std::string& name) : Widget(name, Rect(0, 0, 800, 600)) {}
    void AcceptMessage(const Message& m) override { got.push_back(m.name); }
    bool MouseDown(const Point&) override
    {
        got.push_back("MouseDown");
        return false;
    }
    std::vector<std::string> got;
};

class HintWidgetTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (const char* face : {"HintContinue", "HintDontShowAgain", "Ok", "Yes", "No"})
            for (const char* state : {"Normal", "Active", "Pressed"})
                AddTexture(std::string(face) + state, 60, 24);
        gameInfo.LoadHintMessages(std::string(QV_TEST_DATA) + "/hints/Hints.xml");
        gameInfo.HintWindowShown = gameInfo.HintWindowOpening = gameInfo.ShownHintLeftToRight = false;
        gameInfo.ShownHintId.clear();
        faerie.position = FaeriePlace{300, 200};

        auto below = std::make_unique<Layer>("Game");
        game = new Recorder("Field");
        below->AddWidget(game);
        auto top = std::make_unique<Layer>("Hint");
        hint = new HintWidget("Hint");
        top->AddWidget(hint);
        screen.Clear();
        screen.setMainLayer(below.get());
        screen.pushLayer(top.get());
        GUI.layers["Game"] = std::move(below);
        GUI.layers["Hint"] = std::move(top);
        messageManager.ClearAll();
    }
    void TearDown() override
    {
        screen.Clear();
        GUI.Clear();
        DialogFixture::TearDown();
    }

    void Send(const std::string& name, const std::string& data = "") { hint->AcceptMessage(Message(name, data)); }
    void ShowAt(const std::string& id, bool leftToRight)
    {
        Message m("Show", id);
        m.getVariables().setBool("LeftToRightOrient", leftToRight);
        hint->AcceptMessage(m);
    }
    // A quarter of a second: one whole fade.
    void Fade() { hint->Update(0.25f); }
    std::string Visible()
    {
        std::string out;
        for (auto& b : hint->buttons)
            if (b->visible)
                out += (out.empty() ? "" : " ") + b->name;
        return out;
    }
    bool Posted(const std::string& name)
    {
        for (const std::string& m : TakeMessages())
            if (m == name + ":")
                return true;
        return false;
    }

    HintWidget* hint = nullptr;
    Recorder* game = nullptr;
};

TEST_F(HintWidgetTest, AHintComesUpBesideTheFairyAndPopsTheLayerWhenHidden)
{
    ShowAt("Tip", true);
    EXPECT_TRUE(gameInfo.HintWindowOpening);
    EXPECT_FALSE(gameInfo.HintWindowShown);
    EXPECT_EQ(gameInfo.ShownHintId, "Tip");
    // head (0, 0) + fairy (300, 200) + (20, 25) + the hint's own shift (7, 3)
    EXPECT_EQ(hint->position, Point(327, 228));
    EXPECT_EQ(hint->rect, Rect(327, 228, 100, 100));
    EXPECT_EQ(Visible(), "Ok");

    Fade();
    EXPECT_TRUE(gameInfo.HintWindowShown);
    EXPECT_FALSE(gameInfo.HintWindowOpening);
    EXPECT_TRUE(gameInfo.ShownHintLeftToRight);
    EXPECT_TRUE(hint->showing);

    Send("Hide");
    EXPECT_FALSE(gameInfo.HintWindowShown);
    EXPECT_FALSE(Posted("PopLayer"));
    Fade();
    EXPECT_FALSE(hint->showing);
    EXPECT_EQ(hint->hintText, nullptr);
    EXPECT_TRUE(Posted("PopLayer"));

    // Tail on the right: the window goes left of the head; the mirrored shift.
    faerie.position = FaeriePlace{600, 200};
    ShowAt("Tip", false);
    EXPECT_EQ(hint->position, Point(600 - 40 - 7, 228));
}

TEST_F(HintWidgetTest, NothingMovesWhilePausedOrWhileTheHintLayerIsNotOnTop)
{
    ShowAt("Tip", true);
    Send("Pause");
    Fade();
    EXPECT_FALSE(gameInfo.HintWindowShown);
    Send("Continue");
    screen.popLayer();
    Fade();
    EXPECT_FALSE(gameInfo.HintWindowShown);
    screen.pushLayer(GUI.getLayer("Hint"));
    Fade();
    EXPECT_TRUE(gameInfo.HintWindowShown);
}

TEST_F(HintWidgetTest, QueuedHintsFollowInTurnWithTheSameOrientation)
{
    faerie.position = FaeriePlace{600, 200};  // room on her left for a bubble there
    ShowAt("Tip", false);
    Fade();
    Send("Show", "Question");  // while shown: queued, the current one hides
    EXPECT_EQ(hint->pending.size(), 1u);
    EXPECT_EQ(hint->phase, 2);
    Fade();
    EXPECT_FALSE(Posted("PopLayer"));
    EXPECT_EQ(gameInfo.ShownHintId, "Question");
    EXPECT_EQ(hint->freezeTime, 0.75f);
    Fade();
    EXPECT_FALSE(gameInfo.ShownHintLeftToRight);
    EXPECT_EQ(Visible(), "Yes No");

    // While a hint is still appearing a new one takes its place at once.
    Send("Hide");
    Fade();
    Send("Show", "Tip");
    Send("Show", "Choice");
    EXPECT_TRUE(hint->pending.empty());
    EXPECT_EQ(gameInfo.ShownHintId, "Choice");
}

TEST_F(HintWidgetTest, HideWhileAppearingOnlyClearsTheShownFlag)
{
    ShowAt("Tip", true);
    gameInfo.HintWindowShown = true;
    gameInfo.AddHintEndMessage(game, Message("HintOver"));
    Send("Hide");
    EXPECT_FALSE(gameInfo.HintWindowShown);
    EXPECT_EQ(game->got, std::vector<std::string>{"HintOver"});
    EXPECT_EQ(hint->phase, 1);
    Fade();
    EXPECT_TRUE(hint->showing);
    EXPECT_TRUE(gameInfo.HintWindowShown);
}

TEST_F(HintWidgetTest, ButtonLayoutFollowsTheHint)
{
    const struct {
        const char* id;
        int set;
        const char* visible;
    } cases[] = {
        {"Tip", 0, "Ok"},
        {"Choice", 0, "Continue DontShowAgain"},
        {"Question", 0, "Yes No"},
        {"Question", 1, "Yes1 No1"},
        {"Question", 7, "Yes No"},  // an unknown set keeps the pair
        {"Glimpse", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + std::string(" set ") + std::to_string(c.set));
        Send("Reset");
        hint->AcceptMessage(Message("SetYesNoButtonSet", c.set));
        Send("Show", c.id);
        EXPECT_EQ(Visible(), c.visible);
        Send("SetYesNoButtonSet", "");  // back to the first pair for the next case
    }
}

TEST_F(HintWidgetTest, OnlyShowHintsHideThemselvesUnlessTheirTimeIsZero)
{
    Send("Show", "Glimpse");
    Fade();
    hint->Update(0.5f);
    EXPECT_TRUE(hint->showing);
    hint->Update(0.5f);  // hides, and the step outlasts the fade
    EXPECT_FALSE(hint->showing);
    EXPECT_TRUE(Posted("PopLayer"));

    Send("Reset");
    Send("Show", "Stay");
    Fade();
    for (int i = 0; i < 20; ++i)
        hint->Update(0.5f);
    EXPECT_TRUE(hint->showing);
    EXPECT_EQ(hint->phase, 0);
}

TEST_F(HintWidgetTest, APressOutsideHidesOkAndContinueHintsAfterTheFreeze)
{
    const Point outside(10, 10);
    const struct {
        const char* id;
        float waited;
        bool hides;
    } cases[] = {
        {"Tip", 1.0f, true},
        {"Choice", 1.0f, true},
        {"Tip", 0.0f, false},  // still frozen
        {"Question", 1.0f, false},
        {"Glimpse", 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + std::string(" after ") + std::to_string(c.waited));
        Send("Reset");
        game->got.clear();
        Send("Show", c.id);
        Fade();
        hint->Update(c.waited);
        hint->MouseDown(outside);
        EXPECT_EQ(hint->phase == 2, c.hides);
        // The fairy has nothing pending, so the press also reaches the layer beneath
        // unless the window was still frozen.
        EXPECT_EQ(!game->got.empty(), c.waited > 0.0f);
    }
}

// The fairy in each corner of the window and half out of it, the bubble
// asked for on either side of her: every piece it draws (frame, text and
// buttons) lies inside the 800 x 600 screen.
TEST_F(HintWidgetTest, TheBubbleStaysInsideTheScreenWhereverTheFairyIs)
{
    AddTexture("RamkaDialog", 256, 256);
    const FaeriePlace places[] = {{0, 0}, {800, 0}, {0, 600}, {800, 600}, {-30, 300}, {830, 300}, {400, 640}};
    for (const FaeriePlace& at : places)
        for (const char* id : {"Tip", "Question", "Choice"})
            for (bool leftToRight : {true, false}) {
                SCOPED_TRACE(std::string(id) + " at " + std::to_string(int(at.x)) + ", " +
                             std::to_string(int(at.y)) + (leftToRight ? ", tail left" : ", tail right"));
                Send("Reset");
                faerie.position = at;
                ShowAt(id, leftToRight);
                Fade();
                ASSERT_TRUE(hint->showing);
                rec->draws.clear();
                hint->Draw();
                ASSERT_FALSE(rec->draws.empty());
                for (const auto& draw : rec->draws)
                    for (const RenderVertex& v : draw.vertices) {
                        const auto& m = draw.state.world.m;
                        const float x = v.x * m[0][0] + v.y * m[1][0] + m[3][0];
                        const float y = v.x * m[0][1] + v.y * m[1][1] + m[3][1];
                        EXPECT_GE(x, -0.5f);
                        EXPECT_LE(x, 800.5f);
                        EXPECT_GE(y, -0.5f);
                        EXPECT_LE(y, 600.5f);
                    }
            }
}

// A bubble that only grazes the screen's edge is moved in on the side it
// was asked for: on her other side it would cover what she points at.
TEST_F(HintWidgetTest, ABubbleThatOnlyGrazesTheEdgeKeepsItsSide)
{
    AddTexture("RamkaDialog", 256, 256);
    faerie.position = FaeriePlace{200, 300};
    ShowAt("Tip", true);
    Fade();
    const Rect room = hint->window.Bounds(hint->position);
    const float reach = float(room.x + room.width) - faerie.position.x;
    Send("Reset");
    faerie.position = FaeriePlace{800 - reach + 12, 300};
    ShowAt("Tip", true);
    Fade();
    EXPECT_TRUE(hint->window.GetOrientation()) << "the bubble went to her other side";
    const Rect r = hint->window.Bounds(hint->position);
    EXPECT_LE(r.x + r.width, 800);
    EXPECT_GT(float(r.x), faerie.position.x - float(room.width) / 2) << "the bubble is not on her right";
}

// Once the player has closed the bubble, the screen beneath takes her
// presses again: while the bubble fades out and after it has gone, before
// the script has popped its layer. While it comes up, it keeps them.
TEST_F(HintWidgetTest, PressesAfterTheBubbleClosesReachTheScreenBeneath)
{
    const Point onTheBubble(330, 240), elsewhere(700, 500);
    Send("Show", "Tip");
    hint->MouseDown(elsewhere);
    EXPECT_TRUE(game->got.empty()) << "a press while the bubble comes up";
    Fade();
    hint->Update(1.0f);
    Send("Hide");
    ASSERT_EQ(hint->phase, 2);
    hint->MouseDown(onTheBubble);
    EXPECT_EQ(game->got, std::vector<std::string>{"MouseDown"}) << "a press while it fades out";
    game->got.clear();
    Fade();
    ASSERT_TRUE(Posted("PopLayer"));
    hint->MouseDown(onTheBubble);
    EXPECT_EQ(game->got, std::vector<std::string>{"MouseDown"}) << "a press before its layer has gone";
}

// The hint's own layer need not be the top: another layer may be pushed over
// it, or the hint layer pushed again over itself. A press the bubble lets
// through goes to the layer directly below the hint's own, once.
TEST_F(HintWidgetTest, APressLetThroughReachesTheLayerBelowTheHintsOwnOnce)
{
    const struct {
        const char* what;
        bool otherLayerOnTop;
    } cases[] = {
        {"another layer pushed over the hint layer", true},
        {"the hint layer pushed again over itself", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layer menu("Menu");
        screen.Clear();
        screen.setMainLayer(GUI.getLayer("Game"));
        screen.pushLayer(GUI.getLayer("Hint"));
        screen.pushLayer(c.otherLayerOnTop ? &menu : GUI.getLayer("Hint"));
        game->got.clear();
        ASSERT_EQ(hint->phase, 0);
        ASSERT_FALSE(hint->showing);

        hint->MouseDown(Point(700, 500));
        EXPECT_EQ(game->got, std::vector<std::string>{"MouseDown"});
        screen.Clear();
    }
}

TEST_F(HintWidgetTest, TheEndMessageGoesOnlyWhenNoHintIsQueued)
{
    Message end("SetEndMessage");
    end.getVariables().setString("destLayer", "Game");
    end.getVariables().setString("destWidget", "Field");
    end.getVariables().setString("message", "TipDone");

    Send("Show", "Tip");
    Fade();
    hint->AcceptMessage(end);
    Send("Show", "Choice");  // queued: the end message waits
    EXPECT_TRUE(game->got.empty());
    Fade();
    Fade();
    hint->AcceptMessage(end);
    Send("Hide");
    EXPECT_EQ(game->got, std::vector<std::string>{"TipDone"});
}

TEST_F(HintWidgetTest, RequestsNamingNothingAreIgnored)
{
    Send("Show", "NoSuchHint");
    EXPECT_FALSE(gameInfo.HintWindowOpening);
    EXPECT_EQ(hint->phase, 0);

    Message menu("SetMenuButton");
    menu.getVariables().setString("Layer", "Nowhere");
    menu.getVariables().setString("Widget", "Menu");
    hint->AcceptMessage(menu);
    EXPECT_EQ(hint->menuButton, nullptr);

    Message end("SetEndMessage");
    end.getVariables().setString("destLayer", "Nowhere");
    hint->AcceptMessage(end);
    Send("Show", "Tip");
    Fade();
    Send("Hide");
    Fade();
    EXPECT_TRUE(Posted("PopLayer"));
    hint->Draw();

    // An unknown id queued behind a hint does not keep the layer up.
    Send("Show", "Tip");
    Fade();
    Send("Show", "NoSuchHint");
    Fade();
    EXPECT_TRUE(Posted("PopLayer"));
    EXPECT_FALSE(hint->showing);
}

}  // namespace
