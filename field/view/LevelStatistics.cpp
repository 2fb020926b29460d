/*
 * Animates the results of a level: label letters fly from an arc to their places, six value rows
 * swing in one after another, and a divider turns into position. Layout builds letters and rows
 * from the text and from lines, which must be filled before it. Update then advances the timers,
 * Draw shows the state they have reached, and Finish jumps to the end. Letters and rows start at a
 * negative progress, and its size is their delay.
 */
#include "field/view/LevelStatistics.h"

#include <algorithm>
#include <cmath>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "engine/Widget.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"

namespace {

const char* const kValueFont = "Windsor30Scores";
const Vec3 kZAxis(0, 0, 1);
const int kRows = 6;

}  // namespace

LevelStatistics::LevelStatistics(const FormattedText* text_, int x_, int y_, Widget* owner_)
    : text(text_), x(x_), y(y_), owner(owner_)
{
    // A missing text is allowed: LayOutLabels then leaves letters empty and the value rows still
    // run.
    if (!text)
        LogError("Нет текста Statistics: итоги уровня пойдут без подписей");
    dotTexture = LoadLetterDot("Итоги уровня");
    dividerTexture = resourceManager.GetTexture("#StatDivizor");
    BuildOpenCurve(popCurve, {0, 1, 1, 1});
}

LevelStatistics::~LevelStatistics() = default;

// Can be called again, since both lists are cleared before they are filled.
void LevelStatistics::Layout(const Point& shift)
{
    dividerShown = false;
    dividerFade = 0;
    dividerClock = 0;
    LayOutLabels(shift);
    BuildRows();
}

void LevelStatistics::LayOutLabels(const Point& shift)
{
    letters.clear();
    if (!text)
        return;
    LayOutLetters(*text, x, x + 50, y, [&](const LetterPlace& p) {
        FlyingLetter l;
        // A one-letter text stands at the top of the half circle.
        const float share = p.characters > 1 ? float(p.index) / float(p.characters - 1) : 0.0f;
        // The angle runs from a quarter turn to three quarters, a half circle of radius 80 about
        // (600, 200) plus the shift. Share 0 gives (600, 280), share 0.5 gives (520, 200) and
        // share 1 gives (600, 120). Blanks count in characters but not in index, so a text with
        // blanks stops short of the end.
        const float angle = share * 3.14159f + 1.570795f;
        const float x0 = std::cos(angle) * 80 + float(shift.x) + 600;
        const float y0 = std::sin(angle) * 80 + float(shift.y) + 200;
        const float x1 = x0 + RandomFloat(-20, 20);
        const float y1 = y0 + RandomFloat(-20, 20);
        // The flight starts at x1, y1, where the drift ends, so the letter does not jump when
        // progress passes 0.
        BuildOpenCurve(l.flightX, {x1, x1, p.x, p.x});
        BuildOpenCurve(l.flightY, {y1, y1, p.y, p.y});
        const float r = RandomFloat(-30, 30);
        // Turns towards a random angle in mid-flight and back to 0, so the letter lands upright.
        BuildOpenCurve(l.turn, {0, 0, r, 0, 0});
        BuildOpenCurve(l.driftX, {x0, x1, x1});
        BuildOpenCurve(l.driftY, {y0, y1, y1});
        l.progress = -2 - 0.2f * float(p.line);
        l.speed = RandomFloat(1.3f, 2.2f);
        l.growth = RandomFloat(1, 2);
        l.width = p.width;
        l.height = p.height;
        l.font = p.font;
        l.letter = p.letter;
        l.firstOfLine = p.firstOfLine;
        letters.push_back(l);
    });
}

// The last of the six rows is treated as the total, so lines must hold it at index 5. A missing
// line becomes an empty row, which keeps the others in place.
void LevelStatistics::BuildRows()
{
    rows.clear();
    renderDevice.BindFont(kValueFont);
    for (int i = 0; i < kRows; ++i) {
        StatRow row;
        // Rows step down by 35, from 418 for the first to 243 for the total.
        row.y = 418 - 35 * i;
        row.progress = -2.5f - 0.1f * float(i);
        // A whole multiple of pi brings the swing's sine back to about 0 when progress reaches 1.
        row.frequency = float(3 + RandomInt(0, 4)) * 3.14159f;
        row.amplitude = RandomFloat(30, 50);
        if (RandomInt(0, 2) == 0)
            row.amplitude = -row.amplitude;
        row.text = size_t(i) < lines.size() ? lines[size_t(i)] : std::string();
        // Half the text width beyond 465 is the point about which the row scales and turns.
        row.x = 465 + renderDevice.GetTextWidth(row.text, kValueFont) / 2;
        if (i == kRows - 1) {
            EffectRecord* record = effects.Attach("StatTotalScore");
            // Kept so that Finish can reach the effect later; it looks the record up again and
            // tests it before use.
            totalEffect = ScriptRef<EffectRecord>(record);
            if (record && record->effect) {
                record->effect->SetPosition(float(row.x), float(row.y));
                record->effect->Start();
            }
        }
        rows.push_back(row);
    }
    // The total starts at -2.5 - 0.5 - 1.5 = -4.5, which is 1.6 behind the row before it.
    rows.back().progress -= 1.5f;
}

