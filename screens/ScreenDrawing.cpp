/*
 * Helpers that answer a missing texture, layer or widget with nothing drawn or null, and wrap the
 * world matrix calls behind the zooms.
 */
#include "screens/ScreenDrawing.h"

#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace screens {

void DrawPicture(Texture* texture, float x, float y)
{
    if (!texture)
        return;
    renderDevice.Bind(*texture);
    renderDevice.DrawRectInset(x, y, float(texture->paddedWidth), float(texture->paddedHeight), 0.0f);
}

PushedTransform::PushedTransform()
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
}

PushedTransform::~PushedTransform()
{
    // The scope may have changed the matrix mode, and the pop would then hit another stack.
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PopMatrix();
}

void ScaleAbout(float x, float y, float s)
{
    // About (400, 300) with s = 2, x = 500 becomes 100, then 200, then 600.
    renderDevice.Translate(Vec3(x, y, 0));
    renderDevice.Scale(s);
    renderDevice.Translate(Vec3(-x, -y, 0));
}

Widget* FindWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = GUI.getLayer(layerName);
    return layer ? layer->getWidget(widgetName) : nullptr;
}

ParticleEffect* LiveEffect(const ScriptRef<EffectRecord>& record)
{
    EffectRecord* live = record.Pointer();
    return live ? live->effect : nullptr;
}

}  // namespace screens
