// The time gauge, the bonus panel, the receivers' pictures, the receiver
// arrow and the dotted rings.
#include <cmath>

#include "engine/Input.h"
#include "foundation/BinaryFields.h"
#include "tests/fielddisplay/DisplayFixture.h"

namespace display_test {
namespace {

class Gauge : public DisplayFixture {
protected:
    void DrawGauge(float share)
    {
        rec->ClearLog();
        renderDevice.Begin2D();
        field->DrawTimeGauge(share);
        renderDevice.End2D();
    }
};

TEST_F(Gauge, TheLiquidRunsFrom26To553Pixels)
{
    StartPlain();
    struct Case {
        float share;
        float height;
    };
    for (const Case& c : {Case{-0.5f, 26}, Case{0, 26}, Case{0.5f, 289}, Case{1, 553}, Case{2, 553}}) {
        DrawGauge(c.share);
        const auto fill = DrawsOf("ProbFill");
        ASSERT_EQ(fill.size(), 1u);
        EXPECT_FLOAT_EQ(Height(*fill[0]), c.height) << c.share;
    }
}

TEST_F(Gauge, BubblesFadeOutBelowAFifthOfTheTime)
{
    StartPlain();
    for (auto& b : field->gaugeBubbles)
        b.alpha = 1;
    struct Case {
        float share;
        int alpha;
    };
    for (const Case& c : {Case{1, 255}, Case{0.2f, 255}, Case{0.1f, 127}, Case{0, 0}}) {
        DrawGauge(c.share);
        const auto bubbles = DrawsOf("Bubble");
        // A bubble of alpha 0 draws nothing.
        ASSERT_EQ(bubbles.size(), c.alpha ? 15u : 0u) << c.share;
        for (const auto* d : bubbles)
            EXPECT_EQ(Alpha(*d), c.alpha) << c.share;
    }
}

TEST_F(Gauge, TheWarningGlowsOnlyBelowItsThresholdAndNeverAfterTheLevelEnds)
{
    struct Case {
        float time;
        float share;
        bool over;
        bool glows;
    };
    // 100 s of level time: 30 s is a share of 0.3. A time of 0 (the editor's
    // time slider reaches it; a file's 0 is refused) falls back to 0.25.
    for (const Case& c : {Case{100, 0.29f, false, true}, Case{100, 0.31f, false, false},
                          Case{100, 0.1f, true, false}, Case{0, 0.24f, false, true},
                          Case{0, 0.26f, false, false}}) {
        StartPlain(1);
        field->receivers.back().time = c.time;
        field->warningPhase = 3.14159265f / 2;  // pulse at its height
        field->levelOver = c.over;
        DrawGauge(c.share);
        EXPECT_EQ(DrawsOf("ProbFillBlur").empty(), !c.glows) << c.time << " " << c.share;
        field.reset();
    }
}

TEST_F(Gauge, TheGlowIsStrongestBelowSixTenthsOfTheThreshold)
{
    StartPlain(1, "100");
    field->warningPhase = 3.14159265f / 2;
    DrawGauge(0.1f);
    const auto glow = DrawsOf("ProbFillBlur");
    ASSERT_FALSE(glow.empty());
    EXPECT_EQ(Alpha(*glow[0]), 210);
    EXPECT_EQ(glow[0]->vertices[0].color & 0xFFFFFF, 0xFF0000u);
}

TEST_F(Gauge, NothingButTheFrameIsDrawnBelowY36)
{
    StartPlain();
    DrawGauge(0.05f);
    for (const char* id : {"Probirka", "ProbFill", "ProbUp"}) {
        const auto draws = DrawsOf(id);
        ASSERT_FALSE(draws.empty()) << id;
        for (const auto* d : draws) {
            EXPECT_EQ(d->state.viewport[2], 800) << id;
            EXPECT_EQ(d->state.viewport[3], 564) << id;
        }
    }
    const auto frame = DrawsOf("ProbRamka");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0]->state.viewport[3], 600);
}

