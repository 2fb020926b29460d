/*
 * Turns drawing calls into work for the graphics device, keeping its own copy of the matrices,
 * colour, alpha stack and current texture. Create has to succeed before anything reaches the
 * screen; while there is no device, the state calls still update these copies and the draws do
 * nothing. Matrix calls act on the mode chosen last with SetMatrixMode, changing the copy first
 * and then passing it down. Quad calls build four vertices in the current colour and draw them at
 * once as a strip. Textures are uploaded when first bound, and their bytes are taken from the
 * shared picture budget and given back on release.
 */
#include "foundation/RenderDevice.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Image.h"
#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/Mesh.h"
#include "foundation/ResourceBudget.h"
#include "foundation/Texture.h"
#include "platform/Files.h"
#include "platform/Window.h"

using platform::BlendFactor;
using platform::CompareFunc;
using platform::Matrix;
using platform::Primitive;
using platform::TransformKind;

namespace {

// With QUARVEL_REPORT_FIRST_FRAME=1 (the start-up benchmark) the moment the
// first frame was presented goes to standard error once, in nanoseconds of
// the steady clock, which the benchmark reads before it starts the game.
void ReportFirstFrame()
{
    // Set before the environment is read, so only the first presented frame ever looks at the
    // variable, whatever it holds.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const char* wanted = std::getenv("QUARVEL_REPORT_FIRST_FRAME");
    if (!wanted || std::strcmp(wanted, "1") != 0)
        return;
    // A steady clock has no fixed relation to the time of day; the number only means something
    // next to another reading of the same clock.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "first frame presented: %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

// QUARVEL_HEARTBEAT=<file>: every presented frame (the load screen's too)
// renews the file's time, so that a watcher (scripts/monkey.sh) can tell a
// hung game from a still picture.
void Heartbeat()
{
    // Read once, at the first call; a later change of the environment is not noticed.
    static const char* const path = std::getenv("QUARVEL_HEARTBEAT");
    if (path && *path)
        platform::TouchFile(path);
}

// Kept outside the object so that it can still be read after renderDevice is destroyed. It is
// false before any constructor runs.
bool deviceAlive = false;

constexpr float kDegreesToRadians = 0.017453292f;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Packs as 0xAARRGGBB: r 255, g 128, b 0, a 255 gives 0xFFFF8000. The drawing code relies on alpha
// being the top byte when it tests color_ >> 24.
uint32_t PackColor(const Color& c)
{
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

void SetVertex(RenderVertex& v, float x, float y, float z, uint32_t color, float u, float tv)
{
    v.x = x;
    v.y = y;
    v.z = z;
    v.color = color;
    v.u = u;
    v.v = tv;
}

}  // namespace

// The alpha stack starts with a 1.0 that PopAlpha never removes, so its back() can be read at any
// time. Only the global object switches deviceAlive; another instance leaves it alone.
RenderDevice::RenderDevice()
{
    worldStack_.reserve(8);
    projectionStack_.reserve(8);
    textureStack_.reserve(8);
    alphaStack_.push_back(1.0f);
    if (this == &renderDevice)
        deviceAlive = true;
}

// The body runs before the members are destroyed, so Alive() is already false while the graphics
// device itself goes away.
RenderDevice::~RenderDevice()
{
    if (this == &renderDevice)
        deviceAlive = false;
}

bool RenderDevice::Alive() { return deviceAlive; }

// --- Life cycle ------------------------------------------------------------

void RenderDevice::Create(platform::Window* window)
{
    Create(window, platform::CreateOpenGLDevice());
}

void RenderDevice::Create(platform::Window* window, std::unique_ptr<platform::GraphicsDevice> device)
{
    window_ = window;
    windowed_ = window ? !window->IsFullScreen() : true;
    device_ = std::move(device);
    // A device that fails to start is dropped at once, so the null checks on device_ elsewhere
    // cover this case too.
    if (!device_ || !device_->Init(window)) {
        LogError("Не удалось создать графическое устройство");
        device_.reset();
        return;
    }
    ApplyFixedStates();
    // The hook finds Device() usable but IsCreated() still false. The viewport is set after it, so
    // whatever viewport the hook used does not stay.
    if (afterCreate)
        afterCreate();
    device_->SetViewport(0, 0, kScreenWidth, kScreenHeight, 0.0f, 1.0f);
    created_ = true;
}

// Depth is tested but not written here, so draws leave the depth buffer as it is until
// SetDepthTest(true) turns on both.
void RenderDevice::ApplyFixedStates()
{
    if (!device_)
        return;
    device_->SetCullMode(platform::CullMode::None);
    device_->SetLighting(false);
    device_->SetDepthTest(true);
    device_->SetDepthWrite(false);
    device_->SetDepthFunc(CompareFunc::LessEqual);
    device_->SetAlphaTest(true, CompareFunc::GreaterEqual, 1);
    device_->SetFog(false, 0xFF012F8D, 0.0f, 1.0f);
}

bool RenderDevice::Reset()
{
    if (!created_)
        return false;
    ResetStates();
    return true;
}

bool RenderDevice::SetWindowed(bool windowed)
{
    // The switch of the display itself; nothing when the window code did it.
    // The mode is recorded only once the window has it: after a refusal the
    // game goes on in the mode it is really in, and may ask again.
    if (window_ && window_->IsCreated() && window_->IsFullScreen() == windowed &&
        !window_->SetFullScreen(!windowed)) {
        LogError(std::string(windowed ? "Не удалось перейти в оконный режим: "
                                      : "Не удалось перейти в полноэкранный режим: ") +
                 window_->SwitchError());
        return false;
    }
    // Also reached when there is no window or it is already in the wanted mode, so the states
    // start afresh even if nothing was switched.
    windowed_ = windowed;
    ResetStates();
    return true;
}

// Textures and vertex buffers are kept; states, transforms and the
// viewport start again.
void RenderDevice::ResetStates()
{
    if (!device_)
        return;
    device_->ModeChanged();
    ApplyFixedStates();
    // The copies and the device are reset together so that they keep agreeing. The matrices saved
    // on the stacks and the current colour stay, so a later PopMatrix still brings back an older
    // matrix.
    world_ = projection_ = texture_ = Matrix::Identity();
    device_->SetTransform(TransformKind::World, world_);
    device_->SetTransform(TransformKind::Projection, projection_);
    device_->SetTransform(TransformKind::Texture0, texture_);
    device_->SetViewport(0, 0, kScreenWidth, kScreenHeight, 0.0f, 1.0f);
}

bool RenderDevice::CheckDevice() { return false; }

// Without a device inFrame_ stays false, so InFrame() never announces a frame that nobody can
// show.
void RenderDevice::BeginFrame()
{
    if (!device_)
        return;
    device_->Clear(kClearColor, 1.0f);
    inFrame_ = true;
}

void RenderDevice::FillScreen(const Color& colour)
{
    if (device_)
        device_->Clear(PackColor(Color(colour.r, colour.g, colour.b, 255)), 1.0f);
}

// The two reports come after Present, because both vouch for a frame that has been handed to the
// screen.
void RenderDevice::EndFrame()
{
    inFrame_ = false;
    if (!device_)
        return;
    device_->Present();
    ReportFirstFrame();
    Heartbeat();
}

// The texture handle belonged to the device that is gone, so it is forgotten too. A ReleaseTexture
// after this still gives the bytes back to the budget but makes no device call.
void RenderDevice::Release()
{
    device_.reset();
    created_ = false;
    inFrame_ = false;
    window_ = nullptr;
    currentTexture_ = 0;
}

// Without a device the three lines are still written, with empty values.
void RenderDevice::LogDriverInfo()
{
    std::string name, description, version;
    if (device_)
        device_->DriverInfo(name, description, version);
    gameLog.WriteRaw("D3D Driver: " + name);
    gameLog.WriteRaw("Description: " + description);
    gameLog.WriteRaw("Version: " + version);
}

// --- 2D space and matrices -------------------------------------------------

void RenderDevice::Begin2D()
{
    // Both matrices are saved so that End2D can restore them; the pushes depend on the mode set
    // just before each one.
    SetMatrixMode(kProjectionMatrix);
    PushMatrix();
    SetMatrixMode(kWorldMatrix);
    PushMatrix();
    projection_ = Matrix::OrthoLH(float(kScreenWidth), float(kScreenHeight), -100.0f, 100.0f);
    ApplyTransform(kProjectionMatrix);
    // The projection is centred on the origin, so this shift moves the origin to the lower left
    // corner. x 0 lands at -400.5, half a pixel outside the left edge at -400; y 0 lands at
    // -299.5, half a pixel inside the bottom edge at -300.
    world_ = Matrix::Translation(-400.5f, -299.5f, 0.0f);
    ApplyTransform(kWorldMatrix);
    // The view is replaced without being saved; End2D does not bring an earlier one back.
    view_ = Matrix::Identity();
    if (device_)
        device_->SetTransform(TransformKind::View, view_);
}

// Undoes the two pushes of Begin2D or SetViewport and leaves the world mode selected, whatever
// mode was set before them.
void RenderDevice::End2D()
{
    SetMatrixMode(kWorldMatrix);
    PopMatrix();
    SetMatrixMode(kProjectionMatrix);
    PopMatrix();
    SetMatrixMode(kWorldMatrix);
}

// Makes the same two pushes as Begin2D, so one End2D matches it. A 200 x 100 part gets a 200 x 100
// projection and a shift of (-100.5, -50.5).
void RenderDevice::SetViewport(int x, int y, int width, int height)
{
    if (device_)
        device_->SetViewport(x, y, width, height, 0.0f, 1.0f);
    SetMatrixMode(kProjectionMatrix);
    PushMatrix();
    SetMatrixMode(kWorldMatrix);
    PushMatrix();
    projection_ = Matrix::OrthoLH(float(width), float(height), -100.0f, 100.0f);
    ApplyTransform(kProjectionMatrix);
    // One pixel apart from Begin2D in y, as the screens expect.
    world_ = Matrix::Translation(-float(width + 1) / 2.0f, -float(height + 1) / 2.0f, 0.0f);
    ApplyTransform(kWorldMatrix);
    view_ = Matrix::Identity();
    if (device_)
        device_->SetTransform(TransformKind::View, view_);
}

void RenderDevice::RestoreViewport()
{
    if (device_)
        device_->SetViewport(0, 0, kScreenWidth, kScreenHeight, 0.0f, 1.0f);
}

// Null for an unknown mode; SetMatrixMode and StackDepth both check for it.
RenderDevice::Stack* RenderDevice::StackOf(int mode)
{
    switch (mode) {
    case kWorldMatrix: return &worldStack_;
    case kProjectionMatrix: return &projectionStack_;
    case kTextureMatrix: return &textureStack_;
    default: return nullptr;
    }
}

size_t RenderDevice::StackDepth(int mode) const
{
    // The cast only lets StackOf be reused from a const method; nothing but the size is read
    // through it.
    Stack* stack = const_cast<RenderDevice*>(this)->StackOf(mode);
    return stack ? stack->size() : 0;
}

// Null for an unknown mode, which makes the matrix calls built on it leave every matrix as it was.
Matrix* RenderDevice::CurrentTransform()
{
    switch (matrixMode_) {
    case kWorldMatrix: return &world_;
    case kProjectionMatrix: return &projection_;
    case kTextureMatrix: return &texture_;
    default: return nullptr;
    }
}

// Answers from the copies, so it works without a device. Unlike CurrentTransform, an unknown mode
// yields the world matrix.
const Matrix& RenderDevice::GetTransform(int mode) const
{
    switch (mode) {
    case kProjectionMatrix: return projection_;
    case kTextureMatrix: return texture_;
    default: return world_;
    }
}

void RenderDevice::ApplyTransform(int mode)
{
    if (!device_)
        return;
    switch (mode) {
    case kWorldMatrix: device_->SetTransform(TransformKind::World, world_); break;
    case kProjectionMatrix: device_->SetTransform(TransformKind::Projection, projection_); break;
    case kTextureMatrix: device_->SetTransform(TransformKind::Texture0, texture_); break;
    default: break;
    }
}

void RenderDevice::SetMatrixMode(int mode)
{
    matrixMode_ = mode;
    // An unknown mode is recorded, but the stack of the last valid mode stays current, so
    // currentStack_ is never null.
    if (Stack* stack = StackOf(mode))
        currentStack_ = stack;
}

void RenderDevice::PushMatrix()
{
    const Matrix* current = CurrentTransform();
    // With an unknown mode a zero matrix takes the place of a real one; PopMatrix then discards it
    // without applying it, so pairs stay balanced.
    currentStack_->push_back(current ? *current : Matrix::Zero());
}

void RenderDevice::PopMatrix()
{
    // A pop without a matching push is ignored and the current matrix stays.
    if (currentStack_->empty())
        return;
    if (Matrix* current = CurrentTransform()) {
        *current = currentStack_->back();
        ApplyTransform(matrixMode_);
    }
    currentStack_->pop_back();
}

void RenderDevice::LoadIdentity()
{
    if (Matrix* current = CurrentTransform()) {
        *current = Matrix::Identity();
        ApplyTransform(matrixMode_);
    }
}

// The new matrix goes on the left. With translations held in a row, vertices pass through m first
// and then through what was there: Translate followed by Rotate turns a shape about its own origin
// and then moves it.
void RenderDevice::Multiply(const Matrix& m)
{
    if (Matrix* current = CurrentTransform()) {
        *current = m * *current;
        ApplyTransform(matrixMode_);
    }
}

// In texture mode this replaces the matrix instead of multiplying: two calls do not add up and an
// earlier scale is lost. To have both, call Translate first and Scale second.
void RenderDevice::Translate(const Vec3& v)
{
    if (matrixMode_ == kTextureMatrix) {
        // A 2D translation of u and v, kept in the third row.
        texture_ = Matrix::Identity();
        texture_.m[2][0] = v.x;
        texture_.m[2][1] = v.y;
        ApplyTransform(kTextureMatrix);
        return;
    }
    Multiply(Matrix::Translation(v.x, v.y, v.z));
}

void RenderDevice::Rotate(const Vec3& axis, float degrees)
{
    Multiply(Matrix::RotationAxis(axis.x, axis.y, axis.z, degrees * kDegreesToRadians));
}

// In texture mode the scale is replaced but the offset is kept: after Translate by 0.25 in u and
// Scale(2), u becomes 2u + 0.25.
void RenderDevice::Scale(float s)
{
    if (matrixMode_ == kTextureMatrix) {
        float tu = texture_.m[2][0], tv = texture_.m[2][1];
        texture_ = Matrix();
        for (int i = 0; i < 4; ++i)
            texture_.m[i][i] = s;
        texture_.m[2][0] = tu;
        texture_.m[2][1] = tv;
        ApplyTransform(kTextureMatrix);
        return;
    }
    Multiply(Matrix::Scaling(s, s, s));
}

// Has no special case for texture mode: there it multiplies onto the matrix, where Scale would
// replace the factor.
void RenderDevice::ScaleXYZ(float x, float y, float z)
{
    Multiply(Matrix::Scaling(x, y, z));
}

// Sets the projection whatever matrix mode is selected, and saves nothing; a caller who needs the
// old one pushes it first.
void RenderDevice::SetPerspective(float left, float right, float bottom, float top, float zNear,
                                  float zFar)
{
    projection_ = Matrix::PerspectiveOffCenterRH(left, right, bottom, top, zNear, zFar);
    ApplyTransform(kProjectionMatrix);
}

// --- Colour and states -----------------------------------------------------

void RenderDevice::SetColor(const Color& c) { color_ = PackColor(c); }

// Also turns the colour white. Only the low eight bits of a survive the shift, so it has to lie
// within 0..255; 256 would give alpha 0.
void RenderDevice::SetAlpha(int a) { color_ = (uint32_t(a) << 24) | 0xFFFFFFu; }

void RenderDevice::ResetColor() { color_ = 0xFFFFFFFF; }

void RenderDevice::SetAlphaFromTop()
{
    // Factors outside 0..1 would wrap the byte; they stay at its ends.
    float scaled = alphaStack_.back() * 255.0f;
    uint32_t a = scaled >= 255.0f ? 255u : scaled > 0.0f ? uint32_t(scaled) : 0u;
    color_ = (color_ & 0x00FFFFFFu) | (a << 24);
}

// Factors multiply down the stack, so nested fades combine: 0.5 pushed twice leaves 0.25 on top,
// which is alpha 63.
void RenderDevice::PushAlpha(float f)
{
    alphaStack_.push_back(alphaStack_.back() * f);
    SetAlphaFromTop();
}

// The bottom entry stays even after surplus pops. The alpha byte is rewritten in any case, so an
// alpha given through SetColor since the push is lost.
void RenderDevice::PopAlpha()
{
    if (alphaStack_.size() > 1)
        alphaStack_.pop_back();
    SetAlphaFromTop();
}

void RenderDevice::SetBlendMode(int kind)
{
    if (!device_)
        return;
    switch (kind) {
    case 0: device_->SetBlendFunc(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha); break;
    // Source times destination plus nothing: white leaves the screen as it is and black turns it
    // black.
    case 1: device_->SetBlendFunc(BlendFactor::DestColor, BlendFactor::Zero); break;
    // Adds the source, weighted by its alpha, to the screen, so black changes nothing.
    case 2: device_->SetBlendFunc(BlendFactor::SrcAlpha, BlendFactor::One); break;
    default: break;
    }
}

void RenderDevice::SetAlphaBlend(bool on)
{
    if (device_)
        device_->SetBlendEnable(on);
}

void RenderDevice::SetDepthTest(bool on)
{
    if (!device_)
        return;
    device_->SetDepthTest(on);
    device_->SetDepthWrite(on);
}

void RenderDevice::SetCullMode(bool on)
{
    if (device_)
        device_->SetCullMode(on ? platform::CullMode::Clockwise : platform::CullMode::None);
}

// Switching off leaves currentTexture_ alone, which is how switching on again finds the same
// texture.
void RenderDevice::EnableTexture(bool on)
{
    if (device_)
        device_->SetTexture(on ? currentTexture_ : 0);
}

// --- Drawing ---------------------------------------------------------------

void RenderDevice::FillQuad(RenderVertex (&quad)[4], float x0, float y0, float x1, float y1,
                            float uL, float uR, float vB, float vT, uint32_t color)
{
    // Strip order: both corners at y0, then both at y1, left before right. The triangles 0-1-2 and
    // 1-2-3 then cover the rectangle; another order would leave a gap or an overlap.
    SetVertex(quad[0], x0, y0, 0.0f, color, uL, vB);
    SetVertex(quad[1], x1, y0, 0.0f, color, uR, vB);
    SetVertex(quad[2], x0, y1, 0.0f, color, uL, vT);
    SetVertex(quad[3], x1, y1, 0.0f, color, uR, vT);
}

void RenderDevice::DrawQuadVertices(RenderVertex (&quad)[4])
{
    // The last argument counts triangles, not vertices: a strip of four vertices holds two.
    if (device_)
        device_->Draw(Primitive::TriangleStrip, quad, 2);
}

void RenderDevice::DrawRect(int x, int y, int width, int height)
{
    if ((color_ >> 24) == 0)
        return;
    RenderVertex quad[4];
    // Summed in float: a rectangle read from a damaged file may reach past int.
    FillQuad(quad, float(x), float(y), float(x) + float(width), float(y) + float(height), 0, 1, 0, 1, color_);
    DrawQuadVertices(quad);
}

void RenderDevice::DrawRect(const Rect& r) { DrawRect(r.x, r.y, r.width, r.height); }

void RenderDevice::DrawQuad(const Rect& r, float uL, float uR, float vB, float vT)
{
    if ((color_ >> 24) == 0)
        return;
    RenderVertex quad[4];
    FillQuad(quad, float(r.x), float(r.y), float(r.x) + float(r.width), float(r.y) + float(r.height), uL, uR,
             vB, vT, color_);
    DrawQuadVertices(quad);
}

void RenderDevice::DrawRectUV(float x, float y, float width, float height, float u, float v)
{
    if ((color_ >> 24) == 0)
        return;
    RenderVertex quad[4];
    // Values above 1 repeat the picture only if the texture was bound with wrapping; under
    // clamping its edge is stretched instead.
    FillQuad(quad, x, y, x + width, y + height, 0, u, 0, v, color_);
    DrawQuadVertices(quad);
}

void RenderDevice::DrawRectInset(float x, float y, float width, float height, float t)
{
    if ((color_ >> 24) == 0)
        return;
    RenderVertex quad[4];
    // With t 0.1 the quad shows the texture from 0.1 to 0.9 both ways, at the full size of the
    // rectangle.
    FillQuad(quad, x, y, x + width, y + height, t, 1.0f - t, t, 1.0f - t, color_);
    DrawQuadVertices(quad);
}

void RenderDevice::DrawRotatedRect(const Rect& r, int turn)
{
    DrawRotatedRectUV(r, 0, 1, 0, 1, turn);
}

void RenderDevice::DrawRotatedRectUV(const Rect& r, float uL, float uR, float vB, float vT, int turn)
{
    // An unturned quad goes through DrawQuad, which makes its own alpha check. A turn outside 0..3
    // draws nothing.
    if (turn == 0) {
        DrawQuad(r, uL, uR, vB, vT);
        return;
    }
    if (turn < 1 || turn > 3 || (color_ >> 24) == 0)
        return;
    // Turns 1 and 3 swap the sides: the quad is height wide and width high.
    float x0 = float(r.x), y0 = float(r.y);
    // A 100 x 20 rectangle at (0, 0) ends at (20, 100) for turns 1 and 3 and at (100, 20) for turn
    // 2.
    float x1 = float(r.x + (turn == 2 ? r.width : r.height));
    float y1 = float(r.y + (turn == 2 ? r.height : r.width));
    // Texture corner of each screen corner, in the order (x0,y0), (x1,y0), (x0,y1), (x1,y1).
    struct UV { float u, v; };
    UV uv[4];
    switch (turn) {
    // With y up, turn 1 puts the picture's top edge (vT) on the right side, a quarter clockwise;
    // turn 2 stands it on its head; turn 3 puts the top edge on the left.
    case 1: uv[0] = {uR, vB}; uv[1] = {uR, vT}; uv[2] = {uL, vB}; uv[3] = {uL, vT}; break;
    case 2: uv[0] = {uR, vT}; uv[1] = {uL, vT}; uv[2] = {uR, vB}; uv[3] = {uL, vB}; break;
    default: uv[0] = {uL, vT}; uv[1] = {uL, vB}; uv[2] = {uR, vT}; uv[3] = {uR, vB}; break;
    }
    RenderVertex quad[4];
    SetVertex(quad[0], x0, y0, 0.0f, color_, uv[0].u, uv[0].v);
    SetVertex(quad[1], x1, y0, 0.0f, color_, uv[1].u, uv[1].v);
    SetVertex(quad[2], x0, y1, 0.0f, color_, uv[2].u, uv[2].v);
    SetVertex(quad[3], x1, y1, 0.0f, color_, uv[3].u, uv[3].v);
    DrawQuadVertices(quad);
}

// The points come in strip order, not around the outline: p0 and p1 on the vB edge, then p2
// opposite p0 and p3 opposite p1. Passed in ring order the quad would fold over itself.
void RenderDevice::DrawTexturedQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                                    float uL, float uR, float vB, float vT)
{
    if ((color_ >> 24) == 0)
        return;
    RenderVertex quad[4];
    SetVertex(quad[0], p0.x, p0.y, p0.z, color_, uL, vB);
    SetVertex(quad[1], p1.x, p1.y, p1.z, color_, uR, vB);
    SetVertex(quad[2], p2.x, p2.y, p2.z, color_, uL, vT);
    SetVertex(quad[3], p3.x, p3.y, p3.z, color_, uR, vT);
    DrawQuadVertices(quad);
}

// Takes its colours as given, so neither SetColor nor PushAlpha affects it. It is skipped only
// when all four corners are transparent, since a single visible corner still fades across the
// quad.
void RenderDevice::DrawGradientQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                                    const Color& c0, const Color& c1, const Color& c2,
                                    const Color& c3, float uL, float uR, float vB, float vT)
{
    if (c0.a == 0 && c1.a == 0 && c2.a == 0 && c3.a == 0)
        return;
    RenderVertex quad[4];
    SetVertex(quad[0], p0.x, p0.y, p0.z, PackColor(c0), uL, vB);
    SetVertex(quad[1], p1.x, p1.y, p1.z, PackColor(c1), uR, vB);
    SetVertex(quad[2], p2.x, p2.y, p2.z, PackColor(c2), uL, vT);
    SetVertex(quad[3], p3.x, p3.y, p3.z, PackColor(c3), uR, vT);
    DrawQuadVertices(quad);
}

