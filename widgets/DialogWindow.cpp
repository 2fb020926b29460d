/*
 * Puts formatted text into frames cut from a texture atlas; the two classes also open and close
 * with a fade and a change of scale. The owner sets the text first, since the frame's size follows
 * from it, then calls Show, Update with the time passed, and Draw. Show and Hide only switch the
 * state, Update turns progress into colour and scale, and Draw applies both to frame and text
 * alike.
 */
#include "widgets/DialogWindow.h"

#include <algorithm>

#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"

namespace {

const char* kFrameId = "#RamkaDialog";
// Both ends of the fade are white, so ColorLerp between them changes the alpha alone.
const Color kClear(255, 255, 255, 0);
const Color kOpaque(255, 255, 255, 255);

void BuildScaleCurve(SplinePath<float>& curve)
{
    curve.addKey(0.0f);
    curve.addKey(1.0f);
    curve.addKey(1.0f);
    curve.CalculateGradient(false);
}

// A missing atlas leaves the frames out; the text is still drawn.
Texture* LoadFrame(const char* owner)
{
    Texture* t = resourceManager.GetTexture(kFrameId);
    if (!t)
        LogError(std::string(owner) + ": текстура " + kFrameId + " не найдена");
    else
        t->linearFilter = true;
    return t;
}

// Texture edges are fractions of the atlas. A u0 greater than u1 mirrors the piece, which is how
// DrawFrameLeft reuses the cuts of DrawFrameRight.
void Piece(int x, int y, int w, int h, float u0, float u1, float v0, float v1)
{
    renderDevice.DrawQuad(Rect(x, y, w, h), u0, u1, v0, v1);
}

// The nine pieces of the small frame (texels of a 256 x 256 atlas).
void SmallFrame(int a, int b, int W, int H)
{
    // Corners keep their texel size while the edges and the middle stretch. The whole frame is W +
    // 54 by H + 46: with W = 200 the columns start at 0, 36 and 227 and end at 254.
    const float c0 = 25 / 256.0f, c1 = 61 / 256.0f, c2 = 128 / 256.0f, c3 = 155 / 256.0f;
    const float r0 = 5 / 256.0f, r1 = 27 / 256.0f, r2 = 46 / 256.0f, r3 = 70 / 256.0f;
    Piece(a, b, 36, 22, c0, c1, r0, r1);
    Piece(W + a + 27, b, 27, 22, c2, c3, r0, r1);
    Piece(a, b + 22 + H, 36, 24, c0, c1, r2, r3);
    Piece(W + a + 27, b + 22 + H, 27, 24, c2, c3, r2, r3);
    Piece(a + 36, b, W - 9, 22, c1, c2, r0, r1);
    Piece(a + 36, b + 22 + H, W - 9, 24, c1, c2, r2, r3);
    Piece(a, b + 22, 36, H, c0, c1, r1, r2);
    Piece(W + a + 27, b + 22, 27, H, c2, c3, r1, r2);
    Piece(a + 36, b + 22, W - 9, H, c1, c2, r1, r2);
}

}  // namespace

DialogWindow::DialogWindow()
{
    BuildScaleCurve(scaleCurve);
    frame = LoadFrame("Окно диалога");
    if (frame)
        frame->clamp = 1;
}

void DialogWindow::SetMinWidth(int w)
{
    // A larger minimum applies at once, a smaller one only with the next SetText.
    minWidth = w;
    width = std::max(width, w);
}

void DialogWindow::SetText(FormattedText* t)
{
    // The size is read here once, so the text must be laid out beforehand. The button room falls
    // back to 0, so SetButtonRoom has to come after this call.
    text = t;
    width = t ? t->width : 0;
    height = std::max(t ? t->height : 0, 32);
    buttonRoom = 0;
    width = std::max(width, minWidth);
}

void DialogWindow::Show()
{
    if (state != Hidden)
        return;
    soundSystem.PlaySample("DialogWindow");
    progress = 0;
    state = Appearing;
}

void DialogWindow::Hide()
{
    // A request during the fade-in is dropped, not remembered.
    if (state != Shown)
        return;
    progress = 0;
    state = Disappearing;
}

void DialogWindow::Reset()
{
    // Size, minimum width and tail side stay as they were. The scale goes to 0 because HintWidget
    // draws its buttons with it.
    progress = 0;
    scale = 0;
    state = Hidden;
    text = nullptr;
}

