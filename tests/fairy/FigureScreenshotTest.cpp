// The fairy made from the game's own data, drawn in a real window at fixed
// poses and compared with tests/fixtures/fairy/figure.png.
// QV_UPDATE_REFERENCE=1 writes the reference instead (look at it first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fairy/FaerieAnimation.h"
#include "fairy/FaerieFigure.h"
#include "fairy/FaerieSkeleton.h"
#include "foundation/RenderDevice.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/PictureCompare.h"

namespace {

// Draws four posed figures into one frame of an OpenGL window and compares the pixels read back
// with a stored picture. The window is shared by the suite, while each test gets its own device on
// it and works from the data folder. A pose is made by SetAnimation, then SetPhase, then Draw, in
// that order. Without a window the test is skipped.
const char* const kReference = QV_TEST_DATA "/fairy/figure.png";

class FigureScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Stays null when no window can be opened, which SetUp turns into a skip.
        if (!window)
            window = test_support::OpenTestWindow("Quarvel fairy test");
    }

    void SetUp() override
    {
        if (!window)
            GTEST_SKIP() << "no display";
        gl = test_support::CreateWindowDevice(window);
        ASSERT_NE(gl, nullptr);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(QV_SOURCE_DIR "/data");
    }

    void TearDown() override
    {
        // TearDown runs after a skip too; SetUp then stopped before it stored a folder or made a
        // device.
        if (!window)
            return;
        std::filesystem::current_path(previous);
        renderDevice.Release();
    }

    std::vector<uint32_t> ReadScreen() { return test_support::ReadBackBuffer(*gl); }

    platform::OpenGLDevice* gl = nullptr;
    std::filesystem::path previous;
    // Kept open until the process ends (closing it unloads the driver).
    static platform::Window* window;
};

platform::Window* FigureScreenshot::window = nullptr;

TEST_F(FigureScreenshot, PosedFiguresMatchTheReference)
{
    FaerieSkeleton skeleton;
    // The first file defines the bones; the second and third add the variants chosen by bone
    // parameters 1 and 2.
    ASSERT_TRUE(skeleton.LoadFiles("Skeleton34.xml", "Skeleton.xml", "Skeleton34_Wrap.xml"));
    FaerieAnimationMap animations;
    ASSERT_TRUE(animations.Load("animations.xml"));
    FaerieAnimation wheel;
    ASSERT_TRUE(wheel.ReadFile("FreeFlyPose.xml"));
    // Seeded before Create so that random numbers drawn from here on repeat from run to run.
    platform::SeedRandom(7);
    FaerieFigure figure;
    figure.Create();

    gl->Clear(0xFF506078, 1.0f);
    renderDevice.Begin2D();
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);

    // Hovering, turned right, wings beating; flying left (the other draw
    // order); seen from the front presenting, wings at rest, half faded.
    skeleton.SetAnimation(*animations.Find("Idle"), true);
    skeleton.SetPhase(0.0f);
    // The root offsets are read after SetPhase, so they belong to the pose being drawn.
    figure.Draw(skeleton, 150.0f + skeleton.rootOffsetX, 300.0f + skeleton.rootOffsetY, 1.0f, true, 0.1f, true);
    skeleton.SetAnimation(wheel, true);
    skeleton.SetPhase(0.75f);
    figure.Draw(skeleton, 400.0f + skeleton.rootOffsetX, 300.0f + skeleton.rootOffsetY, 1.0f, true, 0.45f, true);
    skeleton.SetAnimation(*animations.Find("ItemsShow"), true);
    skeleton.SetPhase(0.0f);
    // No root offset from here on: these two figures stand at fixed points.
    figure.Draw(skeleton, 650.0f, 300.0f, 1.0f, false, 0.3f, false);
    skeleton.SetAnimation(*animations.Find("001 Siting  02"), true);
    skeleton.SetPhase(0.0f);
    figure.Draw(skeleton, 400.0f, 100.0f, 0.5f, false, 0.0f, true);

    // Taken from the back buffer while the 2D pass is still open.
    std::vector<uint32_t> screen = ReadScreen();
    renderDevice.End2D();

    // Writing the reference ends in a skip, so such a run does not count as a successful
    // comparison.
    if (test_support::UpdatingReference()) {
        ASSERT_TRUE(test_support::WriteScreenPng(kReference, screen));
        GTEST_SKIP() << "reference written: " << kReference;
    }
    EXPECT_TRUE(test_support::MatchesReference(screen, kReference, std::string(QV_BINARY_DIR) + "/fairy-actual.png"));
}

}  // namespace
