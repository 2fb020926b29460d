/*
 * Samples splines for the centre line and half-width into a triangle strip, and lights it with an
 * alpha spot whose place is a single number. Build needs its keys added first; it fills the mesh
 * and puts the spot at 0. Later SetAlphaPosition calls rewrite only the colours of those vertices,
 * and DrawScrolling shifts the texture by the same stored position.
 */
#include "foundation/Ribbon.h"

#include <cmath>

#include "foundation/RenderDevice.h"

namespace {

// The last samples stay inside the curve, where the tangent is still that
// of the last segment.
constexpr float kLastSample = 0.99f;

}  // namespace

void SplineRibbon::AddKey(float x, float y, float w)
{
    xSpline.addKey(x);
    ySpline.addKey(y);
    widthSpline.addKey(w);
}

void SplineRibbon::Build(int n)
{
    xSpline.CalculateGradient(false);
    ySpline.CalculateGradient(false);
    widthSpline.CalculateGradient(false);

    std::vector<RenderVertex>& vertices = mesh.renderVertices;
    vertices.clear();
    segmentCount = n < 1 ? 0 : n;
    mesh.faceCount = 2 * segmentCount;
    if (segmentCount == 0) {
        mesh.vertexCount = 0;
        return;
    }
    vertices.reserve(size_t(2 * segmentCount + 2));
    // Where the centre line stands still, the band keeps its last direction.
    float nx = 0.0f, ny = 0.0f;
    for (int i = 0; i <= segmentCount; ++i) {
        float t = float(i) / float(segmentCount);
        if (t >= kLastSample)
            t = kLastSample;
        const float x = xSpline.getGlobalFrame(t);
        const float y = ySpline.getGlobalFrame(t);
        const float dx = xSpline.getGlobalGradient(t);
        const float dy = ySpline.getGlobalGradient(t);
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0f) {
            // The tangent turned by a quarter: heading along +x (dx 1, dy 0) gives (0, -1), so at
            // y 10 with half-width 2 the left vertex lies at y 8 and the right one at 12.
            nx = dy / length;
            ny = -dx / length;
        }
        const float w = widthSpline.getGlobalFrame(t);
        RenderVertex left;
        left.x = x + w * nx;
        left.y = y + w * ny;
        left.u = t;
        left.v = 0.0f;
        RenderVertex right;
        right.x = x - w * nx;
        right.y = y - w * ny;
        right.u = t;
        right.v = 1.0f;
        vertices.push_back(left);
        vertices.push_back(right);
    }
    mesh.vertexCount = int32_t(vertices.size());
    SetAlphaPosition(0.0f);
}

void SplineRibbon::SetAlphaPosition(float p)
{
    alphaPosition = p;
    const float d = alphaWidth;
    // Stretches p by one gradient width beyond each end: with d 0.25, p 0 gives -0.25 and p 1
    // gives 1.25, so at both limits the whole band has alpha 0.
    const float e = (2.0f * d + 1.0f) * p - d;
    std::vector<RenderVertex>& vertices = mesh.renderVertices;
    for (int i = 0; i <= segmentCount && size_t(2 * i + 1) < vertices.size(); ++i) {
        // With 4 segments, d 0.25 and p 0.5, pair 2 has c 0.4, distance 0.1 and alpha 153; pair 1
        // at c 0.2 is out of reach and gets 0.
        const float c = float(i) / float(segmentCount + 1);
        const float distance = std::fabs(c - e);
        float alpha = 0.0f;
        if (d > 0.0f)
            alpha = 255.0f - distance / d * 255.0f;
        else if (distance == 0.0f)  // a gradient of no width lights one point
            alpha = 255.0f;
        // NaN (from a NaN position) falls to 0 too.
        if (!(alpha >= 0.0f))
            alpha = 0.0f;
        const uint32_t word = (uint32_t(alpha) << 24) | 0x00FFFFFFu;
        vertices[size_t(2 * i)].color = word;
        vertices[size_t(2 * i + 1)].color = word;
    }
}

void SplineRibbon::Draw()
{
    renderDevice.DrawMeshStrip(mesh);
}

void SplineRibbon::DrawScrolling()
{
    renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
    renderDevice.Translate(Vec3(-(scrollSpeed * alphaPosition), 0.0f, 0.0f));
    renderDevice.ScaleXYZ(textureRepeat, 1.0f, 1.0f);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.DrawMeshStrip(mesh);
    renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
    // Clears the scroll and the repeat, which would otherwise stay on the texture matrix for
    // whatever is drawn next.
    renderDevice.LoadIdentity();
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
}
