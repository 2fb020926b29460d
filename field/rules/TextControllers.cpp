/*
 * Draws the short-lived overlays of the field: a pulsing hint over a possible chain, two banners,
 * a spinning word for long chains and an info box beside the mouse. The GameField starters at the
 * end create three of them; from then on progress drives scale and opacity in the draw methods
 * until the controller finishes. The hint and the info box also hold a flag on the field while
 * they run. Save and Load must keep the same field order, and looks such as texts and curves are
 * rebuilt, not stored.
 */
#include "field/rules/TextControllers.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "field/rules/ControllerRecords.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

const float kPi = 3.14159f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A text the data lacks is named in the log once; the caller shows nothing.
void ReportMissingText(const std::string& id)
{
    static std::set<std::string> reported;
    if (reported.insert(id).second)
        gameLog.Write("Поле: нет текста \"" + id + "\"", "Red");
}

}  // namespace

// ---------------------------------------------------------------------------
// ShowMaybeMove

ShowMaybeMove::ShowMaybeMove(const Chain& hint_, GameField* field_)
    : FieldController("ShowMaybeMove", 1.0f, field_), hint(hint_)
{
    field->moveHintShowing = true;
}

// The flag is shared by all hints, so it drops only when no other one runs; otherwise deleting an
// old hint would switch it off under its successor.
ShowMaybeMove::~ShowMaybeMove()
{
    if (!OthersOfKindRun())
        field->moveHintShowing = false;
}

// Visibility climbs over the first fade, holds at 1 and falls over the last fade. With duration 4
// and fade 0.5, progress 3.75 gives 1 - 0.25 / 0.5 = 0.5. Progress takes dt directly here, without
// speed, so duration and fade are in the units of dt.
void ShowMaybeMove::Update(float dt)
{
    progress += dt;
    if (progress < fade)
        visibility = Clamp01(progress / fade);
    else if (progress < duration - fade)
        visibility = 1;
    else
        visibility = Clamp01(Lerp(1.0f, 0.0f, (progress - (duration - fade)) / fade));
}

// More than a query: the call that returns true also stills the wobble of the hinted squares and
// drops the field's flag. The hint must hold at least one cell, because front() is read before
// anything else.
bool ShowMaybeMove::IsFinished()
{
    bool broken = false;
    const Square* first = field->At(hint.front().column, hint.front().row);
    for (const FieldCell& c : hint)
        if (!field->IsChoosable(c.column, c.row, false, false) ||
            field->At(c.column, c.row)->chipKind != first->chipKind)
            broken = true;
    // The hint ends early once the field's chain has two squares, the level is complete, or a
    // hinted square can't be chosen or differs in chip kind from the first.
    if (progress < duration && field->chain.size() < 2 && !field->levelComplete && !broken)
        return false;
    for (const FieldCell& c : hint) {
        Square* s = field->At(c.column, c.row);
        s->wobbleX = s->wobbleY = 0;
    }
    field->moveHintShowing = false;
    return true;
}

