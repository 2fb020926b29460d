#include "engine/bindings/BindingGroups.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include <luabind/luabind.hpp>

#include "engine/Application.h"
#include "engine/GUIManager.h"
#include "engine/ParticleLibrary.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Log.h"
#include "foundation/Values.h"
#include "platform/Clock.h"

namespace {

void SetCustomCursor(bool on)
{
    if (Application* app = GetApplication())
        app->useCustomCursor = on;
}

// Accepted; nothing reads what it would reset.
void ResetSplash() {}

// a - b * n, n being a / b truncated toward zero. A quotient that is no
// integer (b = 0, NaN, beyond the int range) counts as n = 0.
float getPeriod(float a, float b)
{
    const float quotient = a / b;
    if (!(std::fabs(quotient) < 2147483648.0f))
        return a;
    return a - b * static_cast<float>(static_cast<int>(quotient));
}

float lerp(float a, float b, float t)
{
    return Lerp(a, b, t);
}

// The switch between window and full screen; its time is left out of the
// next time step.
void SetDisplayMode(bool windowed)
{
    LoadTimeScope loading;
    if (renderDevice.IsWindowed() == windowed)
        return;
    // A refused switch changes nothing: the cursor rules keep following the
    // mode the window is really in.
    if (!renderDevice.SetWindowed(windowed))
        return;
    if (Application* app = GetApplication()) {
        app->fullScreen = !windowed;
        if (!windowed)
            app->customCursorShown = true;
    }
}

void SetWindowedMode()
{
    SetDisplayMode(true);
}

void SetFullscreenMode()
{
    SetDisplayMode(false);
}

// The mode the window really has: after a refused switch, not the one asked.
bool IsFullscreenMode()
{
    return !renderDevice.IsWindowed();
}

void LoadEffects(const std::string& file)
{
    particleLibrary.LoadEffects(file);
}

void LoadParticles(const std::string& file)
{
    particleLibrary.LoadParticles(file);
}

// The same as closing the window: both loops end after this pass and the
// window goes when the main loop is left.
void CloseApplication()
{
    if (Application* app = GetApplication())
        app->Close();
}

void ReleaseResource(const std::string& id)
{
    resourceManager.ReleaseResource(id);
}

void ReleaseResourceGroup(const std::string& group)
{
    resourceManager.ReleaseGroup(group);
}

void UploadResource(const std::string& id)
{
    resourceManager.UploadResource(id);
}

void UploadResourceGroup(const std::string& group)
{
    resourceManager.UploadGroup(group);
}

// Reads a resource file and logs how long that took.
void LoadResource(const std::string& file)
{
    const uint64_t start = platform::PerformanceCounter();
    resourceManager.LoadResourceFile(file);
    const uint64_t ticks = platform::PerformanceCounter() - start;
    const float seconds = static_cast<float>(ticks) / static_cast<float>(platform::PerformanceFrequency());
    std::ostringstream text;
    text << seconds;
    gameLog.Write("Loading " + file + " time = " + text.str(), "Black");
}

}  // namespace

void BindEngineFunctions(lua_State* L)
{
    using namespace luabind;
    module(L)[
        def("getGlobalString", &getGlobalString),
        def("SetCustomCursor", &SetCustomCursor),
        def("ResetSplash", &ResetSplash),
        def("getPeriod", &getPeriod),
        def("ease", &ease),
        def("lerp", &lerp),
        def("SetWindowedMode", &SetWindowedMode),
        def("SetFullscreenMode", &SetFullscreenMode),
        def("IsFullscreenMode", &IsFullscreenMode),
        def("LoadEffects", &LoadEffects),
        def("LoadParticles", &LoadParticles),
        def("CloseApplication", &CloseApplication),
        def("ReleaseResource", &ReleaseResource),
        def("ReleaseResourceGroup", &ReleaseResourceGroup),
        def("UploadResource", &UploadResource),
        def("UploadResourceGroup", &UploadResourceGroup),
        def("LoadResource", &LoadResource)
    ];
}
