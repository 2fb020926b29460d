#include "platform/graphics/opengl/OpenGLDevice.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/Window.h"

namespace platform {

namespace {

constexpr int kLogicalWidth = 800;
constexpr int kLogicalHeight = 600;
// Gathered vertices are drawn at the latest at this count.
constexpr size_t kBatchLimit = 6 * 4096;

GLenum GlBlend(BlendFactor f)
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

GLenum GlCompare(CompareFunc f)
{
    switch (f) {
    case CompareFunc::Never: return GL_NEVER;
    case CompareFunc::Less: return GL_LESS;
    case CompareFunc::Equal: return GL_EQUAL;
    case CompareFunc::LessEqual: return GL_LEQUAL;
    case CompareFunc::Greater: return GL_GREATER;
    case CompareFunc::NotEqual: return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual: return GL_GEQUAL;
    case CompareFunc::Always: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

void Enable(GLenum cap, bool on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void UnpackArgb(uint32_t argb, float out[4])
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

std::string GlString(GLenum name)
{
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::unique_ptr<GraphicsDevice> CreateOpenGLDevice() { return std::make_unique<OpenGLDevice>(); }

OpenGLDevice::~OpenGLDevice()
{
    if (!ready_)
        return;
    for (auto& t : textures_) {
        GLuint id = t.first;
        glDeleteTextures(1, &id);
    }
    for (auto& b : buffers_) {
        GLuint id = b.first;
        glDeleteBuffers(1, &id);
    }
}

bool OpenGLDevice::Init(Window* window)
{
    window_ = window;
    // No current context: nothing can be drawn.
    if (!glGetString(GL_VERSION))
        return false;
    ready_ = true;
    batch_.reserve(kBatchLimit + 6);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DITHER);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glFogi(GL_FOG_MODE, GL_LINEAR);

    // OpenGL's state made equal to the shadows, the original device's defaults.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    modelviewDirty_ = projectionDirty_ = textureDirty_ = true;
    ApplyViewport();
    return true;
}

void OpenGLDevice::ModeChanged()
{
    Flush();
    glViewport_[0] = -1;
    ApplyViewport();
}

void OpenGLDevice::DriverInfo(std::string& name, std::string& description, std::string& version)
{
    if (!ready_)
        return;
    name = GlString(GL_RENDERER);
    description = GlString(GL_VENDOR);
    version = GlString(GL_VERSION);
}

// The viewport in the drawable: the logical 800 x 600 screen fills the
// window's letterboxed area.
void OpenGLDevice::ApplyViewport()
{
    int lx = 0, ly = 0, lw = kLogicalWidth, lh = kLogicalHeight;
    if (window_ && window_->IsCreated())
        window_->LetterboxArea(lx, ly, lw, lh);
    auto sx = [&](int v) { return lx + int(std::lround(double(v) * lw / kLogicalWidth)); };
    auto sy = [&](int v) { return ly + int(std::lround(double(v) * lh / kLogicalHeight)); };
    // The logical viewport counts y from the top, OpenGL from the bottom.
    int bottom = kLogicalHeight - viewport_.y - viewport_.height;
    int gl[4] = {sx(viewport_.x), sy(bottom), 0, 0};
    gl[2] = sx(viewport_.x + viewport_.width) - gl[0];
    gl[3] = sy(bottom + viewport_.height) - gl[1];
    if (std::equal(gl, gl + 4, glViewport_))
        return;
    std::copy(gl, gl + 4, glViewport_);
    glViewport(gl[0], gl[1], gl[2], gl[3]);
    glDepthRange(viewport_.minZ, viewport_.maxZ);
}

void OpenGLDevice::Clear(uint32_t argb, float depth)
{
    if (!ready_)
        return;
    Flush();
    // The drawable may have changed size since the last frame.
    ApplyViewport();
    int dw = kLogicalWidth, dh = kLogicalHeight;
    if (window_ && window_->IsCreated())
        window_->DrawableSize(dw, dh);
    if (!depthWrite_)
        glDepthMask(GL_TRUE);  // glClear obeys the depth mask
    if (glViewport_[0] != 0 || glViewport_[1] != 0 || glViewport_[2] != dw || glViewport_[3] != dh) {
        // Bars around the letterboxed screen stay black.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(glViewport_[0], glViewport_[1], glViewport_[2], glViewport_[3]);
    float c[4];
    UnpackArgb(argb, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (!depthWrite_)
        glDepthMask(GL_FALSE);
}

void OpenGLDevice::Present()
{
    if (!ready_)
        return;
    Flush();
    if (window_)
        window_->SwapBuffers();
}

void OpenGLDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ)
{
    if (x == viewport_.x && y == viewport_.y && width == viewport_.width &&
        height == viewport_.height && minZ == viewport_.minZ && maxZ == viewport_.maxZ)
        return;
    Flush();
    bool sizeChanged = width != viewport_.width || height != viewport_.height;
    viewport_ = {x, y, width, height, minZ, maxZ};
    glViewport_[0] = -1;
    if (ready_)
        ApplyViewport();
    if (sizeChanged)
        projectionDirty_ = true;  // the pixel-centre correction depends on the size
}

// Pixel centres lie on whole numbers in the original and on halves in
// OpenGL, and depth runs 0..1 instead of -1..1: one correction after the
// projection moves x by half a pixel right, y by half a pixel down and
// stretches depth.
Matrix OpenGLDevice::ProjectionFor(const Matrix& projection, int viewportWidth, int viewportHeight)
{
    Matrix c = Matrix::Identity();
    c.m[2][2] = 2.0f;
    c.m[3][0] = viewportWidth > 0 ? 1.0f / float(viewportWidth) : 0.0f;
    c.m[3][1] = viewportHeight > 0 ? -1.0f / float(viewportHeight) : 0.0f;
    c.m[3][2] = -1.0f;
    return projection * c;
}

// The original takes (u, v, 1) through the texture transform and keeps two
// results: the translation sits in the third row. OpenGL feeds (s, t, 0, 1)
// and divides by q, so the translation moves to the fourth row and q stays 1.
Matrix OpenGLDevice::TextureMatrixFor(const Matrix& t)
{
    Matrix g = Matrix::Identity();
    g.m[0][0] = t.m[0][0];
    g.m[0][1] = t.m[0][1];
    g.m[1][0] = t.m[1][0];
    g.m[1][1] = t.m[1][1];
    g.m[3][0] = t.m[2][0];
    g.m[3][1] = t.m[2][1];
    return g;
}

void OpenGLDevice::SetTransform(TransformKind kind, const Matrix& matrix)
{
    Matrix* target = nullptr;
    bool* dirty = nullptr;
    switch (kind) {
    case TransformKind::World: target = &world_; dirty = &modelviewDirty_; break;
    case TransformKind::View: target = &view_; dirty = &modelviewDirty_; break;
    case TransformKind::Projection: target = &projection_; dirty = &projectionDirty_; break;
    case TransformKind::Texture0: target = &texture_; dirty = &textureDirty_; break;
    }
    if (*target == matrix)
        return;
    Flush();
    *target = matrix;
    *dirty = true;
}

void OpenGLDevice::ApplyTransforms()
{
    // Row-vector matrices are OpenGL's column-major ones as they stand.
    if (modelviewDirty_) {
        Matrix mv = world_ * view_;
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(mv.Data());
        modelviewDirty_ = false;
    }
    if (projectionDirty_) {
        Matrix p = ProjectionFor(projection_, viewport_.width, viewport_.height);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(p.Data());
        projectionDirty_ = false;
    }
    // A rectangle texture takes its coordinates in texels.
    float scaleS = 1.0f, scaleT = 1.0f;
    if (texture0_) {
        const Sampler& bound = textures_[texture0_];
        scaleS = bound.scaleS;
        scaleT = bound.scaleT;
    }
    if (scaleS != appliedScaleS_ || scaleT != appliedScaleT_)
        textureDirty_ = true;
    if (textureDirty_) {
        Matrix t = TextureMatrixFor(texture_);
        for (int row = 0; row < 4; ++row) {
            t.m[row][0] *= scaleS;
            t.m[row][1] *= scaleT;
        }
        appliedScaleS_ = scaleS;
        appliedScaleT_ = scaleT;
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(t.Data());
        textureDirty_ = false;
    }
}

void OpenGLDevice::SetBlendEnable(bool on)
{
    if (on == blend_)
        return;
    Flush();
    blend_ = on;
    Enable(GL_BLEND, on);
}

void OpenGLDevice::SetBlendFunc(BlendFactor source, BlendFactor destination)
{
    if (source == blendSource_ && destination == blendDestination_)
        return;
    Flush();
    blendSource_ = source;
    blendDestination_ = destination;
    glBlendFunc(GlBlend(source), GlBlend(destination));
}

void OpenGLDevice::SetDepthTest(bool on)
{
    if (on == depthTest_)
        return;
    Flush();
    depthTest_ = on;
    Enable(GL_DEPTH_TEST, on);
}

void OpenGLDevice::SetDepthWrite(bool on)
{
    if (on == depthWrite_)
        return;
    Flush();
    depthWrite_ = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void OpenGLDevice::SetDepthFunc(CompareFunc func)
{
    if (func == depthFunc_)
        return;
    Flush();
    depthFunc_ = func;
    glDepthFunc(GlCompare(func));
}

void OpenGLDevice::SetCullMode(CullMode mode)
{
    if (mode == cull_)
        return;
    Flush();
    cull_ = mode;
    // Clockwise as the viewer sees it, whichever way y counts: the original
    // culls the triangles that wind clockwise on the screen, which
    // glFrontFace(GL_CCW) with back faces culled removes. A quad drawn with
    // its texture upright faces the viewer and stays.
    Enable(GL_CULL_FACE, mode == CullMode::Clockwise);
}

void OpenGLDevice::SetAlphaTest(bool on, CompareFunc func, uint8_t reference)
{
    if (on == alphaTest_ && func == alphaFunc_ && reference == alphaRef_)
        return;
    Flush();
    alphaTest_ = on;
    alphaFunc_ = func;
    alphaRef_ = reference;
    Enable(GL_ALPHA_TEST, on);
    glAlphaFunc(GlCompare(func), float(reference) / 255.0f);
}

void OpenGLDevice::SetLighting(bool on)
{
    if (on == lighting_)
        return;
    Flush();
    lighting_ = on;
    Enable(GL_LIGHTING, on);
}

void OpenGLDevice::SetFog(bool on, uint32_t argb, float start, float end)
{
    if (on == fog_ && argb == fogColor_ && start == fogStart_ && end == fogEnd_)
        return;
    Flush();
    fog_ = on;
    fogColor_ = argb;
    fogStart_ = start;
    fogEnd_ = end;
    float c[4];
    UnpackArgb(argb, c);
    glFogfv(GL_FOG_COLOR, c);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    Enable(GL_FOG, on);
}

TextureHandle OpenGLDevice::CreateTexture(int width, int height, bool hasAlpha, const void* pixels, int bytesPerPixel,
                                          int coordWidth, int coordHeight)
{
    if (!ready_ || width <= 0 || height <= 0 || (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4))
        return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id)
        return 0;
    // A picture padded on both sides is stored at its own size and one
    // transparent column and row more, as a rectangle texture addressed in
    // texels: the coordinates, scaled by the padded (power-of-two) sizes,
    // reach the very texels the padded picture's did, and every sample
    // inside the padded picture reads what it read there (the extra column
    // and row, clamping, and the border stand for the padding). A picture
    // padded on one side only is padded here as it always was.
    const bool rectangle = coordWidth > width && coordHeight > height;
    const int storedWidth = rectangle ? width + 1 : std::max(width, coordWidth);
    const int storedHeight = rectangle ? height + 1 : std::max(height, coordHeight);
    std::vector<uint8_t> padded;
    if (pixels && (storedWidth != width || storedHeight != height)) {
        const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
        const size_t storedRowBytes = size_t(storedWidth) * size_t(bytesPerPixel);
        padded.assign(storedRowBytes * size_t(storedHeight), 0);
        const auto* rows = static_cast<const uint8_t*>(pixels);
        for (int y = 0; y < height; ++y)
            std::copy_n(rows + size_t(y) * rowBytes, rowBytes, padded.data() + size_t(y) * storedRowBytes);
        pixels = padded.data();
    }
    const GLenum target = rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
    glBindTexture(target, id);
    // One level only; without alpha the texture reads alpha 1.
    if (!rectangle) {
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
    }
    // Three-byte rows go in as they are: the driver converts them while it
    // copies, where a widened copy would cost another full-size buffer.
    // Unsized formats let the driver keep the rows in their blue-first
    // order (8 bits a channel, as the rows have) instead of reordering every
    // pixel: a third less time for each upload on Mesa.
    if (bytesPerPixel == 1) {
        // Alpha bytes: a quarter of the memory of a white BGRA picture.
        glTexImage2D(target, 0, GL_ALPHA, storedWidth, storedHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
    } else {
        const bool alpha = hasAlpha && bytesPerPixel == 4;
        glTexImage2D(target, 0, alpha ? GL_RGBA : GL_RGB, storedWidth, storedHeight, 0,
                     bytesPerPixel == 4 ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE, pixels);
    }
    Sampler& applied = textures_[id];
    applied = Sampler();
    if (rectangle) {
        applied.rectangle = true;
        applied.scaleS = float(coordWidth);
        applied.scaleT = float(coordHeight);
    }
    // Padding was zero bytes: transparent black, or black in an opaque texture.
    const bool opaque = bytesPerPixel == 3 || (bytesPerPixel == 4 && !hasAlpha);
    const float border[4] = {0, 0, 0, opaque ? 1.0f : 0.0f};
    glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
    const GLint wrap = WrapOf(applied);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The stage's own texture stays bound to its target.
    const bool stageOnTarget = texture0_ && textures_[texture0_].rectangle == rectangle;
    glBindTexture(target, stageOnTarget ? texture0_ : 0);
    return id;
}

GLint OpenGLDevice::WrapOf(const Sampler& sampler)
{
    if (!sampler.rectangle)
        return sampler.address == TextureAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Clamped, the padded picture read its transparent padding past the
    // right and top edges and its own edge pixels past the others, as the
    // extra column and row clamped do. Wrapped, it read the padding on
    // every side, as the border is.
    return sampler.address == TextureAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP_TO_BORDER;
}

void OpenGLDevice::DestroyTexture(TextureHandle texture)
{
    auto it = textures_.find(texture);
    if (it == textures_.end())
        return;
    if (texture == texture0_) {
        Flush();
        texture0_ = 0;
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
    }
    GLuint id = texture;
    glDeleteTextures(1, &id);
    textures_.erase(it);
}

void OpenGLDevice::ApplySampler(Sampler& applied)
{
    // Sampler states belong to the stage in the original and to the texture
    // object in OpenGL: give them to the bound texture whenever they differ.
    const GLenum target = applied.rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
    if (applied.address != stage_.address) {
        applied.address = stage_.address;
        const GLint wrap = WrapOf(applied);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    }
    if (applied.filter != stage_.filter) {
        GLint filter = stage_.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
        applied.filter = stage_.filter;
    }
}

void OpenGLDevice::SetTexture(TextureHandle texture)
{
    if (texture && textures_.find(texture) == textures_.end())
        texture = 0;  // not one of ours (destroyed): draw untextured
    if (texture == texture0_)
        return;
    Flush();
    texture0_ = texture;
    const bool rectangle = texture && textures_[texture].rectangle;
    glBindTexture(rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D, texture);
    Enable(GL_TEXTURE_2D, texture != 0 && !rectangle);
    Enable(GL_TEXTURE_RECTANGLE_ARB, rectangle);
    if (texture)
        ApplySampler(textures_[texture]);
}

void OpenGLDevice::SetTextureAddress(TextureAddress address)
{
    if (address == stage_.address)
        return;
    Flush();
    stage_.address = address;
    if (texture0_)
        ApplySampler(textures_[texture0_]);
}

void OpenGLDevice::SetTextureFilter(TextureFilter filter)
{
    if (filter == stage_.filter)
        return;
    Flush();
    stage_.filter = filter;
    if (texture0_)
        ApplySampler(textures_[texture0_]);
}

void OpenGLDevice::SetTextureCombine(TextureCombine combine)
{
    if (combine == combine_)
        return;
    Flush();
    combine_ = combine;
    switch (combine) {
    case TextureCombine::Modulate:
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        break;
    case TextureCombine::Add:
        // Colour: texture + vertex; alpha: texture x vertex.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        break;
    case TextureCombine::AlphaOnly:
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        break;
    }
}

VertexBufferHandle OpenGLDevice::CreateVertexBuffer(int vertexCount)
{
    if (!ready_ || vertexCount <= 0)
        return 0;
    GLuint id = 0;
    glGenBuffers(1, &id);
    if (!id)
        return 0;
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * GLsizeiptr(sizeof(RenderVertex)), nullptr,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    buffers_[id] = vertexCount;
    return id;
}

void OpenGLDevice::UpdateVertexBuffer(VertexBufferHandle buffer, const RenderVertex* vertices, int count)
{
    auto it = buffers_.find(buffer);
    if (it == buffers_.end() || !vertices || count <= 0)
        return;
    count = std::min(count, it->second);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count) * GLsizeiptr(sizeof(RenderVertex)), vertices);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLDevice::DestroyVertexBuffer(VertexBufferHandle buffer)
{
    auto it = buffers_.find(buffer);
    if (it == buffers_.end())
        return;
    GLuint id = buffer;
    glDeleteBuffers(1, &id);
    buffers_.erase(it);
}

void OpenGLDevice::DrawArrays(unsigned mode, const RenderVertex* base, int first, int count)
{
    ApplyTransforms();
    // With a buffer bound the "pointers" are offsets into it.
    uintptr_t p = reinterpret_cast<uintptr_t>(base);
    auto at = [p](size_t offset) { return reinterpret_cast<const void*>(p + offset); };
    const GLsizei stride = sizeof(RenderVertex);
    glVertexPointer(3, GL_FLOAT, stride, at(offsetof(RenderVertex, x)));
    // The ARGB word is B, G, R, A in memory.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(offsetof(RenderVertex, color)));
    glTexCoordPointer(2, GL_FLOAT, stride, at(offsetof(RenderVertex, u)));
    glDrawArrays(mode, first, count);
}

void OpenGLDevice::Flush()
{
    if (batch_.empty())
        return;
    DrawArrays(GL_TRIANGLES, batch_.data(), 0, int(batch_.size()));
    batch_.clear();
}

void OpenGLDevice::SetBatching(bool on)
{
    Flush();
    batching_ = on;
}

void OpenGLDevice::Draw(Primitive primitive, const RenderVertex* vertices, int primitiveCount)
{
    if (!ready_ || !vertices || primitiveCount <= 0)
        return;
    if (primitive == Primitive::TriangleList) {
        size_t count = size_t(primitiveCount) * 3;
        if (batching_ && count <= kBatchLimit) {
            if (batch_.size() + count > kBatchLimit)
                Flush();
            batch_.insert(batch_.end(), vertices, vertices + count);
            return;
        }
        Flush();
        DrawArrays(GL_TRIANGLES, vertices, 0, int(count));
        return;
    }
    if (batching_ && primitiveCount == 2) {
        // A quad: the strip's two triangles with the strip's winding.
        if (batch_.size() + 6 > kBatchLimit)
            Flush();
        batch_.push_back(vertices[0]);
        batch_.push_back(vertices[1]);
        batch_.push_back(vertices[2]);
        batch_.push_back(vertices[2]);
        batch_.push_back(vertices[1]);
        batch_.push_back(vertices[3]);
        return;
    }
    Flush();
    DrawArrays(GL_TRIANGLE_STRIP, vertices, 0, primitiveCount + 2);
}

void OpenGLDevice::DrawBuffer(Primitive primitive, VertexBufferHandle buffer, int firstVertex,
                              int primitiveCount)
{
    auto it = buffers_.find(buffer);
    if (!ready_ || it == buffers_.end() || primitiveCount <= 0 || firstVertex < 0)
        return;
    int count = primitive == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    count = std::min(count, it->second - firstVertex);
    if (count <= 0)
        return;
    Flush();
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    DrawArrays(primitive == Primitive::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP, nullptr,
               firstVertex, count);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace platform
