#pragma once
// A real window with an OpenGL context for pixel tests (Xvfb with Mesa in
// the test run), the global render device on top of it, and the back buffer
// read back as ARGB words, row 0 at the bottom.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/PictureCompare.h"

namespace render_test {

class GlScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Clears to an opaque colour and enters the 2D space.
    void Start(uint32_t argb = 0xFF000000);
    // What has been drawn so far; RGB only (the alpha of the window varies).
    std::vector<uint32_t> ReadScreen();

    platform::OpenGLDevice* gl = nullptr;
    static platform::Window* window;
};

// The pixel x, y (from the bottom-left) of a screen read back.
inline uint32_t At(const std::vector<uint32_t>& screen, int x, int y)
{
    return screen[size_t(y) * 800 + size_t(x)];
}

// A texture of w x h ARGB pixels (row 0 at the bottom), uploaded.
inline std::unique_ptr<TextureBase> MakeTexture(int w, int h, const std::vector<uint32_t>& argb, bool hasAlpha = true)
{
    return test_support::MakeTestTexture(w, h, argb, hasAlpha);
}

using test_support::ChannelDistance;

}  // namespace render_test
