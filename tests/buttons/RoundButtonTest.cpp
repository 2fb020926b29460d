// Round buttons: what the element sets, the circle as the mouse area, the
// message and sound protocol, the press and glow animation, the turned
// ball and the filled second core, and pictures that are missing.
#include <cmath>
#include <functional>

#include "ButtonFixture.h"
#include "platform/Random.h"
#include "widgets/RoundButton.h"

namespace {

// Core 64 x 64 at (100, 100): centre (132, 132), radius 32.
const char* kRoundXml =
    "<RoundButton name='Go'><position x='100' y='100'/><textOffset x='10' y='20'/>"
    "<pressOffset x='4' y='-6'/><ball core='#core' core2='#core2' text='#text' shadowText='#shadow'/>"
    "<shadow normal='#up'/><shadow pressed='#down'/></RoundButton>";
const Point kCentre(132, 132);

class RoundButtonTest : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        for (const char* id : {"core", "core2", "up", "down"})
            AddTexture(id, 64, 64);
        AddTexture("text", 40, 16);
        AddTexture("shadow", 40, 16);
        AddTexture("board", 100, 80);
    }
    std::unique_ptr<RoundButton> MakeRound(const std::string& xml = kRoundXml) { return Make<RoundButton>(xml); }
};

TEST_F(RoundButtonTest, TheElementSetsTheButton)
{
    auto b = MakeRound();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rect, Rect(100, 100, 64, 64)) << "y is taken as written";
    EXPECT_EQ(b->radius, 32);
    EXPECT_EQ(b->centre, kCentre);
    EXPECT_EQ(b->textOffset, Point(10, 20));
    EXPECT_EQ(b->pressOffset, Point(4, -6));
    EXPECT_TRUE(b->active);
    EXPECT_TRUE(b->fixed);
    EXPECT_TRUE(b->core.texture->linearFilter);
    // The caption picture's width of 40 is padded to 64, while its height of 16 is already a power
    // of two, so the picture ends at 40/64 across its texture and at 1 down it.
    EXPECT_FLOAT_EQ(b->textSprite.u, 40.0f / 64);
    EXPECT_FLOAT_EQ(b->textSprite.v, 16.0f / 16);
    // The starting phase is random, so only its range can be checked here;
    // AHoveredCaptionGlowsAdditively seeds the generator and checks an exact value.
    EXPECT_GE(b->glowPhase, 0.0f);
    EXPECT_LE(b->glowPhase, 3.1416f);

    auto other = MakeRound(
        "<RoundButton name='B' active='0' visible='false'><board x='5' y='6'/>"
        "<shadow normal='#up' pressed='#down'/></RoundButton>");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->active);
    EXPECT_FALSE(other->visible);
    EXPECT_EQ(other->board.texture, nullptr) << "a board without tex is nothing";
    EXPECT_NE(other->normalOverlay.texture, nullptr) << "both on one shadow counts as normal";
    EXPECT_EQ(other->pressedOverlay.texture, nullptr);
    EXPECT_EQ(other->radius, 0);
    other->MouseMove(Point(0, 0));
    EXPECT_FALSE(other->mouseOver) << "no core, no circle";
}

