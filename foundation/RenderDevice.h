#pragma once
// The engine's only way to the graphics hardware: one global object that
// keeps the 2D screen space (800 x 600, origin bottom-left, y up), three
// matrix stacks, the current colour with its alpha stack, the blend and
// depth states, and the drawing of quads, meshes and text. All of the logic
// and the matrix shadows live here; the graphics device beneath only
// applies states and draws.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Values.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Matrix.h"
#include "platform/graphics/RenderVertex.h"

namespace platform { class Window; }
class TextureBase;
class Mesh;

class RenderDevice {
public:
    enum MatrixMode { kWorldMatrix = 1, kProjectionMatrix = 2, kTextureMatrix = 3 };
    static constexpr uint32_t kClearColor = 0xFF3C3C3C;

    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // --- Life cycle -------------------------------------------------------
    // Creates the OpenGL device for the window (its context is current) and
    // applies the fixed states.
    void Create(platform::Window* window);
    // The same over a given device (tests use the recording device).
    void Create(platform::Window* window, std::unique_ptr<platform::GraphicsDevice> device);
    // Re-applies the fixed states, identity transforms and the full viewport.
    // False when the device was never created.
    bool Reset();
    // Switches the window between window and full screen (unless it is
    // there already) and starts the states afresh. False, with the mode
    // unchanged and the reason logged, when the window cannot be switched.
    bool SetWindowed(bool windowed);
    bool IsWindowed() const { return windowed_; }
    // True means "skip this frame"; this device is never lost.
    bool CheckDevice();
    // Clears to 0xFF3C3C3C and depth 1.0, begins the scene.
    void BeginFrame();
    // The whole screen in an opaque colour (depth 1.0) in one clear: what an
    // opaque full-screen rectangle shows, without a draw.
    void FillScreen(const Color& colour);
    // Ends the scene and presents.
    void EndFrame();
    // Between BeginFrame and EndFrame: a frame is being drawn, and nothing
    // else may clear or present until it is shown.
    bool InFrame() const { return inFrame_; }
    void Release();
    void LogDriverInfo();
    bool IsCreated() const { return created_; }
    platform::GraphicsDevice* Device() const { return device_.get(); }
    // False once the global device has been destroyed at exit; objects
    // destroyed after it must not call it.
    static bool Alive();

    // --- 2D space and matrices --------------------------------------------
    void Begin2D();
    void End2D();
    // A 2D space for a part of the screen (y from the top); the caller ends
    // it with End2D and restores the full viewport itself.
    void SetViewport(int x, int y, int width, int height);
    // The whole screen as the viewport again; the matrices stay.
    void RestoreViewport();
    void SetMatrixMode(int mode);
    int GetMatrixMode() const { return matrixMode_; }
    void PushMatrix();
    void PopMatrix();
    void LoadIdentity();
    void Translate(const Vec3& v);
    void Rotate(const Vec3& axis, float degrees);
    void Scale(float s);
    void ScaleXYZ(float x, float y, float z);
    void SetPerspective(float left, float right, float bottom, float top, float zNear, float zFar);
    // The device's transform of mode 1, 2 or 3 as this object last set it.
    const platform::Matrix& GetTransform(int mode) const;
    // Depth of the stack of mode 1, 2 or 3.
    size_t StackDepth(int mode) const;

    // --- Colour and states ------------------------------------------------
    void SetColor(const Color& c);
    void SetAlpha(int a);
    void ResetColor();
    uint32_t GetColor() const { return color_; }
    void PushAlpha(float f);
    void PopAlpha();
    // 0 normal transparency, 1 multiply, 2 additive; others change nothing.
    void SetBlendMode(int kind);
    void SetAlphaBlend(bool on);
    // Depth test and depth writes together.
    void SetDepthTest(bool on);
    // Clockwise culling when on.
    void SetCullMode(bool on);
    // Stage-0 texture := the current texture when on, none when off.
    void EnableTexture(bool on);

