// CPU time per frame to update and draw 20 effects with 10,000 live
// particles in all, drawn on the recording device (whose own log is emptied
// outside the timed part). Prints "particles: <ms> ms/frame".
#include <tinyxml.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleSystem.h"
#include "foundation/RenderDevice.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace {

constexpr int kEffects = 20;
constexpr int kFrames = 200;
constexpr int kRounds = 5;
constexpr float kStep = 1.0f / 60.0f;

// Two emitters of 250 particles each: one in velocity mode from an ellipse
// with spline-driven size and alpha, one rising from a line with plain
// rates of change. Lives are long and births immediate, so every particle
// is alive in the timed frames.
const char* const kSystems[] = {
    "<ParticleSystem name='ring' texture='bench.tga' lifeInitial='30' lifeVariation='5' startTime='0.01'"
    " emitterType='ellipse' ellipseRHor='40' ellipseRVert='25' ellipseThickness='2'"
    " emitterAngle='90' emitterRange='360' emitterOrientation='0' isVelocity='true'"
    " orientParticles='true' numOfParticles='250'>"
    "<Param name='v' initial='30' variation='10' d='-1'/>"
    "<Param name='spin' initial='0' variation='20'/>"
    "<Param name='size'><spline><key initial='1'/><key initial='6' variation='2'/><key initial='2'/></spline></Param>"
    "<Param name='red' initial='255'/><Param name='green' initial='180' variation='40'/>"
    "<Param name='blue' initial='60'/>"
    "<Param name='alpha'><spline><key time='0' initial='0'/><key time='0.2' initial='255'/>"
    "<key time='1' initial='0'/></spline></Param>"
    "</ParticleSystem>",
    "<ParticleSystem name='line' texture='bench.tga' lifeInitial='30' lifeVariation='5' startTime='0.01'"
    " emitterType='line' lineLength='120' emitterAngle='90' emitterRange='30' emitterOrientation='0'"
    " additive='false' numOfParticles='250'>"
    "<Param name='y' initial='0' d='15' dVariation='5'/><Param name='x' initial='0' d='0' dVariation='3'/>"
    "<Param name='angle' initial='0' d='45'/>"
    "<Param name='size' initial='3' variation='1'/>"
    "<Param name='red' initial='120'/><Param name='green' initial='200'/><Param name='blue' initial='255'/>"
    "<Param name='alpha' initial='200' d='-2'/>"
    "</ParticleSystem>",
};

}  // namespace

int main()
{
    // The recorder's log is freed between frames; keep that memory in the
    // process so the timed frames measure drawing, not the kernel's page faults.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    auto device = std::make_unique<platform::RecordingDevice>();
    platform::RecordingDevice* recorder = device.get();
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
    renderDevice.Create(nullptr, std::move(device));
    platform::SeedRandom(7);

    ParticleEffect prototype;
    for (const char* xml : kSystems) {
        TiXmlDocument doc;
        doc.Parse(xml);
        prototype.emitters.emplace_back();
        prototype.emitters.back().Load(doc.RootElement(), "bench");
    }
    std::vector<ParticleEffect*> effects;
    for (int i = 0; i < kEffects; ++i) {
        ParticleEffect* e = new ParticleEffect(prototype);
        e->SetPosition(float(40 + (i % 5) * 180), float(80 + (i / 5) * 140));
        e->Start();
        e->Update(0.5f);
        effects.push_back(e);
    }
    int live = 0;
    for (ParticleEffect* e : effects)
        for (const ParticleEmitter& emitter : e->emitters)
            live += emitter.LiveCount();

    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double total = 0;
        for (int f = 0; f < kFrames; ++f) {
            recorder->ClearLog();
            const auto start = std::chrono::steady_clock::now();
            renderDevice.Begin2D();
            for (ParticleEffect* e : effects)
                e->Update(kStep);
            for (ParticleEffect* e : effects)
                e->Draw();
            renderDevice.End2D();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        best = std::min(best, total / kFrames);
    }
    // Without a device only the particle code runs: it must not allocate.
    renderDevice.Release();
    const long before = bench::allocations;
    for (int f = 0; f < 20; ++f) {
        for (ParticleEffect* e : effects)
            e->Update(kStep);
        for (ParticleEffect* e : effects)
            e->Draw();
    }
    if (bench::allocations != before)
        std::fprintf(stderr, "particles: %ld allocations while updating and drawing\n", bench::allocations - before);
    for (ParticleEffect* e : effects)
        delete e;
    if (live != 10000)
        std::fprintf(stderr, "particles: %d live particles instead of 10000\n", live);
    std::printf("particles: %.1f ms/frame\n", best * 1000.0);
    return 0;
}
