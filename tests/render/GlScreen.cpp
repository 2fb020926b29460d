/*
 * Shares one window among a suite's tests and takes a device for it before each test, skipping the
 * test if there is no window. A test draws between Start and its own End2D, and TearDown then
 * clears leftover render state.
 */
#include "GlScreen.h"

#include "tests/support/GlTestWindow.h"

namespace render_test {

platform::Window* GlScreenTest::window = nullptr;

void GlScreenTest::SetUpTestSuite()
{
    if (!window)
        window = test_support::OpenTestWindow("Quarvel render test");
}

void GlScreenTest::TearDownTestSuite()
{
    test_support::CloseTestWindow(window);
}

void GlScreenTest::SetUp()
{
    if (!window)
        GTEST_SKIP() << "no display";
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    // At() steps 800 words a row, so pixel (1, 2) is word 1601; another width would misplace it.
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    gl = test_support::CreateWindowDevice(window);
    ASSERT_NE(gl, nullptr);
}

void GlScreenTest::TearDown()
{
    // GoogleTest calls TearDown even when SetUp has skipped.
    if (!window)
        return;
    // A test that returns early can leave matrices pushed, so both stacks are emptied here.
    while (renderDevice.StackDepth(RenderDevice::kWorldMatrix) > 0) {
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PopMatrix();
    }
    while (renderDevice.StackDepth(RenderDevice::kProjectionMatrix) > 0) {
        renderDevice.SetMatrixMode(RenderDevice::kProjectionMatrix);
        renderDevice.PopMatrix();
    }
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.ResetColor();
    renderDevice.Release();
}

void GlScreenTest::Start(uint32_t argb)
{
    gl->Clear(argb, 1.0f);
    renderDevice.Begin2D();
    renderDevice.EnableTexture(false);
    renderDevice.ResetColor();
}

std::vector<uint32_t> GlScreenTest::ReadScreen()
{
    return test_support::ReadBackBuffer(*gl);
}

}  // namespace render_test
