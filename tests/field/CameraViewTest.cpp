// The camera and its windows, the start movement's path, the wall tiles and
// what the field draws, through the recording device.
#include <algorithm>
#include <cmath>

#include "FieldFixture.h"
#include "engine/Input.h"
#include "field/rules/ViewControllers.h"
#include "foundation/RenderDevice.h"

namespace {

using namespace field_test;
using platform::RecordingDevice;

class Camera : public FieldFixture {};

// The used columns decide the result. Columns 3 to 12 are 10 squares or 440 px, less than the 800
// px view, so the camera goes to 132 + 220 - 400 = -48 and the passed 500 is ignored. With the end
// at 40 the 37 columns take 1628 px, and the passed value stands.
TEST_F(Camera, CentringAndTheSearchWindowFollowTheirRules)
{
    LevelSpec plan;
    plan.lines = {"...0000000000", "e..0000000000"};
    Start(plan);
    EXPECT_EQ(field->usedColumnFirst, 0);
    field->usedColumnFirst = 3;
    field->usedColumnEnd = 13;
    field->CentreCameraX(500);
    EXPECT_FLOAT_EQ(field->cameraX, 3 * 44 + 220 - 400);
    field->usedColumnEnd = 40;
    field->CentreCameraX(500);
    EXPECT_FLOAT_EQ(field->cameraX, 500) << "wider than the view: the given value";
    field->width = 60;
    field->height = 40;
    // At 10 px column 0 is still partly visible, yet the window starts at column 1: a column cut
    // by the view's edge does not count as a place to search.
    field->cameraX = 10;
    field->cameraY = 0;
    int fc, fr, nc, nr;
    field->GetSearchWindow(fc, fr, nc, nr);
    EXPECT_EQ(fc, 1) << "a column hidden by 10 px is left out";
}

TEST_F(Camera, APointerJustOutsideAFieldCentredByANegativeCameraIsNoSquare)
{
    LevelSpec plan;
    plan.lines = {"00", "e0"};
    Start(plan);
    field->cameraX = -100;
    field->cameraY = -100;
    int c = 0, r = 0;
    // With the camera at -100 this point falls at -10, -10 in field pixels, once the 44 px strip
    // is taken off y. Integer division of -10 by 44 gives 0, so a conversion without a sign check
    // would report square (0, 0). Ten pixels further, at field pixel 0, the corner square must be
    // found.
    field->ScreenToSquare(Point(90, 44 + 90), c, r);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
    field->ScreenToSquare(Point(100, 144), c, r);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 0);
}

// A level of 60 x 30 squares, the source at the bottom left and the
// receiver near the top right: far more than one screen each way.
LevelSpec WideLevel()
{
    LevelSpec plan;
    // Lines are given from the top row down while rows count from the bottom, so the last string
    // is row 0 and the 'e' put into it lands at (0, 0). The field measures 2640 x 1320 px, so a
    // camera centred on a square well inside it is not pulled to the middle.
    for (int i = 0; i < 30; ++i)
        plan.lines.push_back(std::string(60, '0'));
    plan.lines.back()[0] = 'e';
    plan.receiver = "<Rect x=\"58\" y=\"28\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    return plan;
}

TEST_F(Camera, TheFrontNearTheTargetNeverScrollsAndAFarOneDoes)
{
    Start(WideLevel());
    field->playStarted = true;
    field->levelClock = 2;
    field->frontSquare = FieldCell(20, 12);
    // The front square's centre is brought to the middle of the view: 880 + 22 - 400 = 502 and 528
    // + 22 - 277 = 273. AdjustCameraTarget may change both values in place, so the offsets below
    // are measured from its result.
    float x = float(20 * 44 + 22 - 400), y = float(12 * 44 + 22 - 277);
    field->AdjustCameraTarget(x, y);
    field->cameraX = field->smoothedX = x + 90;
    field->cameraY = field->smoothedY = y;
    field->cameraX -= 0;
    // The target goes back to x while the camera stays at x + 90, which leaves a gap of 90 px,
    // just under the limit of 99. The later 150 px is over it and must start exactly one mover.
    field->smoothedX = x;
    field->FollowCamera();
    EXPECT_EQ(ControllersNamed("FieldMover"), 0) << "within 99 px of the smoothed target";
    field->cameraX = x + 150;
    field->FollowCamera();
    EXPECT_EQ(ControllersNamed("FieldMover"), 1);
}

