#include "foundation/RenderDevice.h"

#include "platform/Window.h"

void RenderDevice::Create(platform::Window* window)
{
    window_ = window;
    created_ = true;
}

bool RenderDevice::CheckDevice() { return false; }
bool RenderDevice::Reset() { return created_; }
void RenderDevice::SetWindowed(bool) {}

void RenderDevice::BeginFrame() {}

void RenderDevice::EndFrame()
{
    if (window_)
        window_->SwapBuffers();
}

void RenderDevice::Begin2D() {}
void RenderDevice::End2D() {}

void RenderDevice::Release()
{
    created_ = false;
    window_ = nullptr;
}
