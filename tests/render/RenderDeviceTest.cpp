// The render device's logic, drawn through the recording device: corner
// tables of the quads, colour packing, the alpha stack, the matrix stacks,
// the fixed states, meshes and texture binding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Mesh.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "tests/support/GlTestWindow.h"

using platform::Matrix;
using platform::RecordingDevice;

namespace {

// Position and texture coordinates expected at one quad corner. There is no z here, so the depth
// of a quad has to be checked apart from the table.
struct Corner {
    float x, y, u, v;
};

// v x M for a point (x, y, z, 1).
void TransformPoint(const Matrix& m, float x, float y, float z, float out[3])
{
    // Each output is the row vector times column c, with the translation taken from row 3. The
    // fourth component is neither computed nor divided by, so this suits affine and orthographic
    // matrices but not a perspective one.
    for (int c = 0; c < 3; ++c)
        out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
}

// Compares whole strings and ignores order and repeats, so a test using it proves that a call was
// made, not when or how often.
bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    for (const std::string& c : calls)
        if (c == call)
            return true;
    return false;
}

// Gives each test its own RenderDevice over a RecordingDevice. The test acts on dev and reads the
// results from rec: the call log, the draws and the current state.
class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<RecordingDevice>();
        // The pointer has to be taken before the move, since the unique_ptr is empty afterwards.
        // rec does not own the device.
        rec = device.get();
        dev.Create(nullptr, std::move(device));
        // Create already logs the fixed states. Without this, the tests that expect an empty log
        // or an exact list of calls would fail. Clearing drops calls and draws but keeps the
        // recorded state.
        rec->ClearLog();
    }

    RenderDevice dev;
    RecordingDevice* rec = nullptr;
};

TEST_F(RenderDeviceTest, CreateAndResetApplyTheFixedStates)
{
    // The fixture's device is already created and its log cleared, so a separate one is needed to
    // see Reset fail before Create and to see the calls Create makes.
    RenderDevice fresh;
    EXPECT_FALSE(fresh.Reset());  // never created
    auto device = std::make_unique<RecordingDevice>();
    RecordingDevice* r = device.get();
    fresh.Create(nullptr, std::move(device));
    // Each entry must match a logged call letter for letter. The same list is checked after Create
    // and again after Reset, so both have to apply all of it.
    const std::vector<std::string> fixed = {
        "Cull None", "Lighting off", "DepthTest on", "DepthWrite off", "DepthFunc LessEqual",
        "AlphaTest on GreaterEqual 1", "Fog off", "Viewport 0 0 800 600"};
    for (const std::string& call : fixed)
        EXPECT_TRUE(Contains(r->calls, call)) << call;
    EXPECT_EQ(r->state.fogColor, 0xFF012F8Du);

    // A screen changes states and transforms; a reset puts them back.
    fresh.SetCullMode(true);
    fresh.SetDepthTest(false);
    fresh.Begin2D();
    // The log still holds the calls made by Create. Left in place, they would satisfy the second
    // loop even if Reset did nothing.
    r->ClearLog();
    EXPECT_FALSE(fresh.CheckDevice());
    EXPECT_TRUE(fresh.Reset());
    for (const std::string& call : fixed)
        EXPECT_TRUE(Contains(r->calls, call)) << call;
    // The calls above changed the world, the projection, culling and the depth test. Reading the
    // recorded state shows what is in force at the end, which the log search alone cannot show.
    EXPECT_EQ(r->state.world, Matrix::Identity());
    EXPECT_EQ(r->state.projection, Matrix::Identity());
    EXPECT_EQ(r->state.texture, Matrix::Identity());
    EXPECT_EQ(r->state.cull, platform::CullMode::None);
    EXPECT_TRUE(r->state.depthTest);
    EXPECT_FALSE(r->state.depthWrite);
}

TEST_F(RenderDeviceTest, FrameClearsAndPresents)
{
    dev.BeginFrame();
    dev.EndFrame();
    EXPECT_EQ(rec->clears, 1);
    // Opaque grey with 60 in each colour channel. Depth 1 is the far end, so with the LessEqual
    // test whatever lies within the depth range passes against a freshly cleared buffer.
    EXPECT_EQ(rec->lastClearColor, 0xFF3C3C3Cu);
    EXPECT_EQ(rec->lastClearDepth, 1.0f);
    EXPECT_EQ(rec->presents, 1);
}