void LevelStatistics::Finish()
{
    dividerShown = true;
    dividerFade = 1;
    // Runs the total's effect 50 * 0.1 = 5 units ahead. Dropping the reference afterwards keeps a
    // second Finish from running it on again.
    if (!effects.Empty())
        if (EffectRecord* record = totalEffect.Pointer())
            if (record->effect)
                for (int i = 0; i < 50; ++i)
                    record->effect->Update(0.1f);
    totalEffect = ScriptRef<EffectRecord>();
    for (FlyingLetter& l : letters) {
        if (l.arrived)
            continue;
        l.progress = 1;
        l.size = 1;
    }
    for (StatRow& row : rows) {
        row.progress = 1;
        // Marked as done, so UpdateRows starts no late spark and plays no late sample.
        row.started = true;
        row.announced = true;
    }
}

void LevelStatistics::Update(float dt)
{
    time += dt;
    dividerClock += dt;
    // The divider waits 2 units and then fades in over 1 / 2.5 = 0.4 units.
    if (dividerClock > 2.0f) {
        dividerShown = true;
        dividerFade = std::min(dividerFade + 2.5f * dt, 1.0f);
    }
    UpdateRows(dt);
    for (FlyingLetter& l : letters)
        l.Advance(dt);
}

void LevelStatistics::UpdateRows(float dt)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        StatRow& row = rows[i];
        const bool total = i + 1 == rows.size();
        // A waiting row counts plain dt, so its start depends on its delay alone; its own speed
        // applies from 0 on.
        if (row.progress < 0) {
            row.progress += dt;
        } else {
            row.progress += dt * row.speed;
            row.pop = std::min(row.pop + 4 * dt, 1.0f);
            if (!row.started) {
                row.started = true;
                // The total has its own effect from BuildRows, and owner may be null.
                if (!total && owner)
                    if (ParticleEffect* spark = owner->AddEffect("StatValue")) {
                        spark->SetPosition(float(row.x), float(row.y - 4));
                        spark->Start();
                    }
            }
        }
        // The sample plays once per row, 0.1 before the row appears.
        if (row.progress >= -0.1f && !row.announced) {
            row.announced = true;
            soundSystem.PlaySample(total ? "StatTotalScore" : "StatValue");
        }
        row.progress = std::min(row.progress, 1.0f);
    }
}

void LevelStatistics::Draw()
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    DrawLetters();
    DrawRows();
    DrawDivider();
    effects.Draw();
}

// Two passes: the dots, then the glyphs. The first also stores currentX and currentY, which the
// second uses for letters still waiting, so it runs even when there is no dot picture.
void LevelStatistics::DrawLetters()
{
    renderDevice.SetBlendMode(2);
    const bool hasDot = dotTexture->pictureWidth > 0;
    if (hasDot)
        dotTexture->Bind();
    for (size_t k = 0; k < letters.size(); ++k) {
        FlyingLetter& l = letters[k];
        const float p = l.progress;
        // The glow is 0 below -2, rises to 1 at -1, holds until 0 and is gone at 0.1. Both p =
        // -1.5 and p = 0.05 give 0.5.
        const float g = p < -2 ? 0 : p < -1 ? p + 2 : p < 0 ? 1 : p <= 0.1f ? (0.1f - p) * 10 : 0;
        if (p < 0) {
            // Progress -2..0 maps to 0..1 on the drift curves, so p = -1 is halfway.
            const float t = p < -2 ? 1 : 1 - (-p / 2);
            l.currentX = l.driftX.getGlobalFrame(t);
            l.currentY = l.driftY.getGlobalFrame(t);
        } else {
            // Past 0.1 the glow is 0, so the dot's return to the start of the flight goes unseen.
            // The glyph pass works out its own flight position.
            const float t = p <= 0.1f ? p : 0;
            l.currentX = l.flightX.getGlobalFrame(t);
            l.currentY = l.flightY.getGlobalFrame(t);
        }
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(l.currentX, l.currentY, 0));
        renderDevice.Translate(Vec3(float(l.width) / 2, float(l.height) / 2, 0));
        const float w = LetterFlicker(int(k), time);
        renderDevice.Scale(0.3f * w + 0.15f);
        l.glowAlpha = w * g;
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(AlphaByte(w * g))));
        if (hasDot)
            renderDevice.DrawRect(-(dotTexture->pictureWidth / 2), -(dotTexture->pictureHeight / 2),
                                  dotTexture->paddedWidth, dotTexture->paddedHeight);
        renderDevice.PopMatrix();
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();

    for (const FlyingLetter& l : letters) {
        // The letters after the first rely on the font bound here, so the list must stay in layout
        // order.
        if (l.firstOfLine)
            renderDevice.BindFont(l.font);
        float q = std::min(l.progress, 1.0f);
        float px = l.currentX, py = l.currentY;
        if (q < 0) {
            q = 0;
        } else {
            px = l.flightX.getGlobalFrame(q);
            py = l.flightY.getGlobalFrame(q);
        }
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(AlphaByte(l.size))));
        DrawTurnedLetter(l.letter, px, py, l.width, l.height, float(l.height) / 2, l.size, l.turn.getGlobalFrame(q));
    }
    renderDevice.ResetColor();
}