void ShowMaybeMove::DrawOver()
{
    Texture* chips = field->chipsTexture;
    if (!chips || hint.empty())
        return;
    int fc = 0, fr = 0, nc = 0, nr = 0;
    field->GetVisibleSquares(fc, fr, nc, nr);
    renderDevice.SetBlendMode(2);
    for (size_t i = 0; i < hint.size(); ++i) {
        const FieldCell& c = hint[i];
        // The visible range is compared with column + 1 and row + 1: with fc = 1 and nc = 10,
        // columns 0 to 9 are drawn.
        if (c.column + 1 < fc || c.column + 1 >= fc + nc || c.row + 1 < fr || c.row + 1 >= fr + nr)
            continue;
        const Square* s = field->At(c.column, c.row);
        if (s->fixed || s->chipKind < 0)
            continue;
        // A fully opaque chip peaks at 85 in a hint of one or two squares and at 127 in a longer
        // one.
        const int a = s->alpha / (hint.size() < 3 ? 3 : 2);
        // Before visibility is applied the factor swings between 0.5 and 1. Each square lags the
        // one before it by 0.25 radian, so the pulse travels along the chain.
        const float pulse = (std::fabs(std::sin(5 * field->clock - 0.25f * float(i))) + 1) / 2 * visibility;
        const uint8_t alpha = uint8_t(field->FieldAlpha(LerpInt(0, a, pulse)));
        renderDevice.SetColor(Color(255, 255, 255, alpha));
        const Rect quad(s->pixelX + s->fallOffsetX, s->pixelY + s->fallOffsetY, 44, 44);
        chips->Bind();
        renderDevice.DrawQuad(quad, s->chipLeft, s->chipRight, s->chipBottom, s->chipTop);
        if (s->ice > 0 && field->iceTexture)
            field->DrawIceCover(quad.x, quad.y);
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
    field->DrawChainArrows(visibility / 2, 5.0f, hint);
}

// ---------------------------------------------------------------------------
// Banners

BannerText::BannerText(const char* name, const std::string& textId, const Color& glow_, GameField* field_)
    : FieldController(name, 0.3f, field_), glow(glow_)
{
    text = getGlobalString(textId);
    // A banner without text still runs its full time; DrawTop just returns early.
    if (text.empty())
        ReportMissingText(textId);
    MakeCurve(curve, {0, 1.0f, 1.1f, 1.2f, 1.3f, 2.0f});
    soundSystem.PlaySample("TimeUp");
}

ShowTimeUp::ShowTimeUp(GameField* field_) : BannerText("ShowTimeUp", "TimeUp", Color(255, 128, 64, 255), field_) {}

ShowNoMovesReshuffle::ShowNoMovesReshuffle(GameField* field_)
    : BannerText("ShowNoMovesReshuffle", "NoMovesReshuffle", Color(64, 255, 64, 255), field_)
{
}

// Progress is split into three stages: up to 0.1 the text grows to 0.95 and fades in, up to 0.9 it
// holds and sways, and in the last tenth it bursts and fades out. Scale is continuous across the
// borders, at 0.95 and 1.05. Three passes follow: the text, its coloured glow and a dark shadow.
void BannerText::DrawTop()
{
    if (text.empty())
        return;
    const float p = Clamp01(progress);
    float sx = 0, sy = 0, a = 0, g = 0;
    if (p < 0.1f) {
        const float u = Clamp01(10 * p);
        sx = sy = 0.95f * u;
        a = u;
        g = 0.5f * u;
    } else if (p < 0.9f) {
        const float u = Clamp01((p - 0.1f) * 1.25f);
        // The sway and the glow each go through two full waves during the hold.
        sx = sy = Lerp(0.95f, 1.05f, u) + 0.05f * std::sin(4 * kPi * u);
        a = 1;
        g = 0.5f - 0.5f * std::cos(4 * kPi * u);
    } else {
        const float u = Clamp01((p - 0.9f) * 10);
        const float b = Lerp(1.05f, 2.0f, u), c = 1 - std::cos(u * 1.570795f);
        // At u = 1, b is 2 and c is about 1, so the width ends near 6 and the height near 0: the
        // text stretches sideways while it flattens.
        sx = b + 4 * c;
        sy = b - 2 * c;
        a = Lerp(1.0f, 0.0f, u);
        g = Lerp(0.5f, 1.0f, u);
    }
    const std::string font = "AntiquaBold14";
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(400, 40, 0));
    renderDevice.ScaleXYZ(sx, sy, 1);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(LerpInt(0, 255, a))));
    renderDevice.BindFont(font);
    renderDevice.DrawText(0, 0, text, 1.0f, 2, true);
    renderDevice.BindFontAlpha(font);
    renderDevice.SetColor(Color(glow.r, glow.g, glow.b, uint8_t(LerpInt(0, 128, g))));
    // Multiplies the scale already on the matrix, so at g = 1 the glow is 1.5% wider and 4% taller
    // than the text.
    renderDevice.ScaleXYZ(1 + 0.015f * g, 1 + 0.04f * g, 1);
    renderDevice.SetBlendMode(2);
    renderDevice.DrawText(0, 0, text, 1.0f, 2, true);
    renderDevice.SetBlendMode(0);
    renderDevice.PopMatrix();
    // The shadow's offset grows with the glow, from 4 pixels at g = 0 to 20 at g = 1. It gets a
    // matrix of its own, since the glow's extra scale must not carry over.
    const float d = Clamp01(g) * 16 + 4;
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(400 + d, 40 - d, 0));
    renderDevice.ScaleXYZ(sx, sy, 1);
    renderDevice.Scale(1 + 0.3f * g);
    renderDevice.SetColor(Color(0, 0, 0, uint8_t(LerpInt(0, 100, g))));
    renderDevice.DrawText(0, 0, text, 1.0f, 2, true);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

// ---------------------------------------------------------------------------
// ShowLongChainText

ShowLongChainText::ShowLongChainText(GameField* field_, float x_, float y_, int variant_, float startProgress)
    : FieldController("ShowLongChainText", 0.6f, field_), x(x_), y(y_), variant(variant_)
{
    // A negative start acts as a delay: DrawTop shows nothing until progress reaches 0.
    progress = startProgress;
    BuildLook();
}