TEST_F(RenderDeviceTest, QuadCorners)
{
    // The rectangle is x, y, width, height, so it spans x 10 to 40 and y 20 to 60. The unequal
    // sides make a swap of width and height show up.
    const Rect r(10, 20, 30, 40);
    struct Case {
        const char* name;
        std::function<void(RenderDevice&)> draw;
        // In strip order: left and right at the lower y, then left and right at the higher y.
        // Triangles 0-1-2 and 1-2-3 then cover the quad.
        std::vector<Corner> corners;
    };
    // The turns move the texture coordinates round the corners. The first corner of turn 1 takes
    // the pair that the second corner has at turn 0, turn 2 takes that of the fourth and turn 3
    // that of the third. The uneven ranges 0.1 to 0.9 and 0.2 to 0.8 keep u and v apart.
    const std::vector<Case> cases = {
        {"DrawRect", [](RenderDevice& d) { d.DrawRect(10, 20, 30, 40); },
         {{10, 20, 0, 0}, {40, 20, 1, 0}, {10, 60, 0, 1}, {40, 60, 1, 1}}},
        {"DrawRect(Rect)", [&](RenderDevice& d) { d.DrawRect(r); },
         {{10, 20, 0, 0}, {40, 20, 1, 0}, {10, 60, 0, 1}, {40, 60, 1, 1}}},
        {"DrawQuad", [&](RenderDevice& d) { d.DrawQuad(r, 0.1f, 0.9f, 0.2f, 0.8f); },
         {{10, 20, 0.1f, 0.2f}, {40, 20, 0.9f, 0.2f}, {10, 60, 0.1f, 0.8f}, {40, 60, 0.9f, 0.8f}}},
        {"DrawRectUV", [](RenderDevice& d) { d.DrawRectUV(1.5f, 2, 3, 4, 5, 6); },
         {{1.5f, 2, 0, 0}, {4.5f, 2, 5, 0}, {1.5f, 6, 0, 6}, {4.5f, 6, 5, 6}}},
        {"DrawRectInset", [](RenderDevice& d) { d.DrawRectInset(0, 0, 8, 8, 0.25f); },
         {{0, 0, 0.25f, 0.25f}, {8, 0, 0.75f, 0.25f}, {0, 8, 0.25f, 0.75f}, {8, 8, 0.75f, 0.75f}}},
        {"turn 0", [&](RenderDevice& d) { d.DrawRotatedRectUV(r, 0.1f, 0.9f, 0.2f, 0.8f, 0); },
         {{10, 20, 0.1f, 0.2f}, {40, 20, 0.9f, 0.2f}, {10, 60, 0.1f, 0.8f}, {40, 60, 0.9f, 0.8f}}},
        // Turns 1 and 3 are height wide and width high.
        {"turn 1", [&](RenderDevice& d) { d.DrawRotatedRectUV(r, 0.1f, 0.9f, 0.2f, 0.8f, 1); },
         {{10, 20, 0.9f, 0.2f}, {50, 20, 0.9f, 0.8f}, {10, 50, 0.1f, 0.2f}, {50, 50, 0.1f, 0.8f}}},
        {"turn 2", [&](RenderDevice& d) { d.DrawRotatedRectUV(r, 0.1f, 0.9f, 0.2f, 0.8f, 2); },
         {{10, 20, 0.9f, 0.8f}, {40, 20, 0.1f, 0.8f}, {10, 60, 0.9f, 0.2f}, {40, 60, 0.1f, 0.2f}}},
        {"turn 3", [&](RenderDevice& d) { d.DrawRotatedRectUV(r, 0.1f, 0.9f, 0.2f, 0.8f, 3); },
         {{10, 20, 0.1f, 0.8f}, {50, 20, 0.1f, 0.2f}, {10, 50, 0.9f, 0.8f}, {50, 50, 0.9f, 0.2f}}},
        {"DrawRotatedRect turn 1", [](RenderDevice& d) { d.DrawRotatedRect(Rect(0, 0, 10, 20), 1); },
         {{0, 0, 1, 0}, {20, 0, 1, 1}, {0, 10, 0, 0}, {20, 10, 0, 1}}},
        {"DrawTexturedQuad",
         [](RenderDevice& d) {
             // Four different z values, one per corner. This case has to stay last in the table,
             // because the z check after the loop reads the draw that the final case leaves
             // behind.
             d.DrawTexturedQuad(Vec3(0, 0, 1), Vec3(5, 0, 2), Vec3(0, 5, 3), Vec3(5, 5, 4), 0, 1, 0, 1);
         },
         {{0, 0, 0, 0}, {5, 0, 1, 0}, {0, 5, 0, 1}, {5, 5, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->ClearLog();
        // The quad functions give all their vertices the current colour, so it is set before the
        // draw. Red 1, green 2, blue 3 and alpha 4 pack as 0x04010203, alpha in the top byte.
        dev.SetColor(Color(1, 2, 3, 4));
        c.draw(dev);
        // An assertion that ends the test, since draws[0] below would otherwise read past an empty
        // vector. The vertex count is guarded the same way before the corner loop.
        ASSERT_EQ(rec->draws.size(), 1u);
        const RecordingDevice::DrawCall& d = rec->draws[0];
        EXPECT_EQ(d.primitive, platform::Primitive::TriangleStrip);
        EXPECT_EQ(d.primitiveCount, 2);
        ASSERT_EQ(d.vertices.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(d.vertices[i].x, c.corners[i].x) << "corner " << i;
            EXPECT_FLOAT_EQ(d.vertices[i].y, c.corners[i].y) << "corner " << i;
            EXPECT_FLOAT_EQ(d.vertices[i].u, c.corners[i].u) << "corner " << i;
            EXPECT_FLOAT_EQ(d.vertices[i].v, c.corners[i].v) << "corner " << i;
            EXPECT_EQ(d.vertices[i].color, 0x04010203u);
        }
    }
    // The textured quad keeps its z values.
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[3].z, 4.0f);
}

TEST_F(RenderDeviceTest, TurnsOutsideZeroToThreeDrawNothing)
{
    // Turns are not reduced modulo 4: a turn of 4 draws nothing, where wrapping round would make
    // it the same as 0.
    for (int turn : {-1, 4, 100})
        dev.DrawRotatedRect(Rect(0, 0, 10, 20), turn);
    EXPECT_TRUE(rec->draws.empty());
}

TEST_F(RenderDeviceTest, InvisibleColourSkipsQuadsBeforeAnyState)
{
    const Rect r(0, 0, 4, 4);
    const Vec3 p(0, 0, 0);
    // Alpha 0 makes the plain quad functions return early. The gradient quad takes its visibility
    // from its four corner colours instead, so it is given transparent ones of its own.
    dev.SetColor(Color(255, 255, 255, 0));
    dev.DrawRect(0, 0, 4, 4);
    dev.DrawRect(r);
    dev.DrawQuad(r, 0, 1, 0, 1);
    dev.DrawRectUV(0, 0, 4, 4, 1, 1);
    dev.DrawRectInset(0, 0, 4, 4, 0.1f);
    dev.DrawRotatedRect(r, 1);
    dev.DrawRotatedRectUV(r, 0, 1, 0, 1, 2);
    dev.DrawTexturedQuad(p, p, p, p, 0, 1, 0, 1);
    const Color clear(255, 255, 255, 0);
    dev.DrawGradientQuad(p, p, p, p, clear, clear, clear, clear, 0, 1, 0, 1);
    // Looks at the call log and not only at the draws, so a quad that set some state before giving
    // up would fail here as well.
    EXPECT_TRUE(rec->calls.empty());

    // A gradient quad draws when any one corner is visible, each corner in its colour.
    dev.DrawGradientQuad(p, p, p, p, clear, clear, Color(10, 20, 30, 1), clear, 0, 1, 0, 1);
    // The current colour still has alpha 0 at this point and the quad draws nonetheless, so only
    // the corner colours decide. An alpha of 1 in one corner is enough.
    ASSERT_EQ(rec->draws.size(), 1u);
    // A transparent corner keeps its red, green and blue. If it were cleared to 0, the colour
    // blended between the corners would darken towards it.
    EXPECT_EQ(rec->draws[0].vertices[0].color, 0x00FFFFFFu);
    EXPECT_EQ(rec->draws[0].vertices[2].color, 0x010A141Eu);
}

TEST_F(RenderDeviceTest, ColourPacking)
{
    struct Case {
        std::function<void(RenderDevice&)> set;
        // The packed word expected from GetColor, laid out as alpha, red, green, blue from the top
        // byte down.
        uint32_t color;
    };
    const std::vector<Case> cases = {
        {[](RenderDevice& d) { d.SetColor(Color(0x12, 0x34, 0x56, 0x78)); }, 0x78123456u},
        {[](RenderDevice& d) { d.SetColor(Color(255, 0, 0, 255)); }, 0xFFFF0000u},
        {[](RenderDevice& d) { d.SetAlpha(0x80); }, 0x80FFFFFFu},
        {[](RenderDevice& d) { d.SetAlpha(0); }, 0x00FFFFFFu},
        {[](RenderDevice& d) { d.ResetColor(); }, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // A starting colour that no case expects. It shows that SetAlpha also turns the colour
        // white: after SetAlpha(0x80) the word is 0x80FFFFFF and not 0x80090909.
        dev.SetColor(Color(9, 9, 9, 9));
        c.set(dev);
        EXPECT_EQ(dev.GetColor(), c.color);
    }
}

TEST_F(RenderDeviceTest, AlphaStack)
{
    // Each step: push a factor (> 0) or pop (0); then the colour word.
    struct Step {
        // Zero stands for a pop, so this table cannot express a push of factor 0.
        float push;
        uint32_t color;
    };
    dev.SetColor(Color(0x10, 0x20, 0x30, 0xFF));
    // A push stores its factor times the top entry, and a pop uncovers the entry below. The push
    // of 1.0 changes no colour but still adds an entry, so the pop after it leaves 0x3F and only
    // the next one returns to 0x7F. A factor of 0.2 gives 51, which is 0x33.
    const std::vector<Step> steps = {
        {0.5f, 0x7F102030u},  // trunc(0.5 x 255) = 127
        {0.5f, 0x3F102030u},  // trunc(0.25 x 255) = 63
        {1.0f, 0x3F102030u},
        {0.0f, 0x3F102030u},
        {0.0f, 0x7F102030u},
        {0.0f, 0xFF102030u},
        {0.0f, 0xFF102030u},  // the bottom entry stays
        {0.0f, 0xFF102030u},
        {0.2f, 0x33102030u},
        {0.0f, 0xFF102030u},
        {2.0f, 0xFF102030u},  // more than opaque stays opaque, never wraps
        {0.0f, 0xFF102030u},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].push > 0)
            dev.PushAlpha(steps[i].push);
        else
            dev.PopAlpha();
        EXPECT_EQ(dev.GetColor(), steps[i].color) << "step " << i;
    }
    // A colour set inside a push keeps its own alpha until the next push or pop.
    dev.PushAlpha(0.5f);
    dev.SetColor(Color(1, 2, 3, 200));
    dev.DrawRect(0, 0, 1, 1);
    // 200 is 0xC8, so the pushed 0.5 does not scale a colour set afterwards; scaling would give
    // 100, or 0x64.
    EXPECT_EQ(rec->draws.back().vertices[0].color, 0xC8010203u);
    dev.PopAlpha();
    // The pop writes the alpha of the uncovered stack entry, here 1.0 or 0xFF, over the 200. Red,
    // green and blue stay as last set, so a pop does not bring back the colour from before the
    // push.
    EXPECT_EQ(dev.GetColor(), 0xFF010203u);
}

TEST_F(RenderDeviceTest, BlendModes)
{
    struct Case {
        int kind;
        // The one log line expected for this kind.
        const char* call;  // null: no call at all
    };
    const std::vector<Case> cases = {
        {0, "BlendFunc SrcAlpha InvSrcAlpha"},
        {1, "BlendFunc DestColor Zero"},
        {2, "BlendFunc SrcAlpha One"},
        {3, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        rec->ClearLog();
        dev.SetBlendMode(c.kind);
        if (c.call) {
            // Exactly one call: choosing a blend mode does not switch blending on. SetAlphaBlend
            // does that separately.
            ASSERT_EQ(rec->calls.size(), 1u) << c.kind;
            EXPECT_EQ(rec->calls[0], c.call);
        } else {
            // An unknown kind sends nothing, so the blend function chosen before it stays in
            // force.
            EXPECT_TRUE(rec->calls.empty()) << c.kind;
        }
    }
    rec->ClearLog();
    dev.SetAlphaBlend(true);
    dev.SetDepthTest(false);
    dev.SetCullMode(true);
    // Three calls give four lines, because SetDepthTest(false) turns off depth writing along with
    // the test. Comparing the whole list fixes the order and rules out further calls.
    const std::vector<std::string> expected = {"Blend on", "DepthTest off", "DepthWrite off", "Cull CW"};
    EXPECT_EQ(rec->calls, expected);
}

TEST_F(RenderDeviceTest, Begin2DMapsPointsToPixelCentres)
{
    dev.Begin2D();
    EXPECT_EQ(dev.GetMatrixMode(), RenderDevice::kWorldMatrix);
    // Begin2D saves the world and the projection on their own stacks. End2D has to follow to take
    // both entries off again.
    EXPECT_EQ(dev.StackDepth(RenderDevice::kWorldMatrix), 1u);
    EXPECT_EQ(dev.StackDepth(RenderDevice::kProjectionMatrix), 1u);
    EXPECT_EQ(rec->state.view, Matrix::Identity());
    // (X, Y) lands half a pixel left of and below pixel centre X, Y on the
    // original's screen: its device x is X - 0.5 and its row counts from
    // the bottom.
    const Matrix m = rec->state.world * rec->state.view * rec->state.projection;
    // Both ends of an 800 x 600 screen, a neighbour of the first point and the centre. For (0, 0)
    // the expected result is x -0.5 and row 599.5, for (799, 599) it is x 798.5 and row 0.5.
    const float points[][2] = {{0, 0}, {1, 1}, {799, 599}, {400, 300}};
    for (const auto& p : points) {
        float out[3];
        TransformPoint(m, p[0], p[1], 50.0f, out);
        // Turns the -1 to 1 range into pixels of an 800 wide viewport. The point x = 400 comes out
        // as 399.5.
        float screenX = (out[0] + 1.0f) / 2.0f * 800.0f;
        // Device y points up while rows count down from the top, hence the subtraction from the
        // height.
        float screenRow = 600.0f - (out[1] + 1.0f) / 2.0f * 600.0f;  // from the top
        EXPECT_NEAR(screenX, p[0] - 0.5f, 1e-3);
        EXPECT_NEAR(screenRow, 599.0f - p[1] + 0.5f, 1e-3);
        EXPECT_NEAR(out[2], 0.75f, 1e-6);  // z -100..100 becomes depth 0..1
    }
    // End2D must also send the restored matrices to the device. With the stacks popped but nothing
    // sent, the depths would be right and the two state checks would fail.
    dev.End2D();
    EXPECT_EQ(dev.StackDepth(RenderDevice::kWorldMatrix), 0u);
    EXPECT_EQ(dev.StackDepth(RenderDevice::kProjectionMatrix), 0u);
    EXPECT_EQ(rec->state.world, Matrix::Identity());
    EXPECT_EQ(rec->state.projection, Matrix::Identity());
}

TEST_F(RenderDeviceTest, SetViewportSpaceSitsOnePixelApartInY)
{
    // A viewport smaller than the window and away from its origin, so the mapping has to follow
    // the width and height given here and not 800 x 600.
    dev.SetViewport(100, 50, 200, 100);
    EXPECT_EQ(rec->state.viewport[0], 100);
    EXPECT_EQ(rec->state.viewport[1], 50);
    EXPECT_EQ(rec->state.viewport[2], 200);
    EXPECT_EQ(rec->state.viewport[3], 100);
    const Matrix m = rec->state.world * rec->state.projection;
    float out[3];
    TransformPoint(m, 0, 0, 0, out);
    EXPECT_NEAR((out[0] + 1.0f) / 2.0f * 200.0f, -0.5f, 1e-3);
    // Begin2D would put y = 0 at the bottom row's lower edge; here it is a
    // whole pixel lower.
    EXPECT_NEAR(100.0f - (out[1] + 1.0f) / 2.0f * 100.0f, 100.5f, 1e-3);
    // A space opened by SetViewport is closed with End2D, just like one opened by Begin2D.
    dev.End2D();
    EXPECT_EQ(dev.StackDepth(RenderDevice::kWorldMatrix), 0u);
}

TEST_F(RenderDeviceTest, LastTransformActsFirst)
{
    dev.SetMatrixMode(RenderDevice::kWorldMatrix);
    // Each call puts its matrix in front of those already there, so the product is scale x
    // rotation x translation, and a row vector meets the scale first.
    dev.Translate(Vec3(10, 0, 0));
    dev.Rotate(Vec3(0, 0, 1), 90);
    dev.ScaleXYZ(2, 3, 1);
    float out[3];
    TransformPoint(rec->state.world, 1, 0, 0, out);
    // (1, 0) scaled to (2, 0), turned to (0, 2), moved to (10, 2).
    EXPECT_NEAR(out[0], 10.0f, 1e-5);
    // The unequal factors reveal the order. Turned first, the point would become (0, 1) and then
    // be scaled by 3 in y, giving 3 here instead of 2.
    EXPECT_NEAR(out[1], 2.0f, 1e-5);
    // Starts again from identity; otherwise the new scale would be combined with the three
    // transforms above.
    dev.LoadIdentity();
    dev.Scale(2);
    TransformPoint(rec->state.world, 1, 1, 1, out);
    // Scale acts on z too, whereas the ScaleXYZ above left z alone with its factor of 1.
    EXPECT_NEAR(out[2], 2.0f, 1e-6);
    EXPECT_EQ(dev.GetTransform(RenderDevice::kWorldMatrix), rec->state.world);
}

TEST_F(RenderDeviceTest, MatrixStacks)
{
    dev.SetMatrixMode(RenderDevice::kProjectionMatrix);
    dev.Translate(Vec3(1, 2, 3));
    // A copy and not a reference, because the recorded state changes with the calls below.
    const Matrix moved = rec->state.projection;
    dev.PushMatrix();
    dev.LoadIdentity();
    EXPECT_EQ(rec->state.projection, Matrix::Identity());
    dev.PopMatrix();
    EXPECT_EQ(rec->state.projection, moved);

    // Popping an empty stack changes nothing.
    rec->ClearLog();
    dev.PopMatrix();
    // A pop with nothing to restore does not even resend the current matrix.
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(rec->state.projection, moved);

    // An unknown mode keeps the previous stack current and pushes zero there.
    dev.SetMatrixMode(7);
    // The mode reads back as 7 although the stack in use is still that of the projection.
    // GetMatrixMode therefore does not tell which stack the next push will go to.
    EXPECT_EQ(dev.GetMatrixMode(), 7);
    dev.PushMatrix();
    dev.LoadIdentity();  // no transform belongs to mode 7
    EXPECT_EQ(dev.StackDepth(RenderDevice::kProjectionMatrix), 1u);
    EXPECT_EQ(rec->state.projection, moved);
    dev.SetMatrixMode(RenderDevice::kProjectionMatrix);
    dev.PopMatrix();
    // The zero matrix pushed under mode 7 is now restored as the projection. It would collapse
    // every point to the origin, so a push in an unknown mode damages the stack it lands on.
    EXPECT_EQ(rec->state.projection, Matrix::Zero());

    // The perspective goes to the projection whatever the mode.
    dev.SetMatrixMode(RenderDevice::kWorldMatrix);
    dev.SetPerspective(-1, 1, -1, 1, 1, 10);
    // The perspective replaces the projection. The one in force was zero, and multiplying onto it
    // would have left zero.
    EXPECT_EQ(rec->state.projection, Matrix::PerspectiveOffCenterRH(-1, 1, -1, 1, 1, 10));
    EXPECT_EQ(dev.GetMatrixMode(), RenderDevice::kWorldMatrix);
    EXPECT_EQ(rec->state.world, Matrix::Identity());
}

TEST_F(RenderDeviceTest, TextureTransform)
{
    // u' = u m00 + v m10 + m20: the translation is in the third row.
    auto mapU = [&](float u, float v) {
        // Looks the matrix up anew at each call, so mapU follows the transforms made between the
        // checks.
        const Matrix& t = rec->state.texture;
        return u * t.m[0][0] + v * t.m[1][0] + t.m[2][0];
    };
    dev.SetMatrixMode(RenderDevice::kTextureMatrix);
    dev.Translate(Vec3(0.5f, 0, 0));
    dev.Scale(2);
    // 0.25 x 2 + 0.5 = 1.0.
    EXPECT_FLOAT_EQ(mapU(0.25f, 0), 1.0f);  // scaled by 2 and still shifted by 0.5
    EXPECT_EQ(dev.GetTransform(RenderDevice::kTextureMatrix), rec->state.texture);

    dev.LoadIdentity();
    dev.Scale(2);
    // In this mode a translation replaces the matrix instead of multiplying it, so it has to come
    // before any scale. Here u becomes 0.25 + 0.5 = 0.75, where a kept scale would give at least
    // 1.
    dev.Translate(Vec3(0.5f, 0, 0));
    EXPECT_FLOAT_EQ(mapU(0.25f, 0), 0.75f);  // the scale is lost

    dev.LoadIdentity();
    dev.ScaleXYZ(3, 1, 1);  // multiplies, as in the other modes
    dev.Rotate(Vec3(0, 0, 1), 0);
    // 0.5 x 3 = 1.5. The rotation by 0 degrees before it is there to show that Rotate multiplies
    // too and does not drop the scale.
    EXPECT_FLOAT_EQ(mapU(0.5f, 0), 1.5f);
    dev.LoadIdentity();
    dev.SetMatrixMode(RenderDevice::kWorldMatrix);
}

TEST_F(RenderDeviceTest, TrianglesFromMemory)
{
    RenderVertex v[6];
    // Each vertex carries its own index as x, so the check on vertex 5 also shows that the data
    // arrived in order.
    for (int i = 0; i < 6; ++i)
        v[i].x = float(i);
    // The second argument counts triangles, not vertices, so 2 reads all six. A count of 0 must
    // not reach the device, which is why a single draw is expected after both calls.
    dev.DrawTriangles(v, 2);
    dev.DrawTriangles(v, 0);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].primitive, platform::Primitive::TriangleList);
    EXPECT_EQ(rec->draws[0].vertices.size(), 6u);
    EXPECT_EQ(rec->draws[0].vertices[5].x, 5.0f);
}

