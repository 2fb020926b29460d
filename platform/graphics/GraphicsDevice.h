#pragma once
// The graphics device beneath RenderDevice: it only applies states and draws.
// All logic and every matrix shadow stay in RenderDevice; a backend never
// reads state back from the hardware.
//
// Conventions are those of the game's original renderer, and each backend
// maps them: transforms in row-vector layout; viewports counted in logical
// 800 x 600 pixels with y from the top; pixel centres on whole numbers;
// depth 0..1; culling by the winding seen on a y-down screen; textures as
// BGRA rows, bottom row first, packed at the texture's width.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Matrix.h"
#include "platform/graphics/RenderVertex.h"

namespace platform {

class Window;

// 0 is "none" for both handles.
using TextureHandle = uint32_t;
using VertexBufferHandle = uint32_t;

enum class TransformKind { World, View, Projection, Texture0 };
enum class BlendFactor { One, Zero, SrcAlpha, InvSrcAlpha, DestColor };
enum class CompareFunc { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// Clockwise culls the triangles that wind clockwise on the y-down screen.
enum class CullMode { None, Clockwise };
enum class TextureAddress { Wrap, Clamp };
enum class TextureFilter { Point, Linear };
// Modulate: texture x vertex colour; Add: texture + vertex colour; both take
// alpha from texture x vertex. AlphaOnly: colour from the vertex alone,
// alpha from texture x vertex.
enum class TextureCombine { Modulate, Add, AlphaOnly };
enum class Primitive { TriangleList, TriangleStrip };

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    // Takes the window whose context is current (null: no window, the
    // 800 x 600 default framebuffer). False when the device cannot draw.
    virtual bool Init(Window* window) = 0;
    // The window changed between window and full screen: map the viewport
    // into the new drawable again. Textures and buffers are kept.
    virtual void ModeChanged() = 0;
    // Name, description and version of the driver, for the log.
    virtual void DriverInfo(std::string& name, std::string& description, std::string& version) = 0;

    // Clears the viewport to an ARGB colour and the depth buffer to `depth`
    // (whatever the depth-write state).
    virtual void Clear(uint32_t argb, float depth) = 0;
    // Finishes the frame and shows it.
    virtual void Present() = 0;

    // In logical pixels, y from the top; depth range minZ..maxZ.
    virtual void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) = 0;
    virtual void SetTransform(TransformKind kind, const Matrix& matrix) = 0;

    virtual void SetBlendEnable(bool on) = 0;
    virtual void SetBlendFunc(BlendFactor source, BlendFactor destination) = 0;
    virtual void SetDepthTest(bool on) = 0;
    virtual void SetDepthWrite(bool on) = 0;
    virtual void SetDepthFunc(CompareFunc func) = 0;
    virtual void SetCullMode(CullMode mode) = 0;
    // Fragments pass when alpha `func` reference / 255.
    virtual void SetAlphaTest(bool on, CompareFunc func, uint8_t reference) = 0;
    virtual void SetLighting(bool on) = 0;
    // Linear fog over the depth range start..end in the ARGB colour.
    virtual void SetFog(bool on, uint32_t argb, float start, float end) = 0;

    // A texture of one level from BGRA rows (bottom row first, width x 4
    // bytes each), or BGR rows (width x 3 bytes) when `bytesPerPixel` is 3,
    // which are opaque, or alpha bytes (width x 1) when it is 1: a white
    // picture with that alpha wherever it is modulated by the vertex colour
    // or gives only its alpha. Without alpha the texture reads alpha 1
    // everywhere. Texture coordinates address a picture of coordWidth x
    // coordHeight (0: width x height) whose lower-left width x height are the
    // texture and the rest transparent black (black for an opaque texture),
    // as if the rows had been padded to that size.
    virtual TextureHandle CreateTexture(int width, int height, bool hasAlpha, const void* pixels, int bytesPerPixel,
                                        int coordWidth, int coordHeight) = 0;
    virtual void DestroyTexture(TextureHandle texture) = 0;
    // Stage-0 texture; 0 draws with the vertex colour alone.
    virtual void SetTexture(TextureHandle texture) = 0;
    // Sampler and combine states of stage 0; they survive texture changes.
    virtual void SetTextureAddress(TextureAddress address) = 0;
    virtual void SetTextureFilter(TextureFilter filter) = 0;
    virtual void SetTextureCombine(TextureCombine combine) = 0;

    virtual VertexBufferHandle CreateVertexBuffer(int vertexCount) = 0;
    // Copies `count` vertices into the buffer from its start.
    virtual void UpdateVertexBuffer(VertexBufferHandle buffer, const RenderVertex* vertices, int count) = 0;
    virtual void DestroyVertexBuffer(VertexBufferHandle buffer) = 0;

    // Draws `primitiveCount` triangles from vertices in memory (the array
    // may be reused as soon as the call returns) or from a buffer.
    virtual void Draw(Primitive primitive, const RenderVertex* vertices, int primitiveCount) = 0;
    virtual void DrawBuffer(Primitive primitive, VertexBufferHandle buffer, int firstVertex,
                            int primitiveCount) = 0;
};

// The OpenGL 2.1 backend; the window's context must be current.
std::unique_ptr<GraphicsDevice> CreateOpenGLDevice();

}  // namespace platform
