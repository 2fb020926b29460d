#pragma once
// A graphics device that draws nothing and keeps everything: every state
// change as a line of text, every draw with the vertices and the whole
// state it was drawn with. Unit tests draw with it.
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsDevice.h"

namespace platform {

class RecordingDevice : public GraphicsDevice {
public:
    struct State {
        int viewport[4] = {0, 0, 800, 600};
        float minZ = 0, maxZ = 1;
        Matrix world = Matrix::Identity();
        Matrix view = Matrix::Identity();
        Matrix projection = Matrix::Identity();
        Matrix texture = Matrix::Identity();
        bool blend = false;
        BlendFactor blendSource = BlendFactor::One;
        BlendFactor blendDestination = BlendFactor::Zero;
        bool depthTest = false;
        bool depthWrite = true;
        CompareFunc depthFunc = CompareFunc::Less;
        CullMode cull = CullMode::None;
        bool alphaTest = false;
        CompareFunc alphaFunc = CompareFunc::Always;
        uint8_t alphaRef = 0;
        bool lighting = false;
        bool fog = false;
        uint32_t fogColor = 0;
        float fogStart = 0, fogEnd = 1;
        TextureHandle texture0 = 0;
        TextureAddress address = TextureAddress::Wrap;
        TextureFilter filter = TextureFilter::Point;
        TextureCombine combine = TextureCombine::Modulate;
    };
    struct DrawCall {
        Primitive primitive = Primitive::TriangleList;
        int primitiveCount = 0;
        VertexBufferHandle buffer = 0;  // 0: drawn from memory
        int firstVertex = 0;
        std::vector<RenderVertex> vertices;
        State state;
    };
    // A texture as its coordinates see it: the picture of width x height
    // (the padded size the coordinates address) as BGRA rows, the padding
    // zero bytes (opaque black in three-byte rows), alpha bytes as white.
    // What the driver was given: storedWidth x storedHeight pixels of
    // bytesPerPixel bytes.
    struct TextureRecord {
        int width = 0, height = 0;
        bool hasAlpha = false;
        std::vector<uint8_t> pixels;
        int storedWidth = 0, storedHeight = 0, bytesPerPixel = 0;
    };

    bool Init(Window* window) override;
    void ModeChanged() override;
    void DriverInfo(std::string& name, std::string& description, std::string& version) override;
    void Clear(uint32_t argb, float depth) override;
    void Present() override;
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
    void SetTransform(TransformKind kind, const Matrix& matrix) override;
    void SetBlendEnable(bool on) override;
    void SetBlendFunc(BlendFactor source, BlendFactor destination) override;
    void SetDepthTest(bool on) override;
    void SetDepthWrite(bool on) override;
    void SetDepthFunc(CompareFunc func) override;
    void SetCullMode(CullMode mode) override;
    void SetAlphaTest(bool on, CompareFunc func, uint8_t reference) override;
    void SetLighting(bool on) override;
    void SetFog(bool on, uint32_t argb, float start, float end) override;
    TextureHandle CreateTexture(int width, int height, bool hasAlpha, const void* pixels, int bytesPerPixel,
                                int coordWidth, int coordHeight) override;
    void DestroyTexture(TextureHandle texture) override;
    void SetTexture(TextureHandle texture) override;
    void SetTextureAddress(TextureAddress address) override;
    void SetTextureFilter(TextureFilter filter) override;
    void SetTextureCombine(TextureCombine combine) override;
    VertexBufferHandle CreateVertexBuffer(int vertexCount) override;
    void UpdateVertexBuffer(VertexBufferHandle buffer, const RenderVertex* vertices, int count) override;
    void DestroyVertexBuffer(VertexBufferHandle buffer) override;
    void Draw(Primitive primitive, const RenderVertex* vertices, int primitiveCount) override;
    void DrawBuffer(Primitive primitive, VertexBufferHandle buffer, int firstVertex,
                    int primitiveCount) override;

    // Forgets the calls and draws (not the state, textures or buffers).
    void ClearLog();
    // Calls whose line starts with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    State state;
    std::vector<std::string> calls;
    std::vector<DrawCall> draws;
    std::map<TextureHandle, TextureRecord> textures;
    std::map<VertexBufferHandle, std::vector<RenderVertex>> buffers;
    int clears = 0;
    int presents = 0;
    uint32_t lastClearColor = 0;
    float lastClearDepth = 0;

private:
    uint32_t nextHandle_ = 1;
};

// Names used in the call lines.
const char* Name(BlendFactor f);
const char* Name(CompareFunc f);
const char* Name(TransformKind k);

}  // namespace platform