TEST_F(Gauge, BubblesRestartFiftyPixelsBelowTheSurface)
{
    StartPlain();
    field->displayedShare = 0;  // top at 40: every bubble past -10 restarts
    field->gaugeBubbles[0].y = 500;
    field->UpdateBubbles(0.01f);
    EXPECT_LE(field->gaugeBubbles[0].y, 30.0f);
    for (const auto& b : field->gaugeBubbles) {
        EXPECT_GE(b.size, 2);
        EXPECT_LE(b.size, 13);
        EXPECT_GE(b.alpha, 0.45f);
        EXPECT_LE(b.alpha, 1.0f);
    }
}

class Panel : public DisplayFixture {
protected:
    // The panel's four slots, as the bonus panel builds them.
    void MakeSlots()
    {
        field->bonusSlots.clear();
        const int xs[4] = {254, 351, 449, 546};
        for (int n = 1; n <= 4; ++n) {
            BonusSlot s;
            const std::string id = "#IBonus" + std::to_string(n);
            s.small = resourceManager.GetTexture(id + "Small");
            s.filled = resourceManager.GetTexture(id + "Filled");
            s.active = resourceManager.GetTexture(id + "Active");
            s.empty = resourceManager.GetTexture(id + "Empty");
            s.x = xs[n - 1];
            s.y = 42;
            field->bonusSlots.push_back(s);
        }
    }
    void DrawPanel()
    {
        rec->ClearLog();
        renderDevice.Begin2D();
        field->DrawBonusPanel();
        renderDevice.End2D();
    }
};

TEST_F(Panel, EachSlotShowsItsChargeFullnessAndHighlight)
{
    StartPlain();
    MakeSlots();
    struct Case {
        const char* what;
        float charge;
        bool full;
        int selected, released;
        float flight;
        float fillHeight;  // 0: no filled picture
        int fillAlpha;
    };
    for (const Case& c : {Case{"empty", 0, false, -1, -1, 0, 0, 0},
                          Case{"below one line", 1.0f / 43, false, -1, -1, 0, 0, 0},
                          Case{"half", 0.5f, false, -1, -1, 0, 27, 255},
                          Case{"charged", 1, false, -1, -1, 0, 48, 255},
                          Case{"full", 0, true, -1, -1, 0, 64, 255},
                          Case{"selected", 0, false, 0, -1, 1, 0, 0},
                          Case{"flying home", 0, true, -1, 0, 0.25f, 64, 192}}) {
        for (BonusSlot& s : field->bonusSlots) {
            s.shownCharge = 0;
            s.full = 0;
            s.highlight = 0;
        }
        BonusSlot& s = field->bonusSlots[0];
        s.shownCharge = c.charge;
        s.full = c.full;
        s.highlight = 0.5f;
        field->selectedBonus = c.selected;
        field->lastSelectedBonus = c.released;
        field->panelSelectHighlight = c.flight;
        DrawPanel();
        auto filled = DrawsOf(s.filled->deviceTexture);
        if (c.fillHeight == 0) {
            EXPECT_TRUE(filled.empty()) << c.what;
        } else {
            ASSERT_EQ(filled.size(), 1u) << c.what;
            EXPECT_FLOAT_EQ(Height(*filled[0]), c.fillHeight) << c.what;
            EXPECT_EQ(Alpha(*filled[0]), c.fillAlpha) << c.what;
        }
        EXPECT_EQ(DrawsOf(s.empty->deviceTexture).size(), 1u) << c.what;
        const auto active = DrawsOf(s.active->deviceTexture);
        ASSERT_EQ(active.size(), 1u) << c.what;
        EXPECT_EQ(Alpha(*active[0]), 127) << c.what;
        EXPECT_EQ(DrawsOf(s.small->deviceTexture).size(), c.selected >= 0 || c.released >= 0 ? 1u : 0u) << c.what;
    }
}

