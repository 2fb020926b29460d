// Spline ribbons: the strip along the keys, the travelling alpha gradient
// and the scrolling, repeated texture.
#include <cmath>

#include "foundation/Ribbon.h"
#include "tests/meshes/MeshTestSupport.h"

namespace {

class RibbonTest : public meshtest::MeshFolderTest {};

uint8_t AlphaOfPair(const SplineRibbon& r, int pair)
{
    const uint32_t a = r.mesh.renderVertices[size_t(2 * pair)].color;
    const uint32_t b = r.mesh.renderVertices[size_t(2 * pair + 1)].color;
    EXPECT_EQ(a, b) << "pair " << pair;
    EXPECT_EQ(a & 0xFFFFFFu, 0xFFFFFFu) << "pair " << pair;
    return uint8_t(a >> 24);
}

TEST_F(RibbonTest, BuildSamplesAStripAlongTheKeys)
{
    // A straight band along y = 100 from x = 0 to 200, half-width 5 growing to 15.
    SplineRibbon ribbon;
    ribbon.AddKey(0, 100, 5);
    ribbon.AddKey(100, 100, 10);
    ribbon.AddKey(200, 100, 15);
    ribbon.Build(10);
    ASSERT_EQ(ribbon.mesh.renderVertices.size(), 22u);
    EXPECT_EQ(ribbon.mesh.faceCount, 20);
    EXPECT_EQ(ribbon.segmentCount, 10);
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const float t = i == 10 ? 0.99f : float(i) / 10.0f;  // the last pair stays inside
        const RenderVertex& a = ribbon.mesh.renderVertices[size_t(2 * i)];
        const RenderVertex& b = ribbon.mesh.renderVertices[size_t(2 * i + 1)];
        const float w = 5.0f + 10.0f * t;
        EXPECT_NEAR(a.x, 200.0f * t, 1e-3);
        EXPECT_NEAR(b.x, 200.0f * t, 1e-3);
        // The normal (dy, -dx) of a band running right points down.
        EXPECT_NEAR(a.y, 100.0f - w, 1e-3);
        EXPECT_NEAR(b.y, 100.0f + w, 1e-3);
        EXPECT_EQ(a.u, t);
        EXPECT_EQ(b.u, t);
        EXPECT_EQ(a.v, 0.0f);
        EXPECT_EQ(b.v, 1.0f);
        EXPECT_EQ(a.z, 0.0f);
    }

    renderDevice.SetDepthTest(false);
    rec->ClearLog();
    ribbon.Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].primitive, platform::Primitive::TriangleStrip);
    EXPECT_EQ(rec->draws[0].primitiveCount, 20);
    EXPECT_EQ(rec->draws[0].vertices.size(), 22u);
    EXPECT_TRUE(rec->draws[0].state.depthTest);

    // A second build starts afresh rather than appending.
    ribbon.Build(4);
    EXPECT_EQ(ribbon.mesh.renderVertices.size(), 10u);
    EXPECT_EQ(ribbon.mesh.faceCount, 8);
}

TEST_F(RibbonTest, AlphaGradientTravelsAlongTheBand)
{
    SplineRibbon ribbon;
    ribbon.AddKey(0, 0, 4);
    ribbon.AddKey(90, 30, 4);
    ribbon.AddKey(180, 0, 4);
    ribbon.Build(9);
    // Built with the bright point before the start: nothing shows.
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(AlphaOfPair(ribbon, i), 0) << i;

    struct Case {
        float position;
        int pair;
        int alpha;
    };
    const Case cases[] = {
        {0.5f, 5, 255},  {0.5f, 4, 153}, {0.5f, 2, 0},   {0.5f, 8, 0},  {0.0f, 0, 0},
        {1.0f, 9, 0},    {0.25f, 0, 127}, {0.25f, 1, 229}, {0.25f, 2, 178}, {0.25f, 3, 76},
        {0.25f, 4, 0},
    };
    for (const Case& c : cases) {
        ribbon.SetAlphaPosition(c.position);
        EXPECT_EQ(AlphaOfPair(ribbon, c.pair), c.alpha) << "p " << c.position << " pair " << c.pair;
    }

    // A colour set on the mesh holds until the gradient moves again.
    ribbon.mesh.SetColor(255, 255, 255, 128);
    EXPECT_EQ(AlphaOfPair(ribbon, 8), 128);
    ribbon.SetAlphaPosition(0.5f);
    EXPECT_EQ(AlphaOfPair(ribbon, 8), 0);
    EXPECT_EQ(AlphaOfPair(ribbon, 5), 255);

    // A gradient of no width lights no pair away from its point, and never NaNs.
    ribbon.alphaWidth = 0.0f;
    ribbon.SetAlphaPosition(0.5f);
    EXPECT_EQ(AlphaOfPair(ribbon, 5), 255);
    EXPECT_EQ(AlphaOfPair(ribbon, 4), 0);
}

TEST_F(RibbonTest, ScrollingDrawRepeatsAndMovesTheTexture)
{
    SplineRibbon ribbon;
    ribbon.AddKey(0, 0, 4);
    ribbon.AddKey(100, 0, 4);
    ribbon.Build(4);
    ribbon.SetAlphaPosition(0.5f);
    rec->ClearLog();
    ribbon.DrawScrolling();
    ASSERT_EQ(rec->draws.size(), 1u);
    // Texture coordinates (u, v, 1) through the rows of the texture transform.
    const platform::Matrix& m = rec->draws[0].state.texture;
    auto mapU = [&](float u, float v) { return u * m.m[0][0] + v * m.m[1][0] + m.m[2][0]; };
    auto mapV = [&](float u, float v) { return u * m.m[0][1] + v * m.m[1][1] + m.m[2][1]; };
    // Six repeats along the band, moved by 16 widths over the whole gradient run.
    for (float u : {0.0f, 0.25f, 0.99f}) {
        EXPECT_NEAR(mapU(u, 0.0f), 6.0f * u + 8.0f, 1e-4) << u;
        EXPECT_NEAR(mapU(u, 1.0f), 6.0f * u + 8.0f, 1e-4) << u;
        EXPECT_NEAR(mapV(u, 1.0f), 1.0f, 1e-6) << u;
    }
    // Afterwards the texture transform is plain again and the world matrix selected.
    EXPECT_EQ(rec->state.texture, platform::Matrix::Identity());
    EXPECT_EQ(renderDevice.GetMatrixMode(), int(RenderDevice::kWorldMatrix));
}

TEST_F(RibbonTest, DegenerateBandsDrawNothingOrStayFinite)
{
    SplineRibbon none;
    none.AddKey(0, 0, 4);
    none.AddKey(10, 0, 4);
    none.Build(0);
    EXPECT_TRUE(none.mesh.renderVertices.empty());
    rec->ClearLog();
    none.Draw();
    none.SetAlphaPosition(0.5f);
    EXPECT_TRUE(rec->draws.empty());

    // A centre line that stands still has no direction: no NaN reaches the strip.
    SplineRibbon still;
    still.AddKey(5, 5, 2);
    still.AddKey(5, 5, 2);
    still.Build(3);
    for (const RenderVertex& v : still.mesh.renderVertices) {
        EXPECT_TRUE(std::isfinite(v.x));
        EXPECT_TRUE(std::isfinite(v.y));
    }
}

}  // namespace