void DialogWindow::Update(float dt)
{
    if (state == Hidden)
        return;
    // A fade lasts 1 / speed: at speed 4 it ends once dt has added up to 0.25.
    if (state == Appearing || state == Disappearing)
        progress += dt * speed;
    // Clamped, so a long dt cannot read the colour or the curve past its end.
    const float p = std::min(progress, 1.0f);
    if (state == Appearing) {
        colour = ColorLerp(kClear, kOpaque, p);
        scale = scaleCurve.getGlobalFrame(p);
    } else if (state == Disappearing) {
        colour = ColorLerp(kOpaque, kClear, p);
        scale = scaleCurve.getGlobalFrame(1 - p);
    }
    if (progress >= 1) {
        if (state == Appearing) {
            state = Shown;
            progress = 0;
            colour = kOpaque;
            scale = 1;
        } else if (state == Disappearing) {
            state = Hidden;
            progress = 0;
            colour.a = 0;
            scale = 0;
        }
    }
}

void DialogWindow::DrawFrameRight(int a, int b) const
{
    // The tail piece is 80 high from b + 16, so it covers the lowest 32 pixels of the right edge;
    // the rest of that edge starts at b + 96 and is left out when G is 32. The tail's 128 pixels
    // make the frame W + 192 wide, as Bounds has it.
    const int W = width, G = height + buttonRoom;
    Piece(a, b + 16, 64, 48, 0, 0.25f, 0.3125f, 0.5f);
    Piece(a, b + G + 64, 64, 64, 0, 0.25f, 0.75f, 1.0f);
    Piece(W + a + 64, b + 16, 128, 80, 0.5f, 1.0f, 0.3125f, 0.625f);
    Piece(W + a + 64, b + G + 64, 64, 64, 0.5f, 0.75f, 0.75f, 1.0f);
    Piece(a + 64, b + 16, W, 48, 0.25f, 0.5f, 0.3125f, 0.5f);
    Piece(a + 64, b + G + 64, W, 64, 0.25f, 0.5f, 0.75f, 1.0f);
    Piece(a, b + 64, 64, G, 0, 0.25f, 0.5f, 0.75f);
    if (G > 32)
        Piece(W + a + 64, b + 96, 64, G - 32, 0.5f, 0.75f, 0.625f, 0.75f);
    Piece(a + 64, b + 64, W, G, 0.25f, 0.5f, 0.5f, 0.75f);
}

void DialogWindow::DrawFrameLeft(int a, int b) const
{
    // The mirror image of DrawFrameRight: u runs backwards, and the tail column comes first, which
    // puts the text area 64 further right.
    const int W = width, G = height + buttonRoom;
    Piece(a, b + 16, 128, 80, 1.0f, 0.5f, 0.3125f, 0.625f);
    Piece(a + 64, b + G + 64, 64, 64, 0.75f, 0.5f, 0.75f, 1.0f);
    Piece(W + a + 128, b + 16, 64, 48, 0.25f, 0, 0.3125f, 0.5f);
    Piece(W + a + 128, b + G + 64, 64, 64, 0.25f, 0, 0.75f, 1.0f);
    Piece(a + 128, b + 16, W, 48, 0.5f, 0.25f, 0.3125f, 0.5f);
    Piece(a + 128, b + G + 64, W, 64, 0.5f, 0.25f, 0.75f, 1.0f);
    Piece(W + a + 128, b + 64, 64, G, 0.25f, 0, 0.5f, 0.75f);
    if (G > 32)
        Piece(a + 64, b + 96, 64, G - 32, 0.75f, 0.5f, 0.625f, 0.75f);
    Piece(a + 128, b + 64, W, G, 0.5f, 0.25f, 0.5f, 0.75f);
}

Rect DialogWindow::Bounds(const Point& anchor) const
{
    // The frame pieces of Draw at scale 1: 192 pixels of frame and tail
    // beside the text, 58 below the anchor and 54 above the text.
    const int G = height + buttonRoom;
    // For an anchor x of 400 and a width of 200 the frame runs from 385 to 777 with the tail on
    // the left, and from 23 to 415 with it on the right.
    const int left = tailLeft ? anchor.x - 15 : anchor.x - width - 177;
    return Rect(left, anchor.y + verticalOffset - 58, width + 192, G + 112);
}