// Reads variant to choose the row, so variant must be set before the call, both in the constructor
// and in Load.
void ShowLongChainText::BuildLook()
{
    texture = resourceManager.GetTexture("#Superb");
    const float r = float(platform::Random15());
    // Taking 0.001 off keeps the highest draw, 32767, at 3.999, so the random part is 0 to 3.
    // Variant 1 gets rows 5 to 8, any other value rows 1 to 4.
    row = (variant == 1 ? 5 : 1) + int(r / 32767.0f * (4 - 0.001f));
    MakeCurve(scaleCurve, {0, 1, 1, 1, 0});
    MakeCurve(rotationCurve, {360, 0, 0, 0, 0});
    MakeCurve(fadeCurve, {0, 1, 1, 1, 0});
}

void ShowLongChainText::DrawTop()
{
    if (progress < 0 || !texture)
        return;
    texture->Bind();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x, y, 0));
    renderDevice.Rotate(Vec3(0, 0, 1), rotationCurve.getGlobalFrame(progress));
    renderDevice.Scale(scaleCurve.getGlobalFrame(progress));
    // Clamped before the cast, because a curve value outside 0 to 1 would wrap around in uint8_t.
    const int a = std::min(255, std::max(0, int(255 * fadeCurve.getGlobalFrame(progress))));
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(a)));
    // The picture holds eight strips, counted from 1 at the top: row 1 spans 0.875 to 1, row 8
    // spans 0 to 0.125.
    const float v0 = 1 - float(row) / 8;
    renderDevice.DrawQuad(Rect(-128, -32, 256, 64), 0, 1, v0, v0 + 1.0f / 8);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

// ---------------------------------------------------------------------------
// ShowToolInfoText

ShowToolInfoText::ShowToolInfoText(GameField* field_, const std::string& textId_)
    : FieldController("ShowToolInfoText", 0.28f, field_), textId(textId_)
{
    field->infoTextShowing = true;
    text = GetGlobalFormattedText(textId);
    if (!text)
        ReportMissingText(textId);
    MakeCurve(popCurve, {0, 1.0f, 1.1f, 1.2f, 1.3f, 2.0f});
    MakeCurve(growCurve, {0, 1, 1});
}

ShowToolInfoText::~ShowToolInfoText()
{
    if (!OthersOfKindRun())
        field->infoTextShowing = false;
}

void ShowToolInfoText::Update(float dt)
{
    progress += dt * speed;
    // Once no bonus is selected, progress jumps to 0.88, where DrawTop starts the fade-out, so the
    // box fades instead of vanishing. A box already past that point is left alone.
    if (field->selectedBonus < 0 && progress < 0.88f)
        progress = 0.88f;
}

bool ShowToolInfoText::IsFinished()
{
    if (progress < 1)
        return false;
    field->infoTextShowing = false;
    return true;
}

void ShowToolInfoText::DrawTop()
{
    if (!text)
        return;
    const Point mouse = input.getMousePos();  // y up
    const float mx = float(mouse.x), up = float(mouse.y);
    const float w = float(text->width), h = float(text->height);
    float x = mx + 40;
    // The box flips to the left of the mouse when it would cross the right edge: with mx = 600 and
    // w = 200 the sum is 848, so x becomes 352. The height is handled the same way against 600.
    if (mx + w + 48 > 800)
        x = mx - w - 48;
    float y = up + 20;
    if (up + h + 32 > 600)
        y = up - h - 40;
    // Opaque up to 0.88, then linear to 0 at 1: progress 0.94 gives one half.
    const float alpha = progress < 0.88f ? 1.0f : Clamp01(1 - (progress - 0.88f) / 0.12f);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x + w / 2, y + h / 2, 0));
    const float p = Clamp01(progress);
    // The cap cuts off popCurve's keys above 1, and the floor at 0 keeps a negative curve value
    // from mirroring the box.
    renderDevice.Scale(std::max(0.0f, std::min(popCurve.getGlobalFrame(p), 1.0f) * growCurve.getGlobalFrame(p)));
    const uint8_t a = uint8_t(255 * alpha);
    renderDevice.SetColor(Color(255, 255, 255, a));
    // The origin is the middle of the text. With these arguments the frame reaches 40 pixels past
    // the text on the left, 30 on the right, 18 below and 28 above.
    DrawFrame(-40 - w / 2, -18 - h / 2, w + 16, h);
    text->SetColor(Color(255, 255, 255, a));
    renderDevice.DrawFormattedText(Point(0, int(h / 2)), *text);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