// A wide level whose view scrolls towards the energy: while a chain is
// dragged the view stands still (the squares under the pointer stay the
// ones the player sees there); on the release it goes on.
TEST_F(Camera, TheViewHoldsStillWhileAChainIsDragged)
{
    Start(WideLevel());
    field->cameraX = field->cameraY = 0;
    field->cameraTargetX = field->smoothedX = 900;
    field->cameraTargetY = field->smoothedY = 300;
    // The same mover is updated before and after the release, so a held view must only pause it. A
    // mover that ended itself during the drag would leave the view standing at 0 afterwards.
    FieldMover* mover = StartController<FieldMover>(field.get(), 0.6f);
    field->chainDragging = true;
    for (int i = 0; i < 20; ++i)
        mover->Update(0.05f);
    EXPECT_FLOAT_EQ(field->cameraX, 0.0f);
    EXPECT_FLOAT_EQ(field->cameraY, 0.0f);
    field->chainDragging = false;
    for (int i = 0; i < 20; ++i)
        mover->Update(0.05f);
    EXPECT_GT(field->cameraX, 100.0f) << "after the release the view scrolls on";
}

// A press while the view scrolls towards the energy: it takes the square
// drawn under the pointer (the view stands between pixels, here left of and
// below the field's corner, as on a level lower than the view), and the
// view holds from the press to the release, not a pixel off, whether the
// press started a chain or fell on a chip still falling, which starts none.
TEST_F(Camera, APressTakesTheSquareDrawnUnderItAndTheViewHoldsUntilTheRelease)
{
    struct Case {
        // The second case has no chain at all, so a hold that depended only on a chain being
        // dragged would pass the first case and fail this one.
        const char* what;
        bool pressedChipFalls;
        size_t chainLength;
    };
    const Case cases[] = {
        {"a press that starts a chain", false, 1},
        {"a press on a falling chip", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(WideLevel());
        field->playStarted = true;
        // A press with the right button flag set drops the chain instead of starting one, so the
        // flag has to be clear before the left press.
        input.rightButton = false;
        // The half pixel matters: cut to a whole number the camera would be -10, the press would
        // fall on field pixel 264 = 6 * 44, and the chain would start at (6, 6) instead of (5, 5).
        field->cameraX = field->cameraY = -10.5f;
        field->cameraTargetX = field->smoothedX = 900;
        field->cameraTargetY = field->smoothedY = 300;
        FieldMover* mover = StartController<FieldMover>(field.get(), 0.6f);
        // Drawn at (-10.5, -10.5), the window's point (274, 318) lies over
        // field pixel (263.5, 263.5): square (5, 5), half a pixel short of (6, 6).
        const Point press(274, 318);
        field->At(5, 5)->falling = c.pressedChipFalls ? 1 : 0;
        // The input object counts y from the opposite edge of the 600 px window, so 318 becomes
        // 282 there, while the field takes the point as it is. Both are told of the press, because
        // the button state and the chain are kept apart.
        input.MouseMove(press.x, 600 - press.y);
        input.MouseDown();
        field->MouseDown(press);
        ASSERT_EQ(field->chain.size(), c.chainLength);
        if (c.chainLength > 0) {
            EXPECT_EQ(field->chain[0].column, 5);
            EXPECT_EQ(field->chain[0].row, 5);
        }
        // The position is read after the press, so any settling the press itself does is allowed;
        // what is checked is that 40 updates with the button down do not move the view from there.
        const float heldX = field->cameraX, heldY = field->cameraY;
        for (int i = 0; i < 40; ++i)
            mover->Update(0.05f);
        EXPECT_NEAR(field->cameraX, heldX, 0.5f) << "the view moved with the button held";
        EXPECT_NEAR(field->cameraY, heldY, 0.5f) << "the view moved with the button held";
        input.MouseUp();
        field->MouseUp(press);
        for (int i = 0; i < 20; ++i)
            mover->Update(0.05f);
        EXPECT_GT(field->cameraX, 100.0f) << "after the release the view scrolls on";
        // The field's controllers are removed before the next case starts its own mover, so that
        // two movers do not pull at the camera together.
        field->KillFieldControllers();
    }
}

TEST_F(Camera, TheReceiverNearFlagPutsTheTargetOnTheReceiver)
{
    LevelSpec plan;
    plan.lines = {std::string(40, '0'), "e" + std::string(39, '0')};
    plan.receiver = "<Rect x=\"30\" y=\"0\" width=\"2\" height=\"2\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>FF</Line><Line>FF</Line></Map><Timer initTime=\"100\"/>";
    Start(plan);
    field->receiverNear = true;
    float x = 0, y = 0;
    EXPECT_TRUE(field->AdjustCameraTarget(x, y));
    // The passed zeros are replaced, not adjusted: the target lies 66 px, one and a half squares,
    // in from the receiver's first square. That gives 1320 - 400 + 66 = 986 across and 0 - 277 +
    // 66 = -211 upwards.
    EXPECT_FLOAT_EQ(x, 30 * 44 - 400 + 66);
    EXPECT_FLOAT_EQ(y, 0 * 44 - 277 + 66);
}

TEST_F(Camera, ALevelThatFitsTheViewStaysCentredDuringTheStartMovement)
{
    LevelSpec plan;
    plan.lines = {"000", "e00"};
    Start(plan);
    MoveFieldOnStart* m = StartController<MoveFieldOnStart>(field.get());
    const float x0 = m->pathX.getGlobalFrame(0), x1 = m->pathX.getGlobalFrame(1);
    // The path's ends agree in x, so the start movement does not slide a small level sideways. For
    // a width of 3 the value is 5 * 22 - 400 = -290.
    EXPECT_FLOAT_EQ(x0, float((field->width + 2) * 22 - 400));
    EXPECT_FLOAT_EQ(x0, x1);
    EXPECT_TRUE(field->startMoveRunning);
    EXPECT_FLOAT_EQ(field->fieldAlpha, 0.0f);
    Run(7.0f);
    EXPECT_FALSE(field->startMoveRunning);
    EXPECT_FLOAT_EQ(field->fieldAlpha, 1.0f);
    // Either controller is proof enough that the energy has begun, so the two counts are added and
    // only a sum above zero is asked for.
    EXPECT_EQ(ControllersNamed("DelayDestroySquare") + ControllersNamed("DelaySendMessage") > 0, true)
        << "the energy begins when the movement ends";
}

TEST_F(Camera, TheStartPathSmoothingStaysInsideShortPaths)
{
    // The lengths run from a single point upwards, so the smoothing has to shorten its reach near
    // both ends. A constant path shows a slip at once: a value read from outside, or a sum divided
    // by the wrong count, moves the result off 7.
    for (size_t n : {size_t(1), size_t(2), size_t(5), size_t(8), size_t(9), size_t(30)}) {
        std::vector<float> constant(n, 7.0f);
        for (float v : MoveFieldOnStart::Smooth(constant))
            EXPECT_FLOAT_EQ(v, 7.0f) << n;
        std::vector<float> ramp(n);
        for (size_t i = 0; i < n; ++i)
            ramp[i] = float(i);
        const std::vector<float> out = MoveFieldOnStart::Smooth(ramp);
        ASSERT_EQ(out.size(), n);
        for (float v : out)
            EXPECT_TRUE(std::isfinite(v));
    }
}

class WallTiles : public FieldFixture {};

TEST_F(WallTiles, OnlyEmptyCellsGetTilesAndACopiesOnlyListEnds)
{
    // The rules are written before Start because the wall tiles are already expected to be there
    // right after it.
    Write("scope.xml", R"(<S><Situation code="xxxxxxxx" canRotate="true"><Element id="2"/></Situation>
        <Situation code="xxxxxxxx"><Element id="2"/></Situation></S>)");
    LevelSpec plan;
    plan.lines = {"000", "0.0", "e00"};
    Start(plan);
    // An empty list would let the loop below pass without checking a single tile, hence the fatal
    // assertion first.
    ASSERT_FALSE(field->wallTiles.empty());
    for (const WallTile& w : field->wallTiles) {
        const int c = w.x / 44, r = w.y / 44;
        EXPECT_FALSE(field->HasSquare(c, r)) << c << "," << r;
    }
    // Tile positions are in pixels, so the '.' in the middle line, at column 1 and row 1, is
    // looked for at (44, 44). It has squares on all four sides, which shows that tiles are not
    // limited to the outer border.
    const bool hole = std::any_of(field->wallTiles.begin(), field->wallTiles.end(),
                                  [](const WallTile& w) { return w.x == 44 && w.y == 44; });
    EXPECT_TRUE(hole) << "the hole inside the field is walled too";
}

// Tells what was drawn by texture: an id is turned into its device handle, and the recorded draw
// calls are searched for that handle in their first texture slot. A draw's index in the log is its
// place in the drawing order.
class Drawing : public FieldFixture {
protected:
    platform::TextureHandle Handle(const std::string& id)
    {
        // The id is given without its leading '#', which is added here. An id with no texture
        // yields handle 0.
        Texture* t = resourceManager.GetTexture("#" + id);
        return t ? t->deviceTexture : 0;
    }
    int FirstDraw(const std::string& id)
    {
        const platform::TextureHandle h = Handle(id);
        for (size_t i = 0; i < rec->draws.size(); ++i)
            if (rec->draws[i].state.texture0 == h)
                return int(i);
        return -1;
    }
    int Draws(const std::string& id)
    {
        const platform::TextureHandle h = Handle(id);
        return int(std::count_if(rec->draws.begin(), rec->draws.end(),
                                 [h](const RecordingDevice::DrawCall& d) { return d.state.texture0 == h; }));
    }
    void DrawFrame()
    {
        // The log is emptied first, so indices and counts belong to this frame alone and not to an
        // earlier one in the same test.
        rec->ClearLog();
        renderDevice.Begin2D();
        field->Draw();
        renderDevice.End2D();
    }
};

TEST_F(Drawing, LayersComeInTheirFixedOrder)
{
    LevelSpec plan;
    plan.lines = {"0120", "0300", "e000"};
    plan.receiver = "<Rect x=\"3\" y=\"2\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    Start(plan);
    DrawFrame();
    const int background = FirstDraw("Fon9"), empty = FirstDraw("Empty"), earth = FirstDraw("EarthBottom01"),
              walls = FirstDraw("LevelScope9"), strata = FirstDraw("Strata_1"), chips = FirstDraw("Chips"),
              receiver = FirstDraw("Receivers_1");
    // FirstDraw returns -1 for a texture that was not drawn, and -1 would pass as the smaller side
    // of the comparisons below, so presence is checked before order.
    for (int index : {background, empty, earth, strata, chips, receiver})
        EXPECT_GE(index, 0);
    EXPECT_LT(background, empty);
    EXPECT_LT(empty, earth);
    EXPECT_LT(earth, strata);
    // This test writes no wall rules of its own, so the walls' place is checked only when some
    // were drawn.
    if (walls >= 0) {
        EXPECT_LT(earth, walls);
        EXPECT_LT(walls, strata);
    }
    EXPECT_LT(strata, chips);
    EXPECT_LT(chips, receiver);
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu) << "the frame leaves the colour white";
    EXPECT_EQ(renderDevice.StackDepth(1), 0u);
}

