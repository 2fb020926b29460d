// The match-3 field in a real window: the largest sample level with its
// energy flowing (4000 live cells) and a chain being removed.
//
//   field: whole frames (controllers, the field's update and its drawing)
//     against the floor of this machine's OpenGL: the same frame's vertices,
//     recorded once, replayed by raw OpenGL with one draw call per run of
//     one texture and blend state. Goal: ratio at most 1.2.
//   field-update: the field's update alone (controllers, frame update,
//     energy flow). Goal: under 1 ms.
//   field-allocations: heap allocations of a whole frame of play, the energy
//     flowing, in each of the field's styles. Goal: none.
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <vector>

#include <tinyxml.h>

#include "AllocationCount.h"
#include "FieldFlood.h"
#include "RawGl.h"
#include "engine/Controller.h"
#include "engine/TypeRegistry.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "foundation/ImageFile.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "progress/GameInfo.h"

namespace {

using platform::BlendFactor;
using platform::Matrix;

using platform::TextureHandle;

// Forwards everything to OpenGL and, while asked to, keeps every draw as
// screen vertices with its texture and blend state.
class TeeDevice : public platform::OpenGLDevice {
public:
    struct Run {
        TextureHandle texture;
        bool blend;
        BlendFactor source, destination;
        std::vector<RenderVertex> vertices;  // triangle list, screen pixels
    };

    void SetTransform(platform::TransformKind kind, const Matrix& m) override
    {
        if (kind == platform::TransformKind::World)
            world_ = m;
        OpenGLDevice::SetTransform(kind, m);
    }
    void SetBlendEnable(bool on) override
    {
        blend_ = on;
        OpenGLDevice::SetBlendEnable(on);
    }
    void SetBlendFunc(BlendFactor s, BlendFactor d) override
    {
        source_ = s;
        destination_ = d;
        OpenGLDevice::SetBlendFunc(s, d);
    }
    void SetTexture(TextureHandle t) override
    {
        texture_ = t;
        OpenGLDevice::SetTexture(t);
    }
    void Draw(platform::Primitive primitive, const RenderVertex* v, int count) override
    {
        if (recording)
            Keep(primitive, v, count);
        OpenGLDevice::Draw(primitive, v, count);
    }

    void UpdateVertexBuffer(platform::VertexBufferHandle buffer, const RenderVertex* v, int count) override
    {
        buffers_[buffer].assign(v, v + count);
        OpenGLDevice::UpdateVertexBuffer(buffer, v, count);
    }
    void DrawBuffer(platform::Primitive primitive, platform::VertexBufferHandle buffer, int first,
                    int count) override
    {
        const std::vector<RenderVertex>& kept = buffers_[buffer];
        const size_t needed = size_t(first) + size_t(primitive == platform::Primitive::TriangleList ? count * 3 : count + 2);
        if (recording && needed <= kept.size())
            Keep(primitive, kept.data() + first, count);
        OpenGLDevice::DrawBuffer(primitive, buffer, first, count);
    }

    bool recording = false;
    std::vector<Run> runs;

private:
    RenderVertex Screen(RenderVertex v) const
    {
        const Matrix& m = world_;
        const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
        const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
        v.x = x + 400.5f;
        v.y = y + 299.5f;
        v.z = 0;
        return v;
    }
    void Keep(platform::Primitive primitive, const RenderVertex* v, int count)
    {
        if (runs.empty() || runs.back().texture != texture_ || runs.back().blend != blend_ ||
            runs.back().source != source_ || runs.back().destination != destination_)
            runs.push_back(Run{texture_, blend_, source_, destination_, {}});
        std::vector<RenderVertex>& out = runs.back().vertices;
        if (primitive == platform::Primitive::TriangleList) {
            for (int i = 0; i < count * 3; ++i)
                out.push_back(Screen(v[i]));
            return;
        }
        for (int i = 0; i < count; ++i) {
            const bool even = i % 2 == 0;
            out.push_back(Screen(v[i + (even ? 0 : 1)]));
            out.push_back(Screen(v[i + (even ? 1 : 0)]));
            out.push_back(Screen(v[i + 2]));
        }
    }

