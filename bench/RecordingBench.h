#pragma once
// What the benchmarks of one screen share: the sample data as the working
// folder, error boxes kept off the screen, the recording device (its log
// emptied outside the timed part), and the best mean frame time over a few
// rounds.
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/ParticleSystem.h"
#include "foundation/RenderDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace bench {

// The recording device the render device draws on, or null (with a line
// naming the benchmark) when there is no sample data.
inline platform::RecordingDevice* StartOnSampleData(const char* benchmark)
{
    // Freed memory stays with the process: no trimming inside timed frames.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    if (chdir(QV_SOURCE_DIR "/data") != 0) {
        std::fprintf(stderr, "%s: no sample data\n", benchmark);
        return nullptr;
    }
    // Error boxes only to the log: a box would wait for a click that never comes.
    setenv("QUARVEL_HEADLESS", "1", 1);
    auto device = std::make_unique<platform::RecordingDevice>();
    platform::RecordingDevice* recorder = device.get();
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
    renderDevice.Create(nullptr, std::move(device));
    return recorder;
}

// The best, over `rounds`, of the mean time in milliseconds of `frames`
// calls of `frame` between Begin2D and End2D.
template <typename Frame>
double BestFrameMs(platform::RecordingDevice& recorder, Frame frame, int frames = 240, int rounds = 3)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double total = 0;
        for (int f = 0; f < frames; ++f) {
            recorder.ClearLog();
            const auto start = std::chrono::steady_clock::now();
            renderDevice.Begin2D();
            frame();
            renderDevice.End2D();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        best = std::min(best, total / frames);
    }
    return best * 1000.0;
}

}  // namespace bench
