// The engine's singletons: all built before main in their fixed order,
// without touching SDL, OpenGL or the audio device, and destroyed after
// main in the reverse order, with effects, controllers and widgets still
// about.
#include <gtest/gtest.h>

#include <SDL.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Controller.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/ParticleLibrary.h"
#include "engine/Singletons.h"
#include "foundation/RenderDevice.h"

namespace {

// The fixed order; the fairy (15), the field's mesh (16) and the field
// editor's sliders (18) belong to screens that are not part of the engine.
const std::vector<int> kSlots = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

int ThreadCount()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++n;
        closedir(dir);
    }
    return n;
}

void WriteSlot(int slot)
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, "~%d", slot);
    if (write(2, text, size_t(n)) < 0)
        _exit(3);
}

// Exits with the number of devices that were already touched.
[[noreturn]] void ExitCountingTouchedDevices()
{
    const struct {
        const char* what;
        bool quiet;
    } checks[] = {
        {"SDL", SDL_WasInit(0) == 0},
        {"GL context", SDL_GL_GetCurrentContext() == nullptr},
        {"render device", !renderDevice.IsCreated()},
        {"threads", ThreadCount() == 1},
    };
    int touched = 0;
    for (const auto& c : checks)
        if (!c.quiet) {
            std::fprintf(stderr, "touched: %s\n", c.what);
            ++touched;
        }
    std::exit(touched);
}

class Forever : public IController {
public:
    void Update(float) override {}
    bool IsFinished() override { return false; }
};

// Leaves effects attached, the observer in the controller manager and a
// controller of the manager's own, then exits writing each slot as it goes.
[[noreturn]] void ExitWithEverythingRunning()
{
    static EffectList leftOver;
    particleLibrary.LoadParticles(QV_TEST_DATA "/effects/particles.xml");
    particleLibrary.LoadEffects(QV_TEST_DATA "/effects/effects.xml");
    leftOver.AddEffect("Fountain");
    leftOver.AddEffect("Loop");
    kernel.addController(&effectObserver);
    kernel.addController(new Forever());
    kernel.FlushPending();
    kernel.Update(0.1f);
    singletonTrace.onDestroyed = &WriteSlot;
    std::exit(0);
}

}  // namespace

TEST(SingletonsTest, AreBuiltBeforeMainInTheFixedOrder)
{
    const std::vector<int> built(singletonTrace.built, singletonTrace.built + singletonTrace.builtCount);
    EXPECT_EQ(built, kSlots);
    EXPECT_EQ(singletonTrace.destroyedCount, 0);

    // The values computed on the way, in single precision.
    for (const CameraConstants* camera : {&BonusCardsCamera, &BooksCamera}) {
        EXPECT_NEAR(camera->halfHeight, 26.7949f, 1e-4f);
        EXPECT_NEAR(camera->halfWidth, 35.7266f, 1e-4f);
    }
    EXPECT_EQ(BonusLevelFontName, "Windsor72");
    EXPECT_EQ(LevelCompleteFontName, "Windsor72");
    for (unsigned char key : EditorKeyStates)
        ASSERT_EQ(key, 0);
}

// In a fresh process, at the first line of a test: nothing has started
// SDL, a GL context, the audio device or a thread of its own.
TEST(SingletonsDeathTest, TouchNoDeviceBeforeInit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitCountingTouchedDevices(), ::testing::ExitedWithCode(0), "");
}

// The destructors after main: every slot in the reverse order, with an
// effect still attached, the observer in the controller manager and a
// controller of the manager's own.
TEST(SingletonsDeathTest, GoInTheReverseOrderAfterMain)
{
    std::string expected;
    for (auto slot = kSlots.rbegin(); slot != kSlots.rend(); ++slot)
        expected += "~" + std::to_string(*slot);
    EXPECT_EXIT(ExitWithEverythingRunning(), ::testing::ExitedWithCode(0), expected + "$");
}
