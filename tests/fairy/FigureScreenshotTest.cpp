// The fairy made from the game's own data, drawn in a real window at fixed
// poses and compared with tests/fixtures/fairy/figure.png.
// QV_UPDATE_REFERENCE=1 writes the reference instead (look at it first).
#include <gtest/gtest.h>
#include <png.h>

#include <GL/gl.h>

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

namespace {

const char* const kReference = QV_TEST_DATA "/fairy/figure.png";

// Screens are ARGB words (alpha cleared), row 0 at the bottom.
bool WritePng(const std::string& path, const std::vector<uint32_t>& screen)
{
    std::vector<uint32_t> rows(screen.size());
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            rows[size_t(599 - y) * 800 + size_t(x)] = screen[size_t(y) * 800 + size_t(x)] | 0xFF000000u;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 800;
    image.height = 600;
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& screen)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    if (image.width != 800 || image.height != 600) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> rows(800 * 600);
    if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr))
        return false;
    screen.assign(800 * 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            screen[size_t(y) * 800 + size_t(x)] = rows[size_t(599 - y) * 800 + size_t(x)] & 0xFFFFFFu;
    return true;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

class FigureScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (window || !std::getenv("DISPLAY"))
            return;
        window = new platform::Window();
        if (!window->Create("Quarvel fairy test", false)) {
            delete window;
            window = nullptr;
        }
    }

    void SetUp() override
    {
        if (!window)
            GTEST_SKIP() << "no display";
        auto device = std::make_unique<platform::OpenGLDevice>();
        gl = device.get();
        renderDevice.Create(window, std::move(device));
        ASSERT_TRUE(renderDevice.IsCreated());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(QV_SOURCE_DIR "/data");
    }

    void TearDown() override
    {
        if (!window)
            return;
        std::filesystem::current_path(previous);
        renderDevice.Release();
    }

    std::vector<uint32_t> ReadScreen()
    {
        gl->Flush();
        std::vector<uint32_t> pixels(800 * 600);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 800, 600, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        for (uint32_t& p : pixels)
            p &= 0xFFFFFFu;
        return pixels;
    }

    platform::OpenGLDevice* gl = nullptr;
    std::filesystem::path previous;
    // Kept open until the process ends (closing it unloads the driver).
    static platform::Window* window;
};

platform::Window* FigureScreenshot::window = nullptr;

TEST_F(FigureScreenshot, PosedFiguresMatchTheReference)
{
    FaerieSkeleton skeleton;
    ASSERT_TRUE(skeleton.LoadFiles("Skeleton34.xml", "Skeleton.xml", "Skeleton34_Wrap.xml"));
    FaerieAnimationMap animations;
    ASSERT_TRUE(animations.Load("animations.xml"));
    FaerieAnimation wheel;
    ASSERT_TRUE(wheel.ReadFile("FreeFlyPose.xml"));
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
    figure.Draw(skeleton, 150.0f + skeleton.rootOffsetX, 300.0f + skeleton.rootOffsetY, 1.0f, true, 0.1f, true);
    skeleton.SetAnimation(wheel, true);
    skeleton.SetPhase(0.75f);
    figure.Draw(skeleton, 400.0f + skeleton.rootOffsetX, 300.0f + skeleton.rootOffsetY, 1.0f, true, 0.45f, true);
    skeleton.SetAnimation(*animations.Find("ItemsShow"), true);
    skeleton.SetPhase(0.0f);
    figure.Draw(skeleton, 650.0f, 300.0f, 1.0f, false, 0.3f, false);
    skeleton.SetAnimation(*animations.Find("001 Siting  02"), true);
    skeleton.SetPhase(0.0f);
    figure.Draw(skeleton, 400.0f, 100.0f, 0.5f, false, 0.0f, true);

    std::vector<uint32_t> screen = ReadScreen();
    renderDevice.End2D();

    const char* update = std::getenv("QV_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(WritePng(kReference, screen));
        GTEST_SKIP() << "reference written: " << kReference;
    }
    std::vector<uint32_t> reference;
    ASSERT_TRUE(ReadPng(kReference, reference)) << "no reference picture " << kReference;
    int differing = 0;
    for (size_t i = 0; i < screen.size(); ++i)
        differing += ChannelDistance(screen[i], reference[i]) > 6;
    if (differing > 800 * 600 / 500) {
        const std::string actual = std::string(QV_BINARY_DIR) + "/fairy-actual.png";
        WritePng(actual, screen);
        ADD_FAILURE() << differing << " pixels differ from the reference; this screen is in " << actual;
    }
}

}  // namespace