void RenderDevice::DrawTriangles(const RenderVertex* vertices, int triangleCount)
{
    if (device_ && vertices && triangleCount > 0)
        device_->Draw(Primitive::TriangleList, vertices, triangleCount);
}

// --- Meshes ----------------------------------------------------------------

void RenderDevice::CreateVertexBuffer(platform::VertexBufferHandle& slot, int vertexCount)
{
    // The old buffer goes first, so calling this on a used slot does not leak it. With no device
    // or a count of zero the slot ends up 0.
    DestroyVertexBuffer(slot);
    if (device_ && vertexCount > 0)
        slot = device_->CreateVertexBuffer(vertexCount);
}

void RenderDevice::DestroyVertexBuffer(platform::VertexBufferHandle& slot)
{
    if (device_ && slot)
        device_->DestroyVertexBuffer(slot);
    // Cleared even without a device, so a second call finds nothing to destroy.
    slot = 0;
}

// Copies the render vertices into the mesh's existing buffer on the global device. The smaller of
// vertexCount and the array's size is used, so the copy cannot read past the array.
void Mesh::UploadVertices()
{
    if (!vertexBuffer || !renderDevice.Device())
        return;
    int count = vertexCount;
    if (count > int(renderVertices.size()))
        count = int(renderVertices.size());
    renderDevice.Device()->UpdateVertexBuffer(vertexBuffer, renderVertices.data(), count);
}