    Matrix world_ = Matrix::Identity();
    bool blend_ = false;
    BlendFactor source_ = BlendFactor::One, destination_ = BlendFactor::Zero;
    TextureHandle texture_ = 0;
    std::map<platform::VertexBufferHandle, std::vector<RenderVertex>> buffers_;
};

constexpr int kFramesPerRound = 20;
constexpr int kRounds = 5;
constexpr int kCountedFrames = 10;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

GLenum Factor(BlendFactor f)
{
    switch (f) {
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    }
    return GL_ONE;
}

double FloorFrames(const std::vector<TeeDevice::Run>& runs)
{
    bench::BeginRawGl();
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerRound; ++f) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const TeeDevice::Run& r : runs) {
            if (r.texture) {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, r.texture);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
            if (r.blend) {
                glEnable(GL_BLEND);
                glBlendFunc(Factor(r.source), Factor(r.destination));
            } else {
                glDisable(GL_BLEND);
            }
            bench::PointArrays(r.vertices.data());
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(r.vertices.size()));
        }
        glFinish();
    }
    const double perFrame = Seconds(std::chrono::steady_clock::now() - start) / kFramesPerRound;
    bench::EndRawGl();
    return perFrame;
}

// The largest sample level: number 63 of the level map (the player's
// Level 78; 79 is the last card's bonus level), an open lake round the
// energy source.
constexpr int kLargestLevel = 63;
constexpr int kLargestLevelPlayerLevel = 78;

std::string LargestLevel()
{
    TiXmlDocument doc;
    doc.LoadFile("LevelMap.xml");
    for (const TiXmlElement* l = doc.RootElement() ? doc.RootElement()->FirstChildElement("Level") : nullptr; l;
         l = l->NextSiblingElement("Level")) {
        int number = -1;
        l->QueryIntAttribute("number", &number);
        if (number == kLargestLevel && l->Attribute("levelName"))
            return l->Attribute("levelName");
    }
    return std::string();
}

// The level started again and its energy let out: the source lies on an
// island in an open lake, which the energy floods on every side; frames
// run until about 4000 cells are live. Then a chain of the view's chips is
// being removed.
void Prepare(GameField& f, const std::string& level)
{
    // The player's way through the island's earth, broken at once: the
    // energy floods the lake on every side.
    bench::FloodWithEnergy(f, level);
    f.fieldAlpha = 1;
    int fc, fr, nc, nr;
    f.GetVisibleSquares(fc, fr, nc, nr);
    Chain chain;
    for (int r = fr - 1; r < fr - 1 + nr && chain.size() < 10; ++r) {
        chain.clear();
        for (int c = fc - 1; c < fc - 1 + nc && chain.size() < 10; ++c)
            if (f.HasSquare(c, r) && f.At(c, r)->chipKind >= 0)
                chain.emplace_back(c, r);
            else
                chain.clear();
    }
    if (chain.size() >= 3)
        StartController<SequenceDestroyer>(chain, &f);
    kernel.FlushPending();
}

void DrawFrame(GameField& f)
{
    renderDevice.BeginFrame();
    renderDevice.Begin2D();
    f.Draw();
    renderDevice.End2D();
    glFinish();
}

}  // namespace

