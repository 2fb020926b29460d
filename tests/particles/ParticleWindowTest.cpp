// Particles in a real window (Xvfb with Mesa in the test run): two emitters
// drawn through the one shared buffer in the same frame both reach the
// screen, each where its quads are and nowhere else.
#include "ParticleTestSupport.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "tests/support/GlTestWindow.h"

namespace {

class ParticleWindowTest : public ParticleTest {
protected:
    static void SetUpTestSuite()
    {
        if (!window)
            window = test_support::OpenTestWindow("Quarvel particle test");
    }
    static void TearDownTestSuite() { test_support::CloseTestWindow(window); }
    void SetUp() override
    {
        ParticleTest::SetUp();
        if (!window)
            GTEST_SKIP() << "no display";
        // The textures and the mesh buffer go to the window's device.
        particleTextures.Clear();
        gl = test_support::CreateWindowDevice(window);
        ASSERT_NE(gl, nullptr);
        ASSERT_NE(particleMesh.vertexBuffer, 0u);
    }

    std::vector<uint32_t> ReadScreen() { return test_support::ReadBackBuffer(*gl); }

    platform::OpenGLDevice* gl = nullptr;
    static platform::Window* window;
};

platform::Window* ParticleWindowTest::window = nullptr;

struct Box {
    float x0, y0, x1, y1;
};

// The screen boxes of an emitter's live quads, from the emitter's own
// centres and sizes (turned quads fit in a box of side 2 x size x sqrt 2).
std::vector<Box> QuadBoxes(const ParticleEmitter& e)
{
    std::vector<Box> boxes;
    for (int i = 0; i < e.ParticleCount(); ++i) {
        const Particle& p = e.particles[size_t(i)];
        if (p.age < 0 || !p.alive)
            continue;
        float cx = 0, cy = 0;
        e.ParticleCentre(i, cx, cy);
        const float r = p.params[ParticleEmitter::kSize].value * 1.4143f + 1;
        boxes.push_back({cx - r, cy - r, cx + r, cy + r});
    }
    return boxes;
}

}  // namespace

TEST_F(ParticleWindowTest, TwoEmittersReachTheScreenInOneFrame)
{
    particleLibrary.LoadParticles("particles.xml");
    particleLibrary.LoadEffects("effects.xml");
    ParticleEffect effect = particleLibrary.GetEffect("Sparkle");
    effect.SetPosition(400, 300);
    effect.Start();
    effect.Update(1.0f);
    effect.Update(1.2f);
    ASSERT_FALSE(effect.emitters[1].waiting);

    gl->Clear(0xFF000000, 1.0f);
    renderDevice.Begin2D();
    renderDevice.SetAlphaBlend(true);
    effect.Draw();
    renderDevice.SetAlphaBlend(false);
    const std::vector<uint32_t> screen = ReadScreen();
    renderDevice.End2D();

    // Each emitter shows at its particles' centres: white dots, warm ring.
    for (int k = 0; k < 2; ++k) {
        const ParticleEmitter& e = effect.emitters[size_t(k)];
        int shown = 0, centres = 0;
        for (int i = 0; i < e.ParticleCount(); ++i) {
            const Particle& p = e.particles[size_t(i)];
            if (p.age < 0 || !p.alive || p.params[ParticleEmitter::kAlpha].value < 64)
                continue;
            float cx = 0, cy = 0;
            e.ParticleCentre(i, cx, cy);
            if (cx < 0 || cy < 0 || cx >= 800 || cy >= 600)
                continue;
            ++centres;
            const uint32_t pixel = screen[size_t(cy) * 800 + size_t(cx)];
            if (pixel != 0)
                ++shown;
        }
        EXPECT_GT(centres, 0) << k;
        EXPECT_EQ(shown, centres) << k;
    }
    // Nothing lit outside the quads.
    std::vector<Box> boxes = QuadBoxes(effect.emitters[0]);
    const std::vector<Box> ring = QuadBoxes(effect.emitters[1]);
    boxes.insert(boxes.end(), ring.begin(), ring.end());
    int stray = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (screen[size_t(y) * 800 + size_t(x)] == 0)
                continue;
            bool inside = false;
            for (const Box& b : boxes)
                inside = inside || (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1);
            stray += inside ? 0 : 1;
        }
    }
    EXPECT_EQ(stray, 0);
}
