// 10,000 alpha-blended 32 x 32 textured quads per frame at 800 x 600 drawn
// through the render device, against the floor of this machine's OpenGL:
// the same quads as one glDrawArrays call. Every frame is finished
// (glFinish) before its time is taken.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RawGl.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"

namespace {

constexpr int kQuads = 10000;
constexpr int kSide = 32;
// Each timing is a mean over this many frames; main then takes the median of kRounds such means.
constexpr int kFramesPerRound = 20;
constexpr int kRounds = 7;

struct QuadPlace {
    int x, y;
};

// The fixed seed gives the same places on every run, so results can be compared. The unsigned
// state wraps at 32 bits by design, and the upper half is used because the low bits of such a
// generator repeat quickly. x stays in 0..767 and y in 0..567, which keeps every quad wholly
// inside 800 x 600.
std::vector<QuadPlace> Places()
{
    std::vector<QuadPlace> places(kQuads);
    unsigned state = 2024;
    for (QuadPlace& p : places) {
        state = state * 214013u + 2531011u;
        p.x = int((state >> 16) % (800 - kSide));
        state = state * 214013u + 2531011u;
        p.y = int((state >> 16) % (600 - kSide));
    }
    return places;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Returns mean seconds per frame. The blend state is set and reset inside the timed loop, so its
// cost counts as part of the device's frame.
double DeviceFrames(TextureBase& texture, const std::vector<QuadPlace>& places)
{
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerRound; ++f) {
        renderDevice.BeginFrame();
        renderDevice.Begin2D();
        renderDevice.SetAlphaBlend(true);
        renderDevice.SetBlendMode(0);
        texture.Bind();
        for (const QuadPlace& p : places)
            renderDevice.DrawRect(p.x, p.y, kSide, kSide);
        renderDevice.SetAlphaBlend(false);
        renderDevice.End2D();
        // Waits until the drawing is done; without it the clock could stop while commands are
        // still queued.
        glFinish();
    }
    return Seconds(std::chrono::steady_clock::now() - start) / kFramesPerRound;
}

// The same picture with raw OpenGL; the device's state is kept aside.
double FloorFrames(TextureBase& texture, const std::vector<RenderVertex>& vertices)
{
    // State and arrays are set up before the clock starts, so the floor holds only clearing,
    // drawing and finishing. EndRawGl must follow on the way out, before the device draws again.
    bench::BeginRawGl();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.deviceTexture);
    bench::PointArrays(vertices.data());

    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerRound; ++f) {
        glClearColor(0x3C / 255.0f, 0x3C / 255.0f, 0x3C / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        glFinish();
    }
    double perFrame = Seconds(std::chrono::steady_clock::now() - start) / kFramesPerRound;

    bench::EndRawGl();
    return perFrame;
}

// Takes a copy, so sorting leaves the caller's list in order. The list must not be empty; with 7
// rounds the result is element 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    platform::Window window;
    if (!window.Create("quads", false)) {
        std::fprintf(stderr, "quads: no window\n");
        return 1;
    }
    renderDevice.Create(&window);
    // Create's outcome is read from IsCreated, and nothing may be drawn before this check.
    if (!renderDevice.IsCreated()) {
        std::fprintf(stderr, "quads: no graphics device\n");
        return 1;
    }
    // --unbatched: every quad its own draw call, to see what batching saves.
    if (argc > 1 && std::strcmp(argv[1], "--unbatched") == 0)
        if (auto* gl = dynamic_cast<platform::OpenGLDevice*>(renderDevice.Device()))
            gl->SetBatching(false);

    // A soft round spot with an alpha edge.
    TextureBase texture;
    // 32 x 32 pixels of 4 bytes make 4096 bytes; ownsPixels hands the array to the image, so it is
    // not deleted here.
    texture.image.pixels = new uint8_t[kSide * kSide * 4];
    texture.image.ownsPixels = true;
    texture.image.width = kSide;
    texture.image.height = kSide;
    texture.image.bytesPerPixel = 4;
    texture.image.hasAlpha = true;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = texture.image.pixels + (y * kSide + x) * 4;
            int dx = x - kSide / 2, dy = y - kSide / 2;
            // Squared distance from pixel (16, 16) sets the alpha: 255 at the centre, 191 eight
            // pixels away (d = 64), 0 from d = 255 on. The test for 256 matters because 255 - d
            // would go negative there and wrap to a high alpha in the byte.
            int d = dx * dx + dy * dy;
            p[0] = uint8_t(x * 8);
            p[1] = uint8_t(y * 8);
            p[2] = 200;
            p[3] = uint8_t(d >= 256 ? 0 : 255 - d);
        }
    // Has to come before the first FloorFrames, which binds texture.deviceTexture directly.
    texture.Upload(true);

    const std::vector<QuadPlace> places = Places();
    // The floor's vertices: the quads as the device lays them out, with the
    // pixel-centre shift folded into the positions.
    std::vector<RenderVertex> vertices;
    vertices.reserve(size_t(kQuads) * 6);
    for (const QuadPlace& p : places) {
        float x0 = float(p.x), y0 = float(p.y), x1 = x0 + kSide, y1 = y0 + kSide;
        RenderVertex c[4] = {{x0, y0, 0, 0xFFFFFFFF, 0, 0},
                             {x1, y0, 0, 0xFFFFFFFF, 1, 0},
                             {x0, y1, 0, 0xFFFFFFFF, 0, 1},
                             {x1, y1, 0, 0xFFFFFFFF, 1, 1}};
        // Two triangles that share the edge from (x1, y0) to (x0, y1). Six vertices a quad make
        // 60,000 for the single draw call.
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int i : order)
            vertices.push_back(c[i]);
    }

    DeviceFrames(texture, places);  // warm up both paths
    FloorFrames(texture, vertices);
    std::vector<double> device, floor;
    // The two paths take turns, so a slow change in the machine's speed affects both medians
    // alike.
    for (int r = 0; r < kRounds; ++r) {
        device.push_back(DeviceFrames(texture, places));
        floor.push_back(FloorFrames(texture, vertices));
    }
    double ms = Median(device) * 1000.0;
    double floorMs = Median(floor) * 1000.0;
    std::printf("quads: %.1f ms/frame (ratio %.2f to floor)\n", ms, floorMs > 0 ? ms / floorMs : 0.0);

    // The texture goes first, while the device that holds its picture still exists.
    texture.Release();
    renderDevice.Release();
    return 0;
}