// Meshes and textures go through the global device, as the game's do.
class GlobalDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<RecordingDevice>();
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        rec->ClearLog();
    }
    // renderDevice is a global and outlives the test. The upload callback and the device have to
    // be taken off here, or they would carry over into the next test.
    void TearDown() override
    {
        renderDevice.uploadGroup = nullptr;
        renderDevice.Release();
    }
    RecordingDevice* rec = nullptr;
};

TEST_F(GlobalDeviceTest, MeshBufferAndStrip)
{
    // Declared outside the block so that the handle can still be looked up once the mesh is gone.
    platform::VertexBufferHandle handle = 0;
    {
        Mesh mesh;
        // Creates the device buffer at once and makes room for the vertices, so both are there
        // before anything is uploaded.
        mesh.SetVertexCount(6);
        handle = mesh.vertexBuffer;
        ASSERT_NE(handle, 0u);
        for (int i = 0; i < 6; ++i)
            mesh.renderVertices[size_t(i)].x = float(i);
        mesh.SetColor(1, 2, 3, 4);
        // The colour and positions are written to the vertices in memory first. The buffer that
        // DrawMesh reads gets them only with this upload.
        mesh.UploadVertices();
        renderDevice.DrawMesh(mesh);
        ASSERT_EQ(rec->draws.size(), 1u);
        EXPECT_EQ(rec->draws[0].buffer, handle);
        EXPECT_EQ(rec->draws[0].primitive, platform::Primitive::TriangleList);
        EXPECT_EQ(rec->draws[0].primitiveCount, 2);
        EXPECT_EQ(rec->draws[0].vertices[5].x, 5.0f);
        EXPECT_EQ(rec->draws[0].vertices[5].color, 0x04010203u);

        // The strip is depth-tested, less or equal, and never reads past its vertices.
        renderDevice.SetDepthTest(false);
        // More triangles than six vertices can form. A strip of n vertices holds n - 2 triangles,
        // so the draw is cut to 4.
        mesh.faceCount = 10;
        renderDevice.DrawMeshStrip(mesh);
        ASSERT_EQ(rec->draws.size(), 2u);
        const RecordingDevice::DrawCall& strip = rec->draws[1];
        EXPECT_EQ(strip.primitive, platform::Primitive::TriangleStrip);
        // The strip is drawn from the vertices in memory and not from the mesh's buffer, unlike
        // DrawMesh.
        EXPECT_EQ(strip.buffer, 0u);
        EXPECT_EQ(strip.primitiveCount, 4);
        // The depth test was switched off just before, so DrawMeshStrip turns it on itself. A
        // caller that draws flat items next has to switch it off again.
        EXPECT_TRUE(strip.state.depthTest);
        EXPECT_EQ(strip.state.depthFunc, platform::CompareFunc::LessEqual);
    }
    // The mesh took its buffer with it.
    EXPECT_EQ(rec->buffers.count(handle), 0u);
}

