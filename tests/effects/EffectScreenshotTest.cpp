// Two effects on widgets and a ribbon in a real window (Xvfb with Mesa's
// software rasteriser in the test run), from a seeded generator, read back
// and compared with a reference picture. QUARVEL_WRITE_REFERENCE=1 writes
// the picture anew instead (look at it before committing it).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EffectObserver.h"
#include "engine/ParticleLibrary.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Ribbon.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "tests/support/GlTestWindow.h"

namespace {

// Drives the effect and ribbon drawing code through a real OpenGL device and judges the last frame
// by its pixels. The fixture shares one window across the suite and, for each test, builds a
// device, a scratch folder and freshly loaded effects. The test seeds the generator, steps a fixed
// number of frames and reads the back buffer. Those bytes then go either into the reference file
// or into a comparison with it, followed by checks that do not depend on the reference.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
const char* const kReference = QV_TEST_DATA "/effects/two_effects_and_a_ribbon.png";

// RGB rows from the bottom, as OpenGL reads them; the file holds them top down.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng jumps back to this point, so the clean-up here serves each png call
    // below it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = kHeight - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(&rgb[size_t(y) * kWidth * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here and has
    // to count as a failure.
    return std::fclose(file) == 0;
}

// Returns false for a file that is absent, damaged or of another size or pixel format. A true
// result promises exactly kWidth * kHeight * 3 bytes, bottom row first like a screen read.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // No conversion is requested from libpng, so anything but 8-bit RGB would give rows of another
    // length than the kWidth * 3 bytes set aside for each.
    bool ok = png_get_image_width(png, info) == kWidth && png_get_image_height(png, info) == kHeight &&
              png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    if (ok) {
        rgb.assign(size_t(kWidth) * kHeight * 3, 0);
        for (int y = kHeight - 1; y >= 0; --y)
            png_read_row(png, &rgb[size_t(y) * kWidth * 3], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

class EffectScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!window)
            window = test_support::OpenTestWindow("Quarvel effects test");
    }
    static void TearDownTestSuite() { test_support::CloseTestWindow(window); }
    void SetUp() override
    {
        // TearDown still runs after a skip, which is why it makes the same test before touching
        // the device.
        if (!window)
            GTEST_SKIP() << "no display";
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char tmpl[] = "/tmp/quarvel-effects-XXXXXX";
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        temp_ = made;
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(QV_TEST_DATA "/effects");
        gameLog.WriteLogHeader(temp_ + "/log.htm", true);
        renderDevice.afterCreate = &CreateParticleVertexBuffer;
        gl = test_support::CreateWindowDevice(window);
        ASSERT_NE(gl, nullptr);
        renderDevice.Begin2D();
        renderDevice.ResetColor();
        particleLibrary.LoadParticles("particles.xml");
        particleLibrary.LoadEffects("effects.xml");
    }
    void TearDown() override
    {
        if (!window)
            return;
        // The test's widgets are gone by now and have let go of their effects. This update frees
        // those effects before the library they were copied from is cleared.
        effectObserver.Update(0);
        particleLibrary.Clear();
        particleTextures.Clear();
        renderDevice.End2D();
        renderDevice.Release();
        gameLog.WriteLogHeader("", false);
        // Leave the fixture folder as the process found it; later tests may rely on relative
        // paths.
        std::filesystem::current_path(oldCwd_);
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }

    // The back buffer as RGB rows from the bottom.
    std::vector<uint8_t> ReadScreen()
    {
        gl->Flush();
        glFinish();
        std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
        // Rows are packed without padding, as the index arithmetic expects. At 800 pixels a row is
        // 2400 bytes, a multiple of 4 anyway, but another width might not be.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // Green fading into magenta across two texels, filtered and wrapped.
    std::unique_ptr<TextureBase> Band()
    {
        auto t = test_support::MakeTestTexture(2, 1, {0xFF20E040u, 0xFFE020C0u});
        t->clamp = 0;
        t->linearFilter = true;
        return t;
    }

    platform::OpenGLDevice* gl = nullptr;
    static platform::Window* window;
    std::string temp_;
    std::filesystem::path oldCwd_;
};

platform::Window* EffectScreenshotTest::window = nullptr;