void RenderDevice::DrawMesh(const Mesh& mesh)
{
    // The division drops vertices that do not fill a triangle: 8 vertices draw 2 triangles.
    if (device_ && mesh.vertexBuffer && mesh.vertexCount >= 3)
        device_->DrawBuffer(Primitive::TriangleList, mesh.vertexBuffer, 0, mesh.vertexCount / 3);
}

// Draws straight from the vertices in memory, not from the mesh's buffer. The depth test it
// switches on stays on afterwards.
void RenderDevice::DrawMeshStrip(const Mesh& mesh)
{
    if (!device_)
        return;
    device_->SetDepthTest(true);
    device_->SetDepthFunc(CompareFunc::LessEqual);
    // A strip of n triangles needs n + 2 vertices; never read past the array.
    int count = mesh.faceCount;
    // Converted to int before the subtraction so that an empty array gives -2 and draws nothing,
    // instead of wrapping to a huge count. With 5 vertices and a face count of 10, 3 triangles are
    // drawn.
    int available = int(mesh.renderVertices.size()) - 2;
    if (count > available)
        count = available;
    if (count > 0)
        device_->Draw(Primitive::TriangleStrip, mesh.renderVertices.data(), count);
}

// --- Textures --------------------------------------------------------------

void RenderDevice::BindHandle(platform::TextureHandle handle)
{
    // Remembered even without a device, and used by EnableTexture to bind it again.
    currentTexture_ = handle;
    if (device_)
        device_->SetTexture(handle);
}