    // --- Drawing ----------------------------------------------------------
    // Every quad but the gradient one takes the current colour and draws
    // nothing when its alpha is 0.
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& r);
    // u at the left and right edge, v at the bottom and top edge.
    void DrawQuad(const Rect& r, float uL, float uR, float vB, float vT);
    // The texture repeated u times across and v times up.
    void DrawRectUV(float x, float y, float width, float height, float u, float v);
    // The middle of the texture, inset by t on every side.
    void DrawRectInset(float x, float y, float width, float height, float t);
    // Turned by a quarter `turn` times (0..3); turns 1 and 3 are height wide.
    void DrawRotatedRect(const Rect& r, int turn);
    void DrawRotatedRectUV(const Rect& r, float uL, float uR, float vB, float vT, int turn);
    void DrawTexturedQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                          float uL, float uR, float vB, float vT);
    void DrawGradientQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                          const Color& c0, const Color& c1, const Color& c2, const Color& c3,
                          float uL, float uR, float vB, float vT);
    // A triangle list from memory, as the vertices stand (text uses it).
    void DrawTriangles(const RenderVertex* vertices, int triangleCount);

    // --- Meshes -----------------------------------------------------------
    void CreateVertexBuffer(platform::VertexBufferHandle& slot, int vertexCount);
    void DestroyVertexBuffer(platform::VertexBufferHandle& slot);
    // The mesh's buffer as a triangle list of vertex count / 3 triangles.
    void DrawMesh(const Mesh& mesh);
    // The mesh's vertices as a strip of its face count, depth-tested.
    void DrawMeshStrip(const Mesh& mesh);

    // --- Textures ---------------------------------------------------------
    // Creates the texture's device texture from its image's pixels (the
    // image's own buffer, else the second scratch image).
    void UploadTexture(TextureBase& texture);
    void ReleaseTexture(TextureBase& texture);
    // Gives the texture a 4 x 4 transparent device texture that the pictures'
    // account does not count: what a picture left out draws.
    void UploadPlaceholder(TextureBase& texture);
    // Binds for textured drawing, uploading the texture on demand.
    void Bind(TextureBase& texture);
    // Binds for drawing in the current colour with the texture's alpha.
    void BindAlpha(TextureBase& texture);
    // Low-level binding by handle (0 unbinds), for code that keeps its own
    // device textures.
    void BindHandle(platform::TextureHandle handle);
    platform::TextureHandle CurrentTexture() const { return currentTexture_; }
    // Uploads a whole resource group by name; set by the resource manager.
    void (*uploadGroup)(const std::string& group) = nullptr;
    // Run by Create once the device is ready (the particle system makes its
    // shared vertex buffer there).
    void (*afterCreate)() = nullptr;

private:
    using Stack = std::vector<platform::Matrix>;
    void ApplyFixedStates();
    void ResetStates();
    void ApplyTransform(int mode);
    platform::Matrix* CurrentTransform();
    Stack* StackOf(int mode);
    void Multiply(const platform::Matrix& m);
    void SetAlphaFromTop();
    void DrawQuadVertices(RenderVertex (&quad)[4]);
    void FillQuad(RenderVertex (&quad)[4], float x0, float y0, float x1, float y1,
                  float uL, float uR, float vB, float vT, uint32_t color);
    void BindCommon(TextureBase& texture);

    std::unique_ptr<platform::GraphicsDevice> device_;
    platform::Window* window_ = nullptr;
    bool windowed_ = true;
    bool created_ = false;
    bool inFrame_ = false;

    Stack worldStack_, projectionStack_, textureStack_;
    Stack* currentStack_ = &worldStack_;
    int matrixMode_ = kWorldMatrix;
    // Shadows of the device's transforms.
    platform::Matrix world_ = platform::Matrix::Identity();
    platform::Matrix view_ = platform::Matrix::Identity();
    platform::Matrix projection_ = platform::Matrix::Identity();
    platform::Matrix texture_ = platform::Matrix::Identity();

    uint32_t color_ = 0xFFFFFFFF;
    std::deque<float> alphaStack_;
    platform::TextureHandle currentTexture_ = 0;

    // --- Fonts and text (BitmapFont.cpp) ----------------------------------
    // Declarations of the font tables, the text buffer and the text drawing
    // go below this line; their definitions live in BitmapFont.cpp.