// A texture whose pixels are its own: 2 x 1, BGRA.
void MakeOwnedImage(TextureBase& t, bool hasAlpha)
{
    static const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Allocated with new[] and marked as owned, because the image frees its pixels itself. The
    // static table could not be handed over directly.
    t.image.pixels = new uint8_t[8];
    std::memcpy(t.image.pixels, pixels, 8);
    t.image.ownsPixels = true;
    t.image.width = 2;
    t.image.height = 1;
    t.image.bytesPerPixel = 4;
    t.image.hasAlpha = hasAlpha;
}

TEST_F(GlobalDeviceTest, TextureUploadAndBindStates)
{
    TextureBase t;
    MakeOwnedImage(t, true);
    renderDevice.UploadTexture(t);
    ASSERT_NE(t.deviceTexture, 0u);
    // A reference into the recorder's own table, valid only until the texture is released near the
    // end of the test.
    const RecordingDevice::TextureRecord& record = rec->textures.at(t.deviceTexture);
    EXPECT_EQ(record.width, 2);
    EXPECT_EQ(record.height, 1);
    EXPECT_TRUE(record.hasAlpha);
    EXPECT_EQ(record.pixels, std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));

    struct Case {
        // Only 1 selects clamping; both 0 and 2 give wrapping.
        int clamp;
        bool linear, modulate;
        platform::TextureAddress address;
        platform::TextureFilter filter;
        platform::TextureCombine combine;
    };
    using A = platform::TextureAddress;
    using F = platform::TextureFilter;
    using C = platform::TextureCombine;
    const std::vector<Case> cases = {
        {0, false, true, A::Wrap, F::Point, C::Modulate},
        {1, true, true, A::Clamp, F::Linear, C::Modulate},
        {2, false, false, A::Wrap, F::Point, C::Add},
        {1, false, false, A::Clamp, F::Point, C::Add},
    };
    for (const Case& c : cases) {
        t.clamp = c.clamp;
        t.linearFilter = c.linear;
        t.modulate = c.modulate;
        // Cleared before each bind, so that the true found afterwards was set by this very call.
        t.bound = false;
        renderDevice.Bind(t);
        EXPECT_TRUE(t.bound);
        EXPECT_EQ(rec->state.texture0, t.deviceTexture);
        EXPECT_EQ(rec->state.address, c.address);
        EXPECT_EQ(rec->state.filter, c.filter);
        EXPECT_EQ(rec->state.combine, c.combine);
    }

    // The alpha-only bind leaves the address mode as it was.
    t.clamp = 0;
    // The last case left Clamp and Point in force. With clamp 0 and linear filtering asked for,
    // BindAlpha changes the filter to Linear, yet the address stays Clamp and does not become
    // Wrap.
    t.linearFilter = true;
    renderDevice.BindAlpha(t);
    EXPECT_EQ(rec->state.combine, platform::TextureCombine::AlphaOnly);
    EXPECT_EQ(rec->state.address, platform::TextureAddress::Clamp);
    EXPECT_EQ(rec->state.filter, platform::TextureFilter::Linear);

    renderDevice.EnableTexture(false);
    EXPECT_EQ(rec->state.texture0, 0u);
    // Disabling binds 0 but remembers the current texture, so enabling brings it back without
    // another Bind.
    renderDevice.EnableTexture(true);
    EXPECT_EQ(rec->state.texture0, t.deviceTexture);

    // Copied first, since ReleaseTexture sets the texture's own handle to 0 and the recorder could
    // then no longer be asked about it.
    platform::TextureHandle handle = t.deviceTexture;
    renderDevice.ReleaseTexture(t);
    EXPECT_EQ(t.deviceTexture, 0u);
    EXPECT_EQ(rec->textures.count(handle), 0u);
    EXPECT_EQ(renderDevice.CurrentTexture(), 0u);
}

