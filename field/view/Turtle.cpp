/*
 * Draws a textured quad moving along two random splines, while a third spline sets how opaque and
 * large it is. Update runs time from 0 to 1 over the path, then drops it below zero and calls
 * NewPath, so Draw shows nothing until time has climbed back to 0. Read comes before the first
 * Draw: it fetches the texture and builds the first path.
 */
#include "field/view/Turtle.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

void Turtle::Read(RyushkaReader& reader)
{
    texture = reader.ChildTexture("Texture", textureName);
    const Point p = reader.ReadPosition();
    // The file holds the middle of the 64 x 64 rectangle, rect its corner: 100 becomes 68 here,
    // and Save adds the 32 back.
    rect = Rect(SaturatingAdd(p.x, -32), SaturatingAdd(p.y, -32), 64, 64);
    reader.ReadCommon();
    NewPath();
    time = 0;
}

void Turtle::NewPath()
{
    const int n = 10 + int(4.999f * float(platform::Random15()) / 32767.0f);
    pathX.ClearKeys();
    pathY.ClearKeys();
    depth.ClearKeys();
    // Depth is 0 at both ends of the path, where Draw uses alpha 0, so the jump to a new path is
    // not seen.
    depth.addKey(0);
    for (int i = 0; i < n; ++i) {
        const float x = RandomFloat(-250, 250);
        pathX.addKey(x);
        const float y = RandomFloat(-250, 250);
        pathY.addKey(y);
        const float d1 = RandomFloat(0.2f, 1.0f);
        depth.addKey(d1);
        const float d2 = RandomFloat(0.2f, 1.0f);
        depth.addKey(d2);
    }
    depth.addKey(0);
    pathX.CalculateGradient(false);
    pathY.CalculateGradient(false);
    depth.CalculateGradient(false);
}

void Turtle::Update(float dt)
{
    time += dt * timeScale;
    if (time >= 1) {
        // With the constructor's timeScale of 0.014 the climb back to 0 takes about 3.6 to 14.3
        // seconds.
        time = RandomFloat(-0.2f, -0.05f);
        NewPath();
    }
}

void Turtle::Draw()
{
    if (time < 0 || !texture)
        return;
    const float t = time;
    float a = 0;
    if (t + 1.0f / 1024 <= 1) {
        // The heading is the slope over a step of 1/1024. atan covers only -90 to 90 degrees, so
        // leftward motion adds half a turn: dx = -1, dy = 1 gives -45 + 180 = 135.
        const float dx = pathX.getGlobalFrame(t + 1.0f / 1024) - pathX.getGlobalFrame(t);
        const float dy = pathY.getGlobalFrame(t + 1.0f / 1024) - pathY.getGlobalFrame(t);
        // Straight up or down for a moment: the heading stays as it was.
        if (dx != 0)
            heading = (std::atan(dy / dx) + (dx < 0 ? 3.14159f : 0.0f)) * 57.29582595825195f;
        a = heading;
    }
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(rect.x) + pathX.getGlobalFrame(t), float(rect.y) + pathY.getGlobalFrame(t), 0));
    renderDevice.Rotate(Vec3(0, 0, 1), a);
    const float v = depth.getGlobalFrame(t);
    int alpha = 0;
    float size = 0.25f;
    // Depth outside 0 to 1 keeps the nearer end's settings; 0.5 gives alpha 80 and size 0.475.
    if (v >= 1) {
        alpha = 160;
        size = 0.7f;
    } else if (v >= 0) {
        alpha = LerpInt(0, 160, v);
        size = Lerp(0.25f, 0.7f, v);
    }
    renderDevice.Scale(size);
    renderDevice.SetAlpha(alpha);
    texture->Bind();
    renderDevice.SetBlendMode(2);
    const int w = texture->pictureWidth, h = texture->pictureHeight;
    // Centred on the origin, so that turning and scaling pivot on the picture's middle.
    renderDevice.DrawQuad(Rect(-w / 2, -h / 2, w, h), 0, float(w) / float(std::max(1, texture->paddedWidth)), 0,
                          float(h) / float(std::max(1, texture->paddedHeight)));
    renderDevice.SetBlendMode(0);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

void Turtle::SetPosition(const Point& corner)
{
    rect.x = corner.x;
    rect.y = corner.y;
}

void Turtle::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveCommon(parent, "Turtle");
    SaveTextureChild(*e, "Texture", textureName);
    SavePosition(*e, SaturatingAdd(rect.x, 32), SaturatingAdd(rect.y, 32));
}