// The edge belongs to the circle: (132, 164) is exactly 32 from the centre and hits, while (102,
// 102) is 30 off both ways, 1800 against 32 x 32 = 1024, and misses though it lies in the
// rectangle.
TEST_F(RoundButtonTest, MouseEventsPostAndPlayInOrder)
{
    using Step = std::function<void(RoundButton&)>;
    auto moveTo = [](Point p) { return [p](RoundButton& b) { b.MouseMove(p); }; };
    const Step move = moveTo(kCentre);
    const Step down = [](RoundButton& b) { b.MouseDown(kCentre); };
    const Step up = [](RoundButton& b) { b.MouseUp(kCentre); };
    const Step right = [](RoundButton& b) {
        input.rightButton = true;
        EXPECT_FALSE(b.MouseDown(kCentre));
        input.rightButton = false;
    };
    const Step off = [](RoundButton& b) { b.AcceptMessage(Message("Active", 0)); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> messages;
        std::vector<std::string> sounds;
        bool hovered;
    };
    // Moving from one edge point to another keeps the hover, so its sound plays once. An inactive
    // button ignores both hover and clicks, unlike Button, which still posts press when disabled.
    // Switching it off leaves mouseOver as it was until the next move; switching it on looks at
    // the pointer right away and can start the hover, sound included.
    const Case cases[] = {
        {"a click", {move, down, up}, {"Go:down", "Go:press"}, {"RoundButtonOnMouse", "RoundButtonClick"}, true},
        {"the right button", {move, right, up}, {}, {"RoundButtonOnMouse"}, true},
        {"released outside the circle",
         {move, down, moveTo(Point(101, 101)), [](RoundButton& b) { b.MouseUp(Point(101, 101)); }}, {"Go:down"},
         {"RoundButtonOnMouse", "RoundButtonClick"}, false},
        {"a corner of the rectangle",
         {moveTo(Point(102, 102)), [](RoundButton& b) { b.MouseDown(Point(102, 102)); },
          [](RoundButton& b) { b.MouseUp(Point(102, 102)); }},
         {}, {}, false},
        {"the edge of the circle", {moveTo(Point(132, 164)), moveTo(Point(100, 132))}, {}, {"RoundButtonOnMouse"}, true},
        {"inactive", {off, move, down, up}, {}, {}, false},
        {"made inactive while hovered", {move, off}, {}, {"RoundButtonOnMouse"}, true},
        {"made inactive, then moved", {move, off, move}, {}, {"RoundButtonOnMouse"}, false},
        {"made active under the mouse",
         {off,
          [](RoundButton& b) {
              input.x = kCentre.x;
              input.y = 600 - kCentre.y;
              b.AcceptMessage(Message("Active", 1));
          }},
         {}, {"RoundButtonOnMouse"}, true},
    };
    for (const Case& c : cases) {
        auto b = MakeRound();
        ASSERT_TRUE(b);
        sounds.clear();
        // The case that activates the button under the mouse moves the shared pointer, and Active
        // reads it, so each case starts from a fresh input.
        input = Input();
        for (const Step& s : c.steps)
            s(*b);
        EXPECT_EQ(TakeMessages(), c.messages) << c.what;
        EXPECT_EQ(sounds, c.sounds) << c.what;
        EXPECT_EQ(b->mouseOver, c.hovered) << c.what;
    }
}

// Press and release follow each other with no update between them, yet the animation still runs
// its full course. Its phase moves at 5 a second: the ball is down at 0.2 s, 0.35 s catches it on
// its way up, and 0.41 s is past the end.
TEST_F(RoundButtonTest, AClickSinksTheBallAndBringsItBack)
{
    auto b = MakeRound();
    b->MouseMove(kCentre);
    b->MouseDown(kCentre);
    b->MouseUp(kCentre);
    ASSERT_TRUE(b->pressAnimation);
    // Phase 1 after 0.2 s: fully down; back up and ended by 0.4 s.
    for (int i = 0; i < 4; ++i)
        b->Update(0.05f);
    EXPECT_NEAR(b->pressShiftX, 4, 1e-4);
    EXPECT_NEAR(b->pressShiftY, -6, 1e-4);
    EXPECT_EQ(b->pressOpacity, 255);
    for (int i = 0; i < 3; ++i)
        b->Update(0.05f);
    EXPECT_GT(b->pressOpacity, 0);
    EXPECT_LT(b->pressOpacity, 255);
    b->Update(0.06f);
    EXPECT_FALSE(b->pressAnimation);
    EXPECT_EQ(b->pressOpacity, 0);
    EXPECT_FLOAT_EQ(b->pressShiftX, 0);

    // Held: stays down. Glow rises at 5 a second and falls at 2.5.
    b->MouseDown(kCentre);
    // Half a second is longer than the whole animation, so a button that did not stay down while
    // held would be back at 0.
    for (int i = 0; i < 10; ++i)
        b->Update(0.05f);
    EXPECT_EQ(b->pressOpacity, 255);
    EXPECT_FLOAT_EQ(b->glow, 1.0f);
    b->MouseMove(Point(0, 0));
    b->Update(0.2f);
    EXPECT_NEAR(b->glow, 0.5f, 1e-5);
}

TEST_F(RoundButtonTest, TheBallTurnsAboveOneDegreeAndTheSecondCoreFills)
{
    struct Case {
        const char* angle;
        int blend;
        bool turned;
        int core2Height;  // 0: not drawn
    };
    // One degree still counts as straight, 1.5 as turned. The blend factor out of 255 sets the
    // height of the second core: 255 gives all 64 rows, 0 draws nothing, and 128 gives 64 x 128 /
    // 255, about 32.1, which becomes 32.
    const Case cases[] = {{"1", 255, false, 64}, {"1.5", 0, true, 0}, {"0", 128, false, 32}};
    for (const Case& c : cases) {
        auto b = MakeRound(std::string("<RoundButton name='R'><position x='100' y='100'/>"
                                       "<ball core='#core' core2='#core2' angle='") +
                           c.angle + "'/></RoundButton>");
        b->AcceptMessage(Message("BlendFactor", c.blend));
        rec->draws.clear();
        b->Draw();
        ASSERT_GE(rec->draws.size(), 1u) << c.angle;
        const auto& ball = rec->draws[0];
        // The ball is drawn about its own centre: the world matrix carries it to x 132, and the
        // vertices are measured from there.
        EXPECT_FLOAT_EQ(ball.state.world.m[3][0], 132) << c.angle;
        EXPECT_EQ(std::fabs(ball.state.world.m[0][1]) > 1e-6f, c.turned) << c.angle;
        EXPECT_EQ(rec->draws.size(), c.core2Height ? 2u : 1u) << c.angle;
        if (c.core2Height) {
            float top = -1e9f;
            for (const RenderVertex& v : rec->draws[1].vertices)
                top = std::max(top, v.y);
            // The fill grows from the edge at -32: half filled it ends at 0, full at 32.
            EXPECT_FLOAT_EQ(top, -32 + c.core2Height) << c.angle;
        }
    }
}