TEST_F(Panel, TheChosenToolGlidesFromItsSlotToThePointer)
{
    StartPlain();
    MakeSlots();
    BonusSlot& s = field->bonusSlots[1];
    field->selectedBonus = 1;
    input.x = 300;
    input.y = 200;  // window y down: screen y 400
    // At flight 0 the icon sits on its slot, at 1 just right of and below
    // the pointer (300 + 20, 400 - 30); its 64 x 64 picture is centred there.
    float at[2][2] = {};
    for (int k = 0; k < 2; ++k) {
        field->panelSelectHighlight = float(k);
        DrawPanel();
        const auto small = DrawsOf(s.small->deviceTexture);
        ASSERT_EQ(small.size(), 1u);
        at[k][0] = small[0]->state.world.m[3][0];
        at[k][1] = small[0]->state.world.m[3][1];
        float cx = 0, cy = 0;
        for (const RenderVertex& v : small[0]->vertices) {
            cx += v.x / 4;
            cy += v.y / 4;
        }
        EXPECT_NEAR(cx, 0, 0.01f);
        EXPECT_NEAR(cy, 0, 0.01f);
    }
    EXPECT_NEAR(at[1][0] - at[0][0], float(320 - s.x), 0.01f);
    EXPECT_NEAR(at[1][1] - at[0][1], float(370 - s.y), 0.01f);
}

TEST_F(Panel, DottedRingOfRadius23Has37PiecesAndATinyOneHasOne)
{
    StartPlain();
    struct Case {
        float radius;
        size_t pieces;
    };
    for (const Case& c : {Case{23, 37}, Case{0.5f, 1}, Case{0, 1}}) {
        rec->ClearLog();
        renderDevice.Begin2D();
        DrawDottedFrame(100, 100, c.radius, 0.3f);
        renderDevice.End2D();
        EXPECT_EQ(DrawsOf("FramePiece").size(), c.pieces) << c.radius;
    }
    for (int length : {0, 3}) {
        rec->ClearLog();
        renderDevice.Begin2D();
        DrawDottedLine(10, 10, 10 + length, 10, 0.3f);
        renderDevice.End2D();
        EXPECT_EQ(DrawsOf("FramePiece").size(), 1u) << length;
    }
}

TEST_F(Panel, TheReceiverTakesItsBookFromTheLevelNotThePlayersNextLevel)
{
    // Level 19 won: the player's Level is already 20, the receiver is still book 0's tree.
    StartPlain(19);
    gameInfo.setLevel(20);
    field->receiverActivating = true;
    field->receiverActivation = 1;
    DrawFrame();
    EXPECT_FALSE(DrawsOf("RecTree5").empty());
    EXPECT_TRUE(DrawsOf("RecWaterFall").empty());
    struct Case {
        int level;
        bool tree, fall;
    };
    for (const Case& c : {Case{20, false, false}, Case{40, false, false}, Case{60, false, true},
                          Case{9999, false, true}}) {
        field->levelNumber = c.level;
        DrawFrame();
        EXPECT_EQ(DrawsOf("RecTree5").empty(), !c.tree) << c.level;
        EXPECT_EQ(DrawsOf("RecWaterFall").empty(), !c.fall) << c.level;
    }
}