public:
    // The tables of one font, kept by font name (built by AddFont).
    struct FontTables {
        std::shared_ptr<TextureBase> texture;
        int xOffset = 0;
        int yOffset = 0;
        // Per character code: cell width, atlas edges, bearings and body.
        uint32_t W[256] = {};
        float uL[256] = {}, vB[256] = {}, uR[256] = {}, vT[256] = {};
        int A[256] = {}, B[256] = {}, C[256] = {};
        bool present[256] = {};
        int spaceSize = 0;
        float track = 0.0f;
        int lineHeight = 0;
        unsigned glyphHeight = 0;
        int atlasWidth = 0;
        int atlasHeight = 0;
        // False for the empty entry a lookup makes before the font is loaded.
        bool loaded = false;
    };
    // Left and right x, bottom and top y of one printed glyph.
    struct CharacterSpan {
        float left = 0, right = 0, bottom = 0, top = 0;
    };
    // Room of the text buffer; longer texts are cut to one glyph less.
    static constexpr int kTextBufferGlyphs = 100;

    // Builds the font's tables under its name. A name already loaded keeps
    // its first tables; an empty entry left by an earlier lookup is filled.
    void AddFont(class BitmapFont& font);
    // Makes the font current and binds its atlas (Bind or BindAlpha). Answers
    // the atlas, or null when the font has none uploaded (nothing is bound).
    TextureBase* BindFont(const std::string& name);
    TextureBase* BindFontAlpha(const std::string& name);
    // Lays the text out in the current font as glyph quads in the current
    // colour into the text buffer, pen from 0, bottom edge at y 0.
    void FillStringBuffer(const std::string& text);
    // Prints the text at (x, y) in the current font: align 0 left, 1 right,
    // 2 centred on x; centreVertically centres the glyph cells on y.
    void DrawText(int x, int y, const std::string& text, float scale = 1.0f, int align = 0,
                  bool centreVertically = false);
    // Draws what FillStringBuffer laid out, under the current transform.
    void DrawTextBuffer();
    // Widths in pixels; "#name#" counts as the text of that text variable.
    int GetTextWidth(const std::string& text, const std::string& fontName);
    int GetCurrentFontTextWidth(const std::string& text);
    // spaceSize + track of the font.
    float GetSpaceWidth(const std::string& fontName);
    int GetFontLineHeight(const std::string& fontName);
    void GetCharacterSpans(const std::string& text, const std::string& fontName,
                           std::vector<CharacterSpan>& spans);
    // The tables of a font name (an empty entry when it was never loaded).
    const FontTables& GetFont(const std::string& name) { return LookupFont(name); }
    const FontTables* CurrentFont() const { return currentFont_; }
    // Forgets every font (their atlases stay with whoever else holds them).
    void ReleaseFonts();

    int TextGlyphCount() const { return textGlyphCount_; }
    int TextWidth() const { return textWidth_; }
    const RenderVertex* TextVertices() const { return textBuffer_; }

    // Draws a laid-out formatted text, lines centred on point.x, the first
    // line's bottom one line height below point.y (FormattedText.cpp).
    void DrawFormattedText(const Point& point, const class FormattedText& text);

private:
    FontTables& LookupFont(const std::string& name);
    float MeasureText(const std::string& text, const FontTables& font, int depth);

    std::map<std::string, FontTables> fonts_;
    FontTables* currentFont_ = nullptr;
    int textGlyphCount_ = 0;
    int textWidth_ = 0;
    RenderVertex textBuffer_[kTextBufferGlyphs * 6];
    // Over-long texts already reported, so each is logged once.
    std::vector<std::string> longTextsReported_;
};

extern RenderDevice renderDevice;
