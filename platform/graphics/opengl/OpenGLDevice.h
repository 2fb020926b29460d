#pragma once
// The graphics device over OpenGL 2.1 (compatibility profile, fixed
// function). It keeps shadows of every state it set, so it never asks
// OpenGL for state, and it gathers consecutive triangles drawn with the same
// state into one draw call.
#include <unordered_map>
#include <vector>

#include "platform/graphics/GraphicsDevice.h"

namespace platform {

class OpenGLDevice : public GraphicsDevice {
public:
    OpenGLDevice() = default;
    ~OpenGLDevice() override;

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

    // Draws what has been gathered. Every state change does it first.
    void Flush();
    // Off: every draw goes to OpenGL at once (to compare the two).
    void SetBatching(bool on);

    // OpenGL's own matrices for the shadows, as loaded (for tests).
    static Matrix ProjectionFor(const Matrix& projection, int viewportWidth, int viewportHeight);
    static Matrix TextureMatrixFor(const Matrix& texture);

private:
    struct Sampler {
        TextureAddress address = TextureAddress::Wrap;
        TextureFilter filter = TextureFilter::Point;
        // A rectangle texture, addressed in texels: its coordinates are
        // scaled by the padded picture's sizes.
        bool rectangle = false;
        float scaleS = 1.0f, scaleT = 1.0f;
    };
    static int WrapOf(const Sampler& sampler);
    void ApplyViewport();
    void ApplyTransforms();
    void ApplySampler(Sampler& applied);
    void DrawArrays(unsigned mode, const RenderVertex* base, int first, int count);

    Window* window_ = nullptr;
    bool ready_ = false;
    bool batching_ = true;

    struct Viewport { int x = 0, y = 0, width = 800, height = 600; float minZ = 0, maxZ = 1; };
    Viewport viewport_;
    int glViewport_[4] = {-1, -1, -1, -1};

    Matrix world_ = Matrix::Identity();
    Matrix view_ = Matrix::Identity();
    Matrix projection_ = Matrix::Identity();
    Matrix texture_ = Matrix::Identity();
    bool modelviewDirty_ = true, projectionDirty_ = true, textureDirty_ = true;
    // The coordinate scale of the bound texture in OpenGL's texture matrix.
    float appliedScaleS_ = 1.0f, appliedScaleT_ = 1.0f;

    bool blend_ = false;
    BlendFactor blendSource_ = BlendFactor::One, blendDestination_ = BlendFactor::Zero;
    bool depthTest_ = false, depthWrite_ = true;
    CompareFunc depthFunc_ = CompareFunc::Less;
    CullMode cull_ = CullMode::None;
    bool alphaTest_ = false;
    CompareFunc alphaFunc_ = CompareFunc::Always;
    uint8_t alphaRef_ = 0;
    bool lighting_ = false;
    bool fog_ = false;
    uint32_t fogColor_ = 0;
    float fogStart_ = 0, fogEnd_ = 1;

    TextureHandle texture0_ = 0;
    Sampler stage_;
    TextureCombine combine_ = TextureCombine::Modulate;
    // The sampler states last given to each texture object.
    std::unordered_map<uint32_t, Sampler> textures_;
    std::unordered_map<uint32_t, int> buffers_;  // buffer -> vertex count

    std::vector<RenderVertex> batch_;
};

}  // namespace platform