TEST_F(Panel, TheChipsOfALitSlotGetAGrownAdditiveCopy)
{
    StartPlain();
    MakeSlots();
    // Kinds 3 and 9 of the level's set (4, 3, 2, 9) charge the second slot.
    for (int& slot : field->bonusOfChipKind)
        slot = -1;
    field->bonusOfChipKind[3] = 1;
    field->bonusOfChipKind[9] = 1;
    const platform::TextureHandle chips = Handle("Chips");
    struct Case {
        float light, fade;
        int glowAlpha;  // -1: no copy
    };
    for (const Case& c : {Case{0.5f, 1, 127}, Case{1, 1, 255}, Case{0.5f, 0.5f, 63}, Case{0.001f, 1, -1},
                          Case{0, 1, -1}}) {
        field->bonusLight[1] = c.light;
        field->fieldAlpha = c.fade;
        rec->ClearLog();
        renderDevice.Begin2D();
        field->DrawDisplay();
        renderDevice.End2D();
        std::vector<const RecordingDevice::DrawCall*> drawn;
        for (const RecordingDevice::DrawCall& d : rec->draws)
            if (d.state.texture0 == chips)
                drawn.push_back(&d);
        const bool glows = c.glowAlpha >= 0;
        ASSERT_EQ(drawn.size(), glows ? 4u : 2u) << c.light;
        // Both chips sit half size at the same place right of the slot's
        // icon (351 + 40, 42 - 20), kind 3 first and kind 9 over it.
        const size_t step = glows ? 2 : 1;
        for (size_t i = 0; i < drawn.size(); i += step) {
            const auto& m = drawn[i]->state.world.m;
            EXPECT_NEAR(m[3][0] + 400.5f, 391, 0.01f) << c.light;
            EXPECT_NEAR(m[3][1] + 299.5f, 22, 0.01f) << c.light;
            EXPECT_NEAR(m[0][0], 0.5f, 1e-5f) << c.light;
            EXPECT_EQ(Alpha(*drawn[i]), 255) << c.light;
        }
        float u[2] = {1, 1};
        for (size_t k = 0; k < 2; ++k)
            for (const RenderVertex& v : drawn[k * step]->vertices)
                u[k] = std::min(u[k], v.u);
        EXPECT_FLOAT_EQ(u[0], 132.0f / 256) << c.light;
        EXPECT_FLOAT_EQ(u[1], 176.0f / 256) << c.light;
        if (!glows)
            continue;
        for (size_t i = 1; i < 4; i += 2) {
            EXPECT_EQ(Alpha(*drawn[i]), c.glowAlpha) << c.light;
            EXPECT_EQ(drawn[i]->state.blendDestination, platform::BlendFactor::One) << c.light;
            EXPECT_NEAR(drawn[i]->state.world.m[0][0], 0.5f * (1 + 0.1f * c.light), 1e-5f) << c.light;
        }
    }
}

TEST_F(Panel, TheReceiverArrowBobsTowardItsPointWithItsShadowBehind)
{
    StartPlain();
    const platform::TextureHandle arrow = Handle("RecArrow");
    struct Case {
        bool shown;
        float angle, clock, alpha;
        float x, y;     // where the arrow is drawn, screen pixels
        float turnCos;  // the picture's turn: angle - 90 degrees
    };
    const float quarter = 3.14159265f / 2;
    for (const Case& c : {Case{true, 0, 0, 0.5f, 310, 244, 0}, Case{true, quarter, 0, 1, 300, 254, 1},
                          Case{true, 0, quarter / 4, 1, 300, 244, 0}, Case{false, 0, 0, 1, 0, 0, 0}}) {
        field->arrowShown = c.shown;
        field->arrowX = 300;
        field->arrowY = 200;
        field->arrowAngle = c.angle;
        field->arrowAlpha = c.alpha;
        field->clock = c.clock;
        rec->ClearLog();
        renderDevice.Begin2D();
        field->DrawReceiverArrow();
        renderDevice.End2D();
        std::vector<const RecordingDevice::DrawCall*> drawn;
        for (const RecordingDevice::DrawCall& d : rec->draws)
            if (d.state.texture0 == arrow)
                drawn.push_back(&d);
        if (!c.shown) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u) << c.angle << " " << c.clock;
        // The shadow first, 10 right and 10 down, from the picture's right half.
        const float shift[2] = {10, 0};
        const float uFrom[2] = {0.5f, 0};
        for (size_t i = 0; i < 2; ++i) {
            const auto& m = drawn[i]->state.world.m;
            EXPECT_NEAR(m[3][0] + 400.5f, c.x + shift[i], 0.01f) << i << " " << c.angle << " " << c.clock;
            EXPECT_NEAR(m[3][1] + 299.5f, c.y - shift[i], 0.01f) << i << " " << c.angle << " " << c.clock;
            EXPECT_NEAR(m[0][0], c.turnCos, 1e-5f) << i << " " << c.angle;
            float lo = 1, hi = 0;
            for (const RenderVertex& v : drawn[i]->vertices) {
                lo = std::min(lo, v.u);
                hi = std::max(hi, v.u);
            }
            EXPECT_FLOAT_EQ(lo, uFrom[i]) << i;
            EXPECT_FLOAT_EQ(hi, uFrom[i] + 0.5f) << i;
            EXPECT_EQ(Alpha(*drawn[i]), int(255 * c.alpha)) << i << " " << c.alpha;
        }
    }
}

