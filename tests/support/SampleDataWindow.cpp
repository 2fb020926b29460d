#include "SampleDataWindow.h"

#include "GlTestWindow.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/ParticleLibrary.h"
#include "engine/ParticleSystem.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "fairy/Faerie.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"

namespace test_support {

void SampleDataWindow::SetUp()
{
    window = OpenTestWindow(title_);
    if (!window)
        GTEST_SKIP() << "no display";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(QV_SOURCE_DIR "/data");
    RegisterGameTypes();
    // Before anything is made: particles and screens draw from the generator.
    platform::SeedRandom(7);
    platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
    gl = CreateWindowDevice(window);
    ASSERT_NE(gl, nullptr);
    // The colour outlives the device: the game starts drawing in white, an
    // earlier test in this process may have left another.
    renderDevice.ResetColor();
    resourceManager.Clear();
    GUI.Clear();
    screen.Clear();
    faerie.Reset();
}

void SampleDataWindow::TearDown()
{
    if (!window)
        return;
    GUI.Clear();
    effectObserver.Update(0);
    particleLibrary.Clear();
    // The sprites belong to this test's device.
    particleTextures.Clear();
    faerie.Reset();
    renderDevice.ReleaseFonts();
    resourceManager.Clear();
    // The sample data's sounds go with it.
    soundSystem.ReleaseAndInit();
    renderDevice.Release();
    renderDevice.afterCreate = nullptr;
    platform::SetMessageBoxHook(nullptr);
    std::filesystem::current_path(previous_);
    CloseTestWindow(window);
}

void DrawGameFrame(const std::function<void()>& draw)
{
    renderDevice.BeginFrame();
    renderDevice.Begin2D();
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    draw();
    renderDevice.End2D();
}

std::vector<uint32_t> DrawAndReadFrame(platform::OpenGLDevice& gl, const std::function<void()>& draw)
{
    DrawGameFrame(draw);
    std::vector<uint32_t> pixels = ReadBackBuffer(gl);
    renderDevice.EndFrame();
    return pixels;
}

}  // namespace test_support