TEST_F(GlobalDeviceTest, BindUploadsOnDemand)
{
    // Without a group the texture comes in alone.
    TextureBase alone;
    MakeOwnedImage(alone, false);
    renderDevice.Bind(alone);
    ASSERT_NE(alone.deviceTexture, 0u);
    EXPECT_FALSE(rec->textures.at(alone.deviceTexture).hasAlpha);
    EXPECT_EQ(alone.image.pixels, nullptr);  // freed after the upload
    EXPECT_EQ(rec->state.texture0, alone.deviceTexture);

    // With a group the whole group is brought in, never the texture alone.
    static std::vector<std::string> groups;
    groups.clear();
    renderDevice.uploadGroup = [](const std::string& g) { groups.push_back(g); };
    TextureBase member;
    member.group = "menu";
    MakeOwnedImage(member, true);
    rec->ClearLog();
    renderDevice.Bind(member);
    EXPECT_EQ(groups, std::vector<std::string>({"menu"}));
    EXPECT_EQ(member.deviceTexture, 0u);
    // The callback only notes the group's name and uploads nothing. The member therefore stays
    // without a handle, and Bind leaves no texture bound rather than the one from the first half.
    EXPECT_TRUE(rec->CallsStartingWith("CreateTexture").empty());
    EXPECT_EQ(rec->state.texture0, 0u);
}