// A level continued from its saved state, its receiver far beyond the
// view's right edge: from the first frame on, before the view ever scrolls,
// the arrow stands at that edge and points to the right.
TEST_F(Panel, AContinuedLevelShowsTheReceiverArrowAtTheViewsEdge)
{
    // Field level 16 (the player's level 20) is the test's level.
    Write("LevelMap.xml", "<Map><Level number=\"16\" levelName=\"Test\"/></Map>");
    gameInfo.Load();
    gameInfo.AddNewPlayer("Tester");
    gameInfo.setActivePlayer("Tester");
    gameInfo.setHintsEnabled(false);
    LevelSpec plan;
    plan.lines.assign(5, std::string(30, '0'));
    plan.lines[2][1] = 'e';
    plan.receiver = "<Rect x=\"29\" y=\"4\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    Start(plan, 20);
    field->cameraX = field->cameraY = 0;
    BinaryWriter out;
    ASSERT_TRUE(field->SaveState(out));
    BinaryReader in(out.Bytes());
    ASSERT_TRUE(field->LoadState(in));
    ASSERT_EQ(field->cameraX, 0.0f);
    Frame();
    field->clock = 3.14159265f / 8;  // no bob
    DrawFrame();
    const auto drawn = DrawsOf("RecArrow");
    ASSERT_EQ(drawn.size(), 2u) << "the arrow and its shadow";
    // The way leaves the arrow's rectangle (44 .. 734, 66 .. 510 of the
    // view, which starts 44 pixels up the screen) on the right.
    const auto& m = drawn[1]->state.world.m;
    EXPECT_NEAR(m[3][0] + 400.5f, 734, 2) << "the arrow is not at the view's right edge";
    EXPECT_GE(m[3][1] + 299.5f, 66 + 44);
    EXPECT_LE(m[3][1] + 299.5f, 510 + 44);
    EXPECT_EQ(Alpha(*drawn[1]), 255);
    EXPECT_LT(std::fabs(field->arrowAngle), 0.7854f) << "it points to the right";
}

TEST_F(Panel, TheHelpBoxShowsItsOwnArrowAndHidesTheFieldsForTheLevel)
{
    StartPlain(0);
    FormattedText box;
    box.width = 200;
    box.height = 40;
    GUI.formattedTexts["FirstLevelHelpText"] = box;
    field->playStarted = true;
    field->arrowShown = true;
    field->arrowX = 100;
    field->arrowY = 100;
    field->arrowAlpha = 1;
    field->helpState = 2;
    field->clock = 3.14159265f / 8;  // no bob
    DrawFrame();
    GUI.formattedTexts.erase("FirstLevelHelpText");
    // Only the box's arrow: at 725 - 200 / 2 + 10 and 403 + 44, fully shown.
    const auto drawn = DrawsOf("RecArrow");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1]->state.world.m[3][0] + 400.5f, 635, 0.01f);
    EXPECT_NEAR(drawn[1]->state.world.m[3][1] + 299.5f, 447, 0.01f);
    EXPECT_EQ(Alpha(*drawn[1]), 255);
    EXPECT_FALSE(field->arrowShown);
    EXPECT_EQ(field->arrowAlpha, 0.0f);
}

}  // namespace
}  // namespace display_test
