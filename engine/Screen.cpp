/*
 * Keeps the top layer and the stack under it, and draws them bottom first. pushLayer, setMainLayer
 * and a popLayer that finds a layer end in OnLayerChanged, which rebuilds the active widgets for
 * the new top and empties the message queue. Clear, Forget and LoadSnapShot set the top without
 * that step. Loops over the stack skip null entries.
 */
#include "engine/Screen.h"

#include "engine/ActiveWidgets.h"
#include "engine/Application.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"

namespace Core {

void ScreenImpl::pushLayer(Layer* layer)
{
    if (top_)
        stack_.push_back(top_);
    top_ = layer;
    OnLayerChanged();
}

void ScreenImpl::setMainLayer(Layer* layer)
{
    top_ = layer;
    OnLayerChanged();
}

void ScreenImpl::popLayer()
{
    if (stack_.empty() || !stack_.back())
        return;
    top_ = stack_.back();
    stack_.pop_back();
    OnLayerChanged();
}

void ScreenImpl::RemoveLayer(const std::string& name)
{
    if (top_ && top_->name == name) {
        popLayer();
        return;
    }
    for (auto it = stack_.begin(); it != stack_.end(); ++it) {
        if (*it && (*it)->name == name) {
            // Only the lowest match goes, and the loop must end here because erase invalidates
            // `it`. The top is unchanged, so OnLayerChanged is not called.
            stack_.erase(it);
            return;
        }
    }
}

void ScreenImpl::Clear()
{
    stack_.clear();
    top_ = nullptr;
    CallScriptFunction("ResetFadeScreens");
}

void ScreenImpl::Forget()
{
    stack_.clear();
    top_ = nullptr;
    savedStack_.clear();
    savedTop_ = nullptr;
}

void ScreenImpl::StoreSnapShot()
{
    savedTop_ = top_;
    savedStack_ = stack_;
}

void ScreenImpl::LoadSnapShot()
{
    top_ = savedTop_;
    stack_ = savedStack_;
}

bool ScreenImpl::isLayerOnScreen(const std::string& name) const
{
    if (top_ && top_->name == name)
        return true;
    for (const Layer* layer : stack_)
        if (layer && layer->name == name)
            return true;
    return false;
}

std::string ScreenImpl::getMainLayerName() const
{
    return top_ ? top_->name : std::string();
}

Layer* ScreenImpl::getPreviousLayer() const
{
    if (stack_.empty())
        return nullptr;
    // Without a top, the last stacked layer counts as the current one: with the stack [A, B], top
    // C gives B, a null top gives A.
    if (top_)
        return stack_.back();
    return stack_.size() >= 2 ? stack_[stack_.size() - 2] : nullptr;
}

void ScreenImpl::ReleaseStackedGroups()
{
    for (Layer* layer : stack_)
        if (layer)
            resourceManager.ReleaseGroup(layer->name);
}

void ScreenImpl::ProcessMessages()
{
    if (top_)
        top_->DispatchMessages();
}

namespace {

// Each layer is drawn moved by its offset and turned and scaled about its pivot.
void DrawLayer(Layer& layer)
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(layer.offset);
    // These calls act on a point in reverse order. With pivot (400, 300), scale 2 and no turn or
    // offset, (410, 300) becomes (10, 0), then (20, 0), then (420, 300).
    renderDevice.Translate(layer.pivot);
    renderDevice.Rotate(Vec3(0, 0, 1), layer.angle);
    renderDevice.Scale(layer.scale);
    renderDevice.Translate(Vec3(-layer.pivot.x, -layer.pivot.y, 0));
    layer.Draw();
    // Selected again because PopMatrix must act on the stack pushed above, whatever mode the
    // layer's drawing left.
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PopMatrix();
}

// While the window is not the active one: the screen darkened, "PAUSED"
// in the middle.
void DrawPausedPicture()
{
    if (PausedText.empty())
        PausedText = getGlobalString("PAUSED");
    renderDevice.BindHandle(0);
    renderDevice.SetColor(Color(0, 0, 0, 0xAF));
    renderDevice.DrawRect(0, 0, 800, 600);
    renderDevice.SetColor(Color(255, 255, 255, 255));
    renderDevice.BindFont("Windsor72");
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(400, 300, 0));
    renderDevice.FillStringBuffer(PausedText);
    renderDevice.Scale(1);
    // The width is that of the string just buffered; a width of 200 starts the text at x = 300.
    renderDevice.Translate(Vec3(float(-(renderDevice.TextWidth() / 2)), 0, 0));
    renderDevice.DrawTextBuffer();
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PopMatrix();
}

}  // namespace

void ScreenImpl::RenderFrame()
{
    for (Layer* layer : stack_)
        if (layer)
            DrawLayer(*layer);
    if (top_)
        DrawLayer(*top_);
    const Application* app = GetApplication();
    if (app && app->inactive && !app->splashRunning)
        DrawPausedPicture();
}

void ScreenImpl::OnLayerChanged()
{
    // Cleared before registering, so no widget of the old top stays active; with a null top the
    // list stays empty.
    activeWidgets.Clear();
    if (top_)
        top_->RegisterWidgets();
    // Hover states follow the new screen at once.
    activeWidgets.MouseMove(input.getMousePos());
    messageManager.ClearQueue();
}

}  // namespace Core
