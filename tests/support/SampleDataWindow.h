#pragma once
// Screens of the sample game drawn in a real window (Xvfb with Mesa in the
// test run): the working folder is data/, the game's widget types are
// registered, message boxes stay silent and the generator is seeded before
// anything is made; what the test loads is cleared again afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace platform {
class OpenGLDevice;
class Window;
}  // namespace platform

namespace test_support {

class SampleDataWindow : public ::testing::Test {
protected:
    explicit SampleDataWindow(const char* title) : title_(title) {}
    // Skips the test when there is no display.
    void SetUp() override;
    void TearDown() override;

    platform::Window* window = nullptr;
    platform::OpenGLDevice* gl = nullptr;

private:
    const char* title_;
    std::filesystem::path previous_;
};

// One frame as the game's main loop begins it (2D, alpha blending in the
// normal mode), in which `draw` draws; the frame is left open.
void DrawGameFrame(const std::function<void()>& draw);
// One whole frame, read back before it ends.
std::vector<uint32_t> DrawAndReadFrame(platform::OpenGLDevice& gl, const std::function<void()>& draw);

}  // namespace test_support