void LevelStatistics::DrawRows()
{
    renderDevice.BindFont(kValueFont);
    for (size_t i = 0; i < rows.size(); ++i) {
        const StatRow& row = rows[i];
        const float p = row.progress;
        if (p < 0)
            continue;
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(row.x), float(row.y), 0));
        // The floor of 0 keeps a curve value below zero from mirroring the text.
        renderDevice.Scale(std::max(popCurve.getGlobalFrame(row.pop), 0.0f));
        const float c = std::cos(p * 1.570795f);
        // The squared cosine damps the swing: half the amplitude is left at p = 0.5 and none at 1.
        renderDevice.Rotate(kZAxis, row.amplitude * c * c * std::sin(row.frequency * p));
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(AlphaByte(p))));
        renderDevice.DrawText(0, 0, row.text, 1.0f, 2, true);
        if (i + 1 == rows.size()) {
            // The total shimmers: six glowing layers in changing colours.
            renderDevice.SetBlendMode(2);
            renderDevice.BindFontAlpha(kValueFont);
            const float T = time;
            // Goes from the largest, faintest layer inwards: j = 5 has scale cs and alpha 8, j = 0
            // has scale 1.1 and alpha 72.
            for (int j = 5; j >= 0; --j) {
                const float q = 0.2f * float(j), u = 0.9f * float(j);
                renderDevice.PushMatrix();
                const float cs = 1.5f + 0.06f * (std::sin(4 * T) * std::sin(3 * T + 3) + std::sin(5 * T + 3) * std::sin(3 * T));
                renderDevice.Scale(1.1f + (cs - 1.1f) * q);
                renderDevice.Rotate(kZAxis, 2 * std::sin(2 * T + 4 * float(j)));
                // Each channel stays within 150 plus or minus 105, that is 45..255, so the byte
                // casts below do not wrap.
                const int red = int(150 + 50 * std::sin(3 * T + u) * std::sin(4 * T + u) +
                                    55 * std::sin(2 * T + u) * std::sin(5 * T + u));
                const int green = int(150 + 50 * std::sin(4 * T + u + 3) * std::sin(3 * T + u) +
                                      55 * std::sin(3 * T + u) * std::sin(2 * T + u));
                const int blue = int(150 + 50 * std::sin(3.5f * T + u + 7) * std::sin(3 * T + u) +
                                     55 * std::sin(7 * T + u) * std::sin(6 * T + u));
                renderDevice.SetColor(Color(uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(72 - int(64 * q))));
                renderDevice.DrawText(0, 0, row.text, 1.0f, 2, true);
                renderDevice.PopMatrix();
            }
            renderDevice.BindFont(kValueFont);
            renderDevice.SetBlendMode(0);
            renderDevice.ResetColor();
        }
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
}

void LevelStatistics::DrawDivider()
{
    if (!dividerShown)
        return;
    // A slow start that speeds up: a fade of 0.5 gives e = 0.293 and k = 0.086, so the divider is
    // still turned by 82.3 degrees at scale 4.66. At k = 1 it lies level at its own size.
    const float e = 1 - std::cos(dividerFade * 1.570795f);
    const float k = std::clamp(e * e, 0.0f, 1.0f);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(400, 461, 0));
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(AlphaByte(k))));
    renderDevice.Rotate(kZAxis, 90 - 90 * k);
    renderDevice.Scale(5 - 4 * k);
    if (dividerTexture) {
        dividerTexture->Bind();
        renderDevice.DrawRect(-(dividerTexture->pictureWidth / 2), -(dividerTexture->pictureHeight / 2),
                              dividerTexture->paddedWidth, dividerTexture->paddedHeight);
    }
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}