TEST_F(Drawing, ABreakingEarthSquareCrossFadesTwoCrackStages)
{
    LevelSpec plan;
    plan.lines = {"0200", "e000"};
    plan.receiver = "<Rect x=\"3\" y=\"1\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    Start(plan);
    DrawFrame();
    EXPECT_EQ(Draws("Breakings"), 0);
    At(1, 1).earthClearing = 1;
    // A progress between two stages needs both pictures, the one fading out and the one fading in,
    // so the single breaking square accounts for exactly two draws.
    At(1, 1).earthClearProgress = 0.6f;  // stage 1 of 0..2, 38 % into it
    DrawFrame();
    EXPECT_EQ(Draws("Breakings"), 2);
}

TEST_F(Drawing, AFallingChipIsDrawnAtItsOffsetInTheSecondPass)
{
    LevelSpec plan;
    plan.lines = {"000", "e00"};
    plan.receiver = "<Rect x=\"2\" y=\"1\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    Start(plan);
    Square& s = At(1, 0);
    s.fallOffsetY = 30;
    s.falling = 1;
    DrawFrame();
    // The chips of column 1: the one in row 1 rests, the one in row 0
    // hangs 30 px above its square, so they are 44 - 30 px apart.
    const platform::TextureHandle chips = Handle("Chips");
    // Chips are told apart by position, as they share one texture. The first loop finds the
    // leftmost chip, which the top row supplies in column 0; the second keeps those one square, 44
    // px, to its right. A vertex becomes a screen position only with the world matrix's
    // translation added.
    std::vector<float> column1;
    float x0 = 1e9f;
    for (const RecordingDevice::DrawCall& d : rec->draws)
        if (d.state.texture0 == chips && d.vertices.size() == 4)
            x0 = std::min(x0, d.vertices[0].x + d.state.world.m[3][0]);
    for (const RecordingDevice::DrawCall& d : rec->draws)
        if (d.state.texture0 == chips && d.vertices.size() == 4 &&
            std::fabs(d.vertices[0].x + d.state.world.m[3][0] - (x0 + 44)) < 0.5f)
            column1.push_back(d.vertices[0].y + d.state.world.m[3][1]);
    ASSERT_EQ(column1.size(), 2u);
    EXPECT_NEAR(column1[0] - column1[1], 14.0f, 0.01f) << "the resting chip first, the falling one in its own pass";
}