void RenderDevice::UploadTexture(TextureBase& texture)
{
    // Releasing first gives the old bytes back before the new size is checked, so uploading a
    // texture again does not count it twice.
    ReleaseTexture(texture);
    if (!device_)
        return;
    Image& image = texture.image;
    // A pixel size of 0 is taken as 4 bytes. An image without its own pixels must also fit the
    // scratch image it will be read from.
    const uint32_t bpp = image.bytesPerPixel ? image.bytesPerPixel : 4;
    if (image.width <= 0 || image.height <= 0 || (bpp != 3 && bpp != 4) ||
        (!image.pixels && !FitsScratchImage(image.width, image.height, bpp))) {
        LogError("Текстура " + texture.name + " не загружена: " + std::to_string(image.width) + "x" +
                 std::to_string(image.height) + ", " + std::to_string(bpp) + " байт на точку");
        return;
    }
    const uint64_t bytes = PictureBytes(image.width, image.height, texture.alphaOnly);
    if (!PictureFits(texture.name, image.width, image.height, bytes)) {
        UploadPlaceholder(texture);
        return;
    }
    // Has to come before image.Data(), because an image without its own buffer is read from
    // scratch memory.
    if (!image.pixels)
        AllocateScratchImages();
    const uint8_t* pixels = image.Data();
    if (!pixels)
        return;
    int32_t coordWidth = 0, coordHeight = 0;
    texture.CoordinateSize(coordWidth, coordHeight);
    // Keeps only the fourth byte of each pixel: for two pixels these are bytes 3 and 7. An image
    // of 3 bytes per pixel has no alpha to pick and takes the other branch.
    if (texture.alphaOnly && bpp == 4) {
        const size_t count = size_t(image.width) * size_t(image.height);
        std::vector<uint8_t> alpha(count);
        for (size_t i = 0; i < count; ++i)
            alpha[i] = pixels[i * 4 + 3];
        texture.deviceTexture =
            device_->CreateTexture(image.width, image.height, true, alpha.data(), 1, coordWidth, coordHeight);
    } else {
        texture.deviceTexture = device_->CreateTexture(image.width, image.height, bpp == 4 && image.hasAlpha,
                                                       pixels, int(bpp), coordWidth, coordHeight);
    }
    // Only a texture the driver made takes its bytes; one that cannot take
    // them is left out as any picture past the account.
    if (!texture.deviceTexture)
        return;
    // When the budget refuses, deviceBytes is still 0, so the release inside UploadPlaceholder
    // destroys the new texture without giving back bytes that were never taken.
    if (resourceBudget.pictures.Take(bytes))
        texture.deviceBytes = bytes;
    else
        UploadPlaceholder(texture);
}

