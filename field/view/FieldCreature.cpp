/*
 * Moves a creature along random splines and draws it tilted to its course. NewPath fills the three
 * splines for x, y and depth, and one progress value from 0 to 1 reads them all. Update advances
 * it, lets Aim derive the tilt and the facing, and asks for a new path at the end; Draw and Poke
 * take the position from the same splines, so a path must exist before any of them runs.
 */
#include "field/view/FieldCreature.h"

#include <algorithm>
#include <cmath>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "platform/Random.h"

namespace {

float R() { return float(platform::Random15()); }

}  // namespace

FieldCreature::FieldCreature(const std::string& name)
{
    progress = 0.8f * R() / 32767.0f;
    for (int i = 0; i < 16; ++i)
        frames[size_t(i)] = resourceManager.GetTexture("#" + name + IntToString(i), true);
    // The first frame's size serves for all sixteen. The padded sizes are kept at 1 or more
    // because Draw divides by them.
    if (Texture* first = frames[0]) {
        imageWidth = first->pictureWidth;
        imageHeight = first->pictureHeight;
        textureWidth = float(std::max(1, first->paddedWidth));
        textureHeight = float(std::max(1, first->paddedHeight));
    }
    NewPath();
    if (ParticleEffect* e = bubbles.AddEffect("FishBubbles")) {
        e->SetPosition(pathX.getGlobalFrame(0), pathY.getGlobalFrame(0));
        e->Start();
    }
}

void FieldCreature::NewPath()
{
    progress = 0;
    // Speed lies between 0.02 and about 0.039. Setting it anew here also ends the boost from Poke.
    speed = 0.02f + 5.79852e-7f * R();
    const int k = int(R() / 32767.0f * 9.999f);
    const bool rightward = k < 5;
    // Ten keys 280 apart cross the level: rightward from baseX - 1000 to baseX + 1520, leftward
    // from baseX + 1800 to baseX - 720, each shifted by up to 30.
    float x = rightward ? baseX - 1000 : baseX + 1800;
    const float step = rightward ? 280.0f : -280.0f;
    float y = baseY - 400 + R() / 32768.0f * 1400.0f;
    // A new path every few seconds: the keys' room is kept.
    pathX.ClearKeys();
    pathY.ClearKeys();
    depth.ClearKeys();
    for (int i = 0; i < 10; ++i) {
        const float jitter = R() * 0.0018310801f - 30;
        pathX.addKey(x + jitter);
        x += step;
        pathY.addKey(y);
        // Unlike the jitter in x, this adds up from key to key, so the course can drift by up to
        // 270 over the nine steps.
        const float walk = R() * 0.0018310801f - 30;
        y += walk;
    }
    // The base reaches about 0.6 and each key adds up to 0.2, so one path keeps to a narrow band
    // of depth and its keys stay below 0.8.
    const float b = R() * 1.8280587e-5f;
    for (int i = 0; i < 8; ++i) {
        const float d = R() * 6.0731836e-6f;
        depth.addKey(b + d - 0.1f + 0.1f);
    }
    pathX.CalculateGradient(false);
    pathY.CalculateGradient(false);
    depth.CalculateGradient(false);
    dx_ = 1;
    Aim();
}

void FieldCreature::Aim()
{
    const float ahead = std::min(progress + 0.01f, 1.0f);
    const float dx = pathX.getGlobalFrame(ahead) - X();
    const float dy = pathY.getGlobalFrame(ahead) - Y();
    // Straight up or down keeps the last heading: the angle has no slope to read.
    if (dx != 0) {
        // The arctangent stays within 90 degrees either way, so a creature going left is never
        // turned upside down; Draw mirrors the picture by the sign of dx_ instead.
        heading = std::atan(dy / dx) * 57.29578f;
        dx_ = dx;
    }
}

void FieldCreature::Update(float dt)
{
    animation += 0.75f * dt;
    // Depth slows the swim: at 0.8 only 1 - 0.4 = 0.6 of the speed is left.
    progress += (1 - 0.5f * Depth()) * speed * dt;
    if (progress >= 1) {
        NewPath();
        return;
    }
    Aim();
    for (EffectRecord* record : bubbles.Records())
        if (record->effect)
            record->effect->SetPosition(X() + (dx_ >= 0 ? 20.0f : -20.0f), Y());
}

void FieldCreature::Draw()
{
    // The fraction of the animation clock picks the frame: 2.5 gives 16 * 0.5 = 8. The bound of 15
    // guards the array against rounding.
    Texture* frame = frames[size_t(std::min(15, int(16 * (animation - std::floor(animation)))))];
    if (frame)
        frame->Bind();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(X(), Y(), 0));
    // The spline may swing past its keys, so depth is clamped before it sets size and colour. At
    // 0.5 the scale is 0.55; at 1 the alpha reaches 0.
    const float d = std::min(1.0f, std::max(0.0f, Depth()));
    const float s = d <= 0 ? 1.0f : d >= 1 ? 0.1f : 1 - 0.9f * d;
    renderDevice.ScaleXYZ(s, s, 1);
    renderDevice.Rotate(Vec3(0, 0, 1), heading);
    renderDevice.SetColor(Color(uint8_t(LerpInt(230, 6, d)), uint8_t(LerpInt(230, 91, d)),
                                uint8_t(LerpInt(230, 145, d)), uint8_t(LerpInt(255, 0, d))));
    const float u = float(imageWidth) / textureWidth, v = float(imageHeight) / textureHeight;
    if (frame) {
        if (dx_ > 0)
            renderDevice.DrawQuad(Rect(-imageWidth / 2, -imageHeight / 2, imageWidth, imageHeight), 0, u, 0, v);
        else
            renderDevice.DrawQuad(Rect(-imageWidth / 2, -imageHeight / 2, imageWidth, imageHeight), u, 0, 0, v);
    }
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
    // Bubbles are placed in field coordinates, so they are drawn after the creature's own scale
    // and tilt are popped.
    bubbles.Draw();
}

void FieldCreature::Poke(int x, int y)
{
    const int cx = int(X()), cy = int(Y());
    // The box reaches a full picture size to each side, twice the drawn area at scale 1, and
    // ignores the shrinking by depth. Repeated presses add up until the next path.
    if (cx - imageWidth <= x && x < cx + imageWidth && cy - imageHeight <= y && y < cy + imageHeight)
        speed += 0.02f;
}