TEST_F(EffectScreenshotTest, TwoEffectsAndARibbonMatchTheReference)
{
    // Seeded before the effects are attached, so each run draws the same numbers. Adding, removing
    // or reordering anything that uses the generator changes the picture and calls for a new
    // reference.
    platform::SeedRandom(1214);
    Widget left("left", Rect(200, 150, 40, 40));
    Widget right("right", Rect(520, 330, 40, 40));
    left.AddEffect("Loop")->SetPosition(20, 20);
    right.AddEffect("Fountain")->SetPosition(20, 20);

    auto texture = Band();
    SplineRibbon ribbon;
    ribbon.AddKey(80, 480, 10);
    ribbon.AddKey(300, 420, 24);
    ribbon.AddKey(520, 500, 16);
    ribbon.AddKey(740, 440, 8);
    ribbon.Build(60);
    ribbon.SetAlphaPosition(0.55f);

    // A second and a half at 30 frames a second, as the main loop runs it:
    // the observer's update, then the drawing.
    std::vector<uint8_t> shot;
    for (int frame = 0; frame < 45; ++frame) {
        // The step is fixed rather than taken from a clock, so 45 steps give the same 1.5 s on any
        // machine. Both widgets must be drawn in each frame, or their effects would stop
        // advancing.
        effectObserver.Update(1.0f / 30.0f);
        gl->Clear(0xFF000000, 1.0f);
        renderDevice.Bind(*texture);
        renderDevice.SetAlphaBlend(true);
        renderDevice.SetBlendMode(0);
        ribbon.Draw();
        left.DrawTree();
        right.DrawTree();
        renderDevice.SetAlphaBlend(false);
    }
    shot = ReadScreen();
    renderDevice.ReleaseTexture(*texture);

    // Only the variable's presence counts: even "0" rewrites the reference. The skip then ends the
    // test, so the checks below do not run on the new picture.
    if (std::getenv("QUARVEL_WRITE_REFERENCE")) {
        ASSERT_TRUE(WritePng(kReference, shot));
        GTEST_SKIP() << "reference written: " << kReference;
    }
    std::vector<uint8_t> reference;
    ASSERT_TRUE(ReadPng(kReference, reference)) << "no reference picture " << kReference;

    // Small differences between rasterisers are tolerated: a few pixels of
    // an edge, never a missing or moved effect.
    int differing = 0;
    double total = 0;
    for (size_t i = 0; i < shot.size(); i += 3) {
        // A pixel's difference is its largest channel difference: (10, 20, 30) against (12, 50,
        // 25) gives 30, which is over 24 and counts as differing.
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(shot[i + c]) - int(reference[i + c])));
        total += d;
        if (d > 24)
            ++differing;
    }
    const double pixels = double(kWidth) * kHeight;
    // Of 480,000 pixels at most 480 may differ clearly. The mean catches what that count misses: a
    // picture off by 1 everywhere has no differing pixel but a mean of 1.
    EXPECT_LE(differing, int(pixels * 0.001)) << "pixels that differ clearly";
    EXPECT_LT(total / pixels, 0.5) << "mean difference per pixel";
    if (HasFailure()) {
        // Kept outside temp_, which TearDown deletes.
        const std::string kept = (std::filesystem::temp_directory_path() / "quarvel-effects-shot.png").string();
        if (WritePng(kept, shot))
            ADD_FAILURE() << "this run's picture: " << kept;
    }

    // The picture holds what it should: the ribbon's two colours and
    // light around both effects.
    auto lit = [&](int x0, int y0, int x1, int y1) {
        // Counts pixels in a half-open box. Row 0 is the bottom one, and widget coordinates serve
        // unchanged: the left effect sits at 200 + 20, 150 + 20, so its box spans x 170 to 270 and
        // rises from y 170.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &shot[(size_t(y) * kWidth + size_t(x)) * 3];
                if (p[0] + p[1] + p[2] > 120)
                    ++n;
            }
        return n;
    };
    // These hold even when shot and reference agree, so a blank reference cannot make a blank
    // screen pass.
    EXPECT_GT(lit(170, 170, 270, 300), 50) << "the left effect";
    EXPECT_GT(lit(480, 300, 640, 460), 50) << "the right effect";
    EXPECT_GT(lit(80, 400, 740, 520), 500) << "the ribbon";
}

}  // namespace