TEST_F(Drawing, ADraggedChainGetsItsHighlightAndAPairOfArrowsPerLink)
{
    LevelSpec plan;
    plan.lines = {"0000", "e000"};
    plan.receiver = "<Rect x=\"3\" y=\"1\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    Start(plan);
    SetChips({"2222", "4444"});
    // The chain is set directly, without the mouse. Three cells make two links, and two arrows for
    // each give the four draws expected.
    field->chain = {FieldCell(0, 1), FieldCell(1, 1), FieldCell(2, 1)};
    DrawFrame();
    EXPECT_EQ(Draws("Arrows"), 4);
}

TEST_F(Drawing, FarEdgesDamagedNumbersAndOverchargedRaysStayInRange)
{
    LevelSpec plan;
    for (int i = 0; i < 200; ++i)
        plan.lines.push_back(std::string(200, '1'));
    plan.lines.back()[0] = 'e';
    Start(plan);
    // The camera is put at 8800 px, just past the last of the 200 columns and rows, and then 300
    // px before the first. These frames have no expectations: the test is that drawing copes with
    // windows beyond the field and with level number 500.
    field->cameraX = 200 * 44;
    field->cameraY = 200 * 44;
    field->levelNumber = 500;
    DrawFrame();
    field->cameraX = -300;
    field->cameraY = -300;
    DrawFrame();
    // A charge of 200 scaled to a colour byte goes far beyond 255. Without a limit its low bits
    // would give some arbitrary alpha, so the top byte of each vertex colour must be exactly 255.
    DeferredBonus entry{22, 22, 0, -1, 200.0f, 1.0f, 0.7f, 255, true, 0};
    rec->ClearLog();
    field->DrawBonusSquare(entry);
    for (const RecordingDevice::DrawCall& d : rec->draws)
        for (const auto& v : d.vertices)
            EXPECT_EQ(v.color >> 24, 255u) << "a charge of 200 draws at full alpha, not wrapped";
}

}  // namespace
