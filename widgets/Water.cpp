/*
 * Draws a scrolling water surface by laying one wrapping texture over a rectangle in three blended
 * passes. The widget's mover advances a phase, and Draw turns it into a different drift for each
 * pass.
 */
#include "widgets/Water.h"

#include <tinyxml.h>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "widgets/InputTypes.h"
#include "widgets/Panel.h"

WaterMover::WaterMover() : IController("WaterMover")
{
    SetOwnedByManager(false);
}

void WaterMover::Update(float dt)
{
    phase += 0.02f * dt;
    if (phase > 1.0f)
        phase -= 1.0f;
}

bool WaterMover::IsFinished() { return false; }

Water::Water(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    fixed = true;
    disabled = true;
    SetRect(Rect(40, 0, 600, 600));
    inputs::ReadColorAndRectangle(*this, element);
    texture = std::make_unique<Texture>();
    if (texture->LoadImage(kTexturePath)) {
        texture->linearFilter = true;
        texture->clamp = 0;  // wrap: the offsets scroll through repeats
        texture->Upload(true);
    } else {
        inputs::ReportBadElement(*this, std::string("текстура воды ") + kTexturePath + " не прочитана");
        texture.reset();
    }
    AddController(&mover);
}

Water::~Water()
{
    // The mover is a member and dies with this object, so the manager must drop its pointer first.
    kernel.RemoveController(&mover);
}

void Water::Draw()
{
    if (!texture)
        return;
    const float p = mover.phase;
    // At phase 0.25 these are (0.25, 0.25), (0.55, -0.25) and (-0.25, -0.15).
    const float offsets[3][2] = {{p, p}, {p + 0.3f, -p}, {-p, p - 0.4f}};
    renderDevice.SetBlendMode(2);
    renderDevice.SetColor(colour);
    renderDevice.Bind(*texture);
    renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
    for (const auto& offset : offsets) {
        renderDevice.Translate(Vec3(offset[0], offset[1], 0.0f));
        renderDevice.Scale(3.6f);
        renderDevice.DrawQuad(rect, 0.0f, 1.0f, 0.0f, 1.0f);
        // Stops the passes from adding up their transforms, and leaves the texture matrix clean
        // for later drawing.
        renderDevice.LoadIdentity();
    }
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.SetBlendMode(0);
    renderDevice.SetColor(Color());
}