void RenderDevice::UploadPlaceholder(TextureBase& texture)
{
    ReleaseTexture(texture);
    if (!device_)
        return;
    // Fully transparent, so a picture left out shows nothing (never a white
    // quad), and a device texture, so binding it does not try again each frame.
    static const uint8_t kClear[4 * 4 * 4] = {};
    texture.deviceTexture = device_->CreateTexture(4, 4, true, kClear, 4, 4, 4);
}

void RenderDevice::ReleaseTexture(TextureBase& texture)
{
    // The amount is zeroed right after it is returned, so releasing the same texture twice gives
    // its bytes back once.
    resourceBudget.pictures.Give(texture.deviceBytes);
    texture.deviceBytes = 0;
    if (texture.deviceTexture && device_)
        device_->DestroyTexture(texture.deviceTexture);
    // Compared before the handle is cleared below; otherwise EnableTexture(true) could bind a
    // texture that has been destroyed.
    if (currentTexture_ == texture.deviceTexture)
        currentTexture_ = 0;
    texture.deviceTexture = 0;
}

void RenderDevice::BindCommon(TextureBase& texture)
{
    texture.bound = true;
    if (!texture.deviceTexture) {
        if (!texture.group.empty()) {
            // Its whole group comes in with it; never the texture alone, whose
            // pixels are not in memory.
            if (uploadGroup)
                uploadGroup(texture.group);
        } else {
            texture.Upload(true);
        }
    }
    // If the upload produced nothing the handle is 0, which unbinds; the next bind then tries the
    // upload again.
    BindHandle(texture.deviceTexture);
}

// Address, filter and combine are set on every bind, since the texture bound before may have left
// different ones.
void RenderDevice::Bind(TextureBase& texture)
{
    BindCommon(texture);
    if (!device_)
        return;
    device_->SetTextureAddress(texture.clamp == 1 ? platform::TextureAddress::Clamp
                                                  : platform::TextureAddress::Wrap);
    device_->SetTextureFilter(texture.linearFilter ? platform::TextureFilter::Linear
                                                   : platform::TextureFilter::Point);
    device_->SetTextureCombine(texture.modulate ? platform::TextureCombine::Modulate
                                                : platform::TextureCombine::Add);
}

// Differs from Bind in always combining by alpha only, whatever texture.modulate says, and in
// leaving the address mode as it was.
void RenderDevice::BindAlpha(TextureBase& texture)
{
    BindCommon(texture);
    if (!device_)
        return;
    device_->SetTextureFilter(texture.linearFilter ? platform::TextureFilter::Linear
                                                   : platform::TextureFilter::Point);
    device_->SetTextureCombine(platform::TextureCombine::AlphaOnly);
}