void DialogWindow::Draw()
{
    if (state == Hidden)
        return;
    const int W = width, H = height, E = buttonRoom;
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    // Scaling happens about this point. Half the height is added here and taken off again in the
    // frame's offset, so at scale 1 the lower edge stays put whatever the height.
    renderDevice.Translate(Vec3(float(x), float(y + (H + E) / 2 + verticalOffset - 40), 0));
    renderDevice.ScaleXYZ(scale, scale, 1);
    renderDevice.SetColor(colour);
    Point textAt;
    if (tailLeft) {
        renderDevice.Translate(Vec3(15, 30, 0));
        if (frame) {
            frame->Bind();
            DrawFrameLeft(-tailInset, -64 - (H + E) / 2);
        }
        // The button room stretches the frame by half its size each way but raises the text by all
        // of it, which leaves the space below the text.
        textAt = Point(W / 2 + tailInset + 70, H / 2 + E);
    } else {
        renderDevice.Translate(Vec3(-15, 30, 0));
        if (frame) {
            frame->Bind();
            DrawFrameRight(tailInset - W - 192, -64 - (H + E) / 2);
        }
        textAt = Point(W / 2 - W + tailInset - 128, H / 2 + E);
    }
    if (text) {
        text->SetColor(colour);
        renderDevice.DrawFormattedText(textAt, *text);
    }
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

FramedTextBox::FramedTextBox()
{
    BuildScaleCurve(scaleCurve);
    frame = LoadFrame("Рамка подсказки");
}

void FramedTextBox::SetPosition(const Point& p)
{
    // Needs the size from SetText. The frame is 54 wider and 46 higher than the text, so these
    // limits keep it within 800 x 600: x 700 with width 100 becomes 646.
    x = p.x;
    y = p.y;
    if (x + width > 746)
        x = p.x - (x + width - 746);
    if (y + height > 554)
        y = p.y - (y + height - 554);
}

void FramedTextBox::SetText(FormattedText* t)
{
    text = t;
    width = t ? t->width : 0;
    height = t ? t->height : 0;
}

void FramedTextBox::Show()
{
    if (state != Hidden)
        return;
    progress = 0;
    state = Appearing;
}

void FramedTextBox::Hide()
{
    if (state != Appearing && state != Shown)
        return;
    state = Disappearing;
    // Colour and scale carry on from where they are: 0.3 of a fade-in becomes 0.7 of a fade-out,
    // and Shown, held at 1, starts from 0.
    progress = 1 - progress;
}

void FramedTextBox::Update(float dt)
{
    if (state == Hidden)
        return;
    progress += dt * speed;
    const float p = std::min(progress, 1.0f);
    if (state == Appearing) {
        colour = ColorLerp(kClear, kOpaque, p);
        scale = scaleCurve.getGlobalFrame(p);
    } else if (state == Disappearing) {
        colour = ColorLerp(kOpaque, kClear, p);
        scale = scaleCurve.getGlobalFrame(1 - p);
    }
    if (progress >= 1) {
        if (state == Appearing) {
            // Fully shown at once: hidden now, the box fades out from opaque
            // (Hide turns the progress round).
            state = Shown;
            progress = 1;
        } else if (state == Disappearing) {
            state = Hidden;
            progress = 0;
        } else {
            // Without this the progress would keep growing while shown, and Hide would make it
            // negative.
            progress = 1;
        }
    }
}

void FramedTextBox::Draw(float heightFactor)
{
    if (state == Hidden)
        return;
    const int W = width, H = height, folded = int(H * heightFactor);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(x), float(y), 0));
    renderDevice.ScaleXYZ(scale, scale, 1);
    renderDevice.SetColor(colour);
    if (frame) {
        frame->Bind();
        SmallFrame(0, 0, W, folded);
    }
    if (text) {
        // Only the frame shrinks with heightFactor; the text keeps its size and moves down by half
        // of what the frame loses.
        text->SetColor(colour);
        renderDevice.DrawFormattedText(Point(W / 2 + 31, H / 2 + folded / 2 + 17), *text);
    }
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

void DrawFrame(const Rect& r, Texture* texture)
{
    static bool lookedUp = false;
    static Texture* atlas = nullptr;
    if (!texture) {
        if (!lookedUp) {
            // Set before the lookup, so a missing atlas is searched for and logged only once.
            lookedUp = true;
            atlas = LoadFrame("Рамка");
        }
        texture = atlas;
    }
    if (!texture)
        return;
    // This setting stays on the texture, a caller's own included. The colour is whatever the
    // caller has set.
    texture->linearFilter = true;
    texture->Bind();
    const float c0 = 25 / 256.0f, c1 = 61 / 256.0f, c2 = 128 / 256.0f, c3 = 155 / 256.0f;
    const float r0 = 5 / 256.0f, r1 = 27 / 256.0f, r2 = 46 / 256.0f, r3 = 70 / 256.0f;
    const int x = r.x, y = r.y, w = r.width, h = r.height;
    // The same cuts as SmallFrame, with w - 36 and h - 36 for its W and H; w = 200 leaves 155 for
    // the middle column.
    Piece(x - 12, y - 3, 36, 22, c0, c1, r0, r1);
    Piece(x + w - 21, y - 3, 27, 22, c2, c3, r0, r1);
    Piece(x - 12, y + h - 17, 36, 24, c0, c1, r2, r3);
    Piece(x + w - 21, y + h - 17, 27, 24, c2, c3, r2, r3);
    Piece(x + 24, y - 3, w - 45, 22, c1, c2, r0, r1);
    Piece(x + 24, y + h - 17, w - 45, 24, c1, c2, r2, r3);
    Piece(x - 12, y + 19, 36, h - 36, c0, c1, r1, r2);
    Piece(x + w - 21, y + 19, 27, h - 36, c2, c3, r1, r2);
    Piece(x + 24, y + 19, w - 45, h - 36, c1, c2, r1, r2);
}