TEST_F(GlobalDeviceTest, UnusableImagesAreNotUploaded)
{
    struct Case {
        int width, height;
        uint32_t bpp;
    };
    // A width of zero, a negative height, two bytes a pixel and a picture of 4096 x 4096. Each
    // leaves the handle at 0, which is how a caller can tell that there is nothing to bind.
    const std::vector<Case> cases = {{0, 4, 4}, {4, -1, 4}, {4, 4, 2}, {4096, 4096, 4}};
    for (const Case& c : cases) {
        TextureBase t;
        t.image.width = c.width;
        t.image.height = c.height;
        t.image.bytesPerPixel = c.bpp;
        renderDevice.UploadTexture(t);
        EXPECT_EQ(t.deviceTexture, 0u) << c.width << "x" << c.height << " " << c.bpp;
    }
    EXPECT_TRUE(rec->textures.empty());

    // Three bytes a pixel become an opaque texture.
    TextureBase rgb;
    test_support::SetTestImage(rgb, 2, 1, 3, {1, 2, 3, 4, 5, 6});
    renderDevice.UploadTexture(rgb);
    ASSERT_NE(rgb.deviceTexture, 0u);
    // The three colour bytes keep their order and a 255 is added after each group, so six bytes
    // become eight.
    EXPECT_EQ(rec->textures.at(rgb.deviceTexture).pixels,
              std::vector<uint8_t>({1, 2, 3, 255, 4, 5, 6, 255}));
}

}  // namespace