int main()
{
    // Error boxes go to the log: nothing waits for a click.
    setenv("QUARVEL_HEADLESS", "1", 1);
    const std::filesystem::path data = std::filesystem::path(QV_SOURCE_DIR) / "data";
    if (::chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "field: no data folder\n");
        return 1;
    }
    platform::Window window;
    if (!window.Create("field", false)) {
        std::fprintf(stderr, "field: no window\n");
        return 1;
    }
    auto tee = std::make_unique<TeeDevice>();
    TeeDevice* device = tee.get();
    renderDevice.Create(&window, std::move(tee));
    if (!renderDevice.IsCreated()) {
        std::fprintf(stderr, "field: no graphics device\n");
        return 1;
    }
    AllocateScratchImages();
    RegisterGameTypes();
    for (const char* file : {"Resources.xml", "FieldResources.xml"})
        if (std::filesystem::exists(file))
            resourceManager.LoadResourceFile(file);
    platform::SeedRandom(5);
    gameInfo.AddNewPlayer("Bench");
    gameInfo.setHintsEnabled(false);
    gameInfo.setLevel(kLargestLevelPlayerLevel);

    GameField field("GameField", nullptr);
    const std::string level = LargestLevel();
    Prepare(field, level);
    for (int i = 0; i < 3; ++i) {  // textures uploaded, lists grown
        bench::UpdateFieldFrame(field);
        DrawFrame(field);
    }

    std::vector<double> frames, floors, updates;
    int liveAtStart = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Whole frames; the middle one is also recorded for the floor (and
        // left out of the time).
        Prepare(field, level);
        double total = 0;
        for (int f = 0; f < kFramesPerRound; ++f) {
            const bool record = f == kFramesPerRound / 2;
            if (record) {
                device->runs.clear();
                device->recording = true;
            }
            const auto start = std::chrono::steady_clock::now();
            bench::UpdateFieldFrame(field);
            DrawFrame(field);
            if (!record)
                total += Seconds(std::chrono::steady_clock::now() - start);
            device->recording = false;
        }
        frames.push_back(total / (kFramesPerRound - 1));
        floors.push_back(FloorFrames(device->runs));
        if (round == 0) {
            size_t vertices = 0;
            for (const TeeDevice::Run& r : device->runs)
                vertices += r.vertices.size();
            std::fprintf(stderr, "field: a frame is %zu runs of %zu vertices\n", device->runs.size(), vertices);
        }

        Prepare(field, level);
        liveAtStart = field.energyLiveCount;
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFramesPerRound; ++f)
            bench::UpdateFieldFrame(field);
        updates.push_back(Seconds(std::chrono::steady_clock::now() - start) / kFramesPerRound);
    }

    // Whole frames of play in each of the field's styles (their backgrounds
    // differ), the energy flowing: the controllers' updates, the field's
    // update and its drawing. A style's first frames upload its pictures and
    // are left out. A frame that starts a controller or an effect (a bonus
    // fired by the energy, a source's pulse) allocates it: the median frame
    // shows whether frames of play allocate.
    std::vector<double> frameAllocations;
    frameAllocations.reserve(kStyleCount * kCountedFrames);
    long allocations = 0;
    for (int style = 0; style < kStyleCount; ++style) {
        field.LoadStyleVisuals(style);
        for (int f = 0; f < 3; ++f) {
            bench::UpdateFieldFrame(field);
            DrawFrame(field);
        }
        for (int f = 0; f < kCountedFrames; ++f) {
            const long before = bench::allocations;
            bench::UpdateFieldFrame(field);
            DrawFrame(field);
            const long made = bench::allocations - before;
            frameAllocations.push_back(double(made));
            allocations += made;
        }
    }
    const double frame = Median(frames), floor = Median(floors), update = Median(updates);
    std::fprintf(stderr, "field: level \"%s\", %zu squares, %d live cells at the start of a round\n", level.c_str(),
                 field.squares.size(), liveAtStart);
    std::printf("field: %.2f ms/frame (ratio %.2f to floor)\n", frame * 1000, floor > 0 ? frame / floor : 0.0);
    std::printf("field-update: %.3f ms\n", update * 1000);
    std::printf("field-allocations: %.0f per frame (median of %zu frames in the %d styles; %ld in all)\n",
                Median(frameAllocations), frameAllocations.size(), kStyleCount, allocations);
    return 0;
}