TEST_F(RoundButtonTest, AHoveredCaptionGlowsAdditively)
{
    // The seed 9000 makes the button's draw 29428: its glow phase starts at
    // 29428 x 0.00009579761 = 2.8191321 and is 3.6191320 after 0.2 s (4 a
    // second), where sin is -0.4595952.
    platform::SeedRandom(9000);
    auto b = MakeRound();
    EXPECT_NEAR(b->glowPhase, 2.8191321f, 1e-6f);
    const Texture* text = resourceManager.GetTexture("#text");
    const Texture* up = resourceManager.GetTexture("#up");
    b->MouseMove(kCentre);
    // 0.2 s at 5 a second brings the glow just to 1, so it can be left out of the sums below as a
    // factor.
    b->Update(0.2f);
    ASSERT_FLOAT_EQ(b->glow, 1.0f);
    renderDevice.SetBlendMode(0);  // as a frame starts
    rec->draws.clear();
    b->Draw();
    // The caption and its glow use the same texture, so they are told apart by their order and
    // blend mode. The pointers lead into rec->draws; nothing may draw or clear before the checks
    // are done, or they could dangle.
    std::vector<const platform::RecordingDevice::DrawCall*> texts;
    for (const auto& d : rec->draws)
        if (d.state.texture0 == text->deviceTexture)
            texts.push_back(&d);
    ASSERT_EQ(texts.size(), 2u) << "the caption, then its glow";
    EXPECT_EQ(texts[0]->state.blendDestination, platform::BlendFactor::InvSrcAlpha);
    EXPECT_EQ(texts[0]->vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(texts[1]->state.blendDestination, platform::BlendFactor::One);
    EXPECT_NEAR(b->glowPhase, 3.6191320f, 1e-6f);
    // Alpha trunc((0.3 x sin + 0.7) x glow x 255) = trunc(143.34).
    EXPECT_EQ(texts[1]->vertices[0].color >> 24, 143u);
    // The caption swells by a tenth (the glow) plus its breath, 0.02 x sin,
    // about its own centre: 1.0908081.
    EXPECT_NEAR(texts[0]->state.world.m[0][0], 1.0908081f, 1e-5);
    // Not pressed: the normal overlay is opaque, blending back to normal.
    const auto& last = rec->draws.back();
    EXPECT_EQ(last.state.texture0, up->deviceTexture);
    EXPECT_EQ(last.vertices[0].color >> 24, 255u);
    EXPECT_EQ(last.state.blendDestination, platform::BlendFactor::InvSrcAlpha);
}

TEST_F(RoundButtonTest, MissingPicturesAreLoggedAndLeftOut)
{
    auto b = MakeRound(
        "<RoundButton name='Lost'><position x='10' y='10'/><ball core='#core' text='#nothing'/>"
        "<board tex='#nowhere'/></RoundButton>");
    ASSERT_TRUE(b);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Lost"), std::string::npos);
    EXPECT_NE(log.find("ball/text"), std::string::npos);
    EXPECT_NE(log.find("board/tex"), std::string::npos);
    // Taken before drawing: even with pictures left out, each matrix pushed while drawing must be
    // popped again, or whatever is drawn next would start from the wrong matrix.
    const size_t depth = renderDevice.StackDepth(RenderDevice::kWorldMatrix);
    rec->draws.clear();
    // This is the centre, 10 + 32 each way, so the button is hovered and its glow rises, yet with
    // no caption picture there is nothing for the glow to be drawn on.
    b->MouseMove(Point(42, 42));
    b->Update(0.1f);
    b->Draw();
    EXPECT_EQ(rec->draws.size(), 1u) << "the core alone";
    EXPECT_EQ(renderDevice.StackDepth(RenderDevice::kWorldMatrix), depth);
}

}  // namespace