// Builds the frame from nine pieces: the corners keep their size, the edges stretch along one axis
// and the middle along both. The whole is c + 54 wide and d + 46 high, from the lower left corner
// (x0, y0). The stretched pieces are c - 9 wide, so c has to be more than 9.
void ShowToolInfoText::DrawFrame(float x0, float y0, float c, float d)
{
    Texture* frame = resourceManager.GetTexture("#RamkaDialog");
    if (!frame)
        return;
    frame->Bind();
    struct Piece {
        float x, y, w, h, l, r, b, t;
    };
    const float L0 = 0.09765625f, L1 = 0.23828125f, R0 = 0.5f, R1 = 0.60546875f;
    const float B0 = 0.01953125f, B1 = 0.10546875f, T0 = 0.1796875f, T1 = 0.2734375f;
    const Piece pieces[9] = {
        {x0, y0, 36, 22, L0, L1, B0, B1},
        {x0 + c + 27, y0, 27, 22, R0, R1, B0, B1},
        {x0, y0 + 22 + d, 36, 24, L0, L1, T0, T1},
        {x0 + c + 27, y0 + 22 + d, 27, 24, R0, R1, T0, T1},
        {x0 + 36, y0, c - 9, 22, L1, R0, B0, B1},
        {x0 + 36, y0 + 22 + d, c - 9, 24, L1, R0, T0, T1},
        {x0, y0 + 22, 36, d, L0, L1, B1, T0},
        {x0 + c + 27, y0 + 22, 27, d, R0, R1, B1, T0},
        {x0 + 36, y0 + 22, c - 9, d, L1, R0, B1, T0},
    };
    for (const Piece& p : pieces)
        renderDevice.DrawQuad(Rect(int(p.x), int(p.y), int(p.w), int(p.h)), p.l, p.r, p.b, p.t);
}

// ---------------------------------------------------------------------------
// The field's starters

void GameField::StartTimeUpText() { StartController<ShowTimeUp>(this); }

void GameField::StartLongChainText(float x, float y, int variant)
{
    StartController<ShowLongChainText>(this, x, y, variant, -0.3f);
}

void GameField::StartToolInfoText(const std::string& textId) { StartController<ShowToolInfoText>(this, textId); }

// ---------------------------------------------------------------------------
// Saved records

using namespace records;

// Leaves the hint empty and the field's flag untouched; Load must succeed before IsFinished may
// run, since that reads the first hint cell.
ShowMaybeMove::ShowMaybeMove(GameField* field_) : FieldController("ShowMaybeMove", 1.0f, field_) {}

void ShowMaybeMove::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.F32(duration);
    out.F32(fade);
    out.F32(visibility);
    WritePairs(out, hint);
}

bool ShowMaybeMove::Load(BinaryReader& in)
{
    // The hint is a chain of the level's squares; the fades divide by fade.
    if (!ReadPace(in, progress, speed) || !ReadReals(in, {&duration, &fade, &visibility}) || duration <= 0 ||
        fade <= 0 || visibility < 0 || visibility > 1 || !ReadPairs(in, *field, hint, 1))
        return false;
    // Raised only after the whole record has passed its checks, as the restoring constructor
    // doesn't do it.
    field->moveHintShowing = true;
    return true;
}

void BannerText::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.I32(drawLayer);
}

// Text, glow and curve come from the banner's constructor, so the record carries just the pace and
// the layer.
bool BannerText::Load(BinaryReader& in) { return ReadPace(in, progress, speed) && ReadLayer(in, drawLayer); }

ShowLongChainText::ShowLongChainText(GameField* field_)
    : FieldController("ShowLongChainText", 1.0f, field_), x(0), y(0), variant(0), row(1)
{
}

// The row is not written, so a restored word may differ from the one that was on screen.
void ShowLongChainText::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.I32(drawLayer);
    out.I32(variant);
    WriteVec(out, Vec3(x, y, z));
}

bool ShowLongChainText::Load(BinaryReader& in)
{
    if (!ReadPace(in, progress, speed) || !ReadLayer(in, drawLayer) || !ReadInt(in, variant, 1, 2) ||
        !ReadReals(in, {&x, &y, &z}))
        return false;
    // A new word of the same variant.
    BuildLook();
    return true;
}

ShowToolInfoText::ShowToolInfoText(GameField* field_) : FieldController("ShowToolInfoText", 1.0f, field_) {}

// Stores the id and not the text itself; Load looks the text up again and reports an id the data
// lacks.
void ShowToolInfoText::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.I32(drawLayer);
    WriteString(out, textId);
}

bool ShowToolInfoText::Load(BinaryReader& in)
{
    if (!ReadPace(in, progress, speed) || !ReadLayer(in, drawLayer) || !ReadText(in, textId))
        return false;
    field->infoTextShowing = true;
    text = GetGlobalFormattedText(textId);
    if (!text)
        ReportMissingText(textId);
    MakeCurve(popCurve, {0, 1.0f, 1.1f, 1.2f, 1.3f, 2.0f});
    MakeCurve(growCurve, {0, 1, 1});
    return true;
}
