/*
 * Start cuts two centred lines into letters with clocks of their own, Update runs those clocks,
 * and Draw works out opacity, size, turn and shrinking from them. A letter waits unseen, fades in,
 * turns and shrinks to a glowing dot, the ends of a line before its middle. Letters have to stay
 * in line order, since the first of a line binds the font for the rest.
 */
#include "field/view/LevelTitle.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/ParticleEffect.h"
#include "field/view/FlyingLetter.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "progress/GameInfo.h"

namespace {

const char* const kTitleFont = "Windsor30";
const Vec3 kZAxis(0, 0, 1);

}  // namespace

LevelTitle::LevelTitle(float baseSize_) : text(getGlobalString("LevelCompleteText")), baseSize(baseSize_)
{
    BuildOpenCurve(spinCurve, {0, 0, 0, 150});
    BuildOpenCurve(shrinkCurve, {1, 1, 1, 0});
    dotTexture = LoadLetterDot("Заголовок уровня");
    Start();
}

LevelTitle::~LevelTitle() = default;

std::string LevelTitle::GroupTextId(int level)
{
    return "LevelName" + IntToString(level / 5);
}

// The number stands still where a new group begins: levels 3, 4, 5 and 6 show 4, 5, 5 and 6.
int LevelTitle::ShownNumber(int level)
{
    return level - level / 5 + 1;
}

void LevelTitle::Start()
{
    letters.clear();
    finished = false;
    renderDevice.SetColor(Color(255, 255, 255, 255));
    // AddLine measures widths with the bound font, so the binding has to come before it.
    renderDevice.BindFont(kTitleFont);
    const int level = gameInfo.getLevel();
    AddLine(getGlobalString(GroupTextId(level)), 16);
    AddLine(getGlobalString("Level") + " " + IntToString(ShownNumber(level)), -16);
}

void LevelTitle::AddLine(const std::string& line, float y)
{
    text = line;
    const int count = int(line.size());
    const int whole = renderDevice.GetCurrentFontTextWidth(line);
    const int height = renderDevice.GetFontLineHeight(kTitleFont);
    bool first = true;
    for (int i = 0; i < count; ++i) {
        if (line[size_t(i)] == ' ')
            continue;
        TitleLetter l;
        // The width of everything before the letter, spaces included, less half the line, gives
        // its left edge from the centre.
        l.x = float(renderDevice.GetCurrentFontTextWidth(line.substr(0, size_t(i)))) - float(whole) / 2;
        l.y = y;
        const int d = std::min(i, count - 1 - i);
        // The delay grows with the distance to the nearer end of the line: of 11 characters the
        // outer ones wait 1 second and the middle one 1.4.
        l.spinClock = -(1 + 0.08f * float(d));
        l.leaveClock = l.spinClock - RandomFloat(0.5f, 0.8f);
        l.letter = line.substr(size_t(i), 1);
        l.noDot = RandomInt(0, 5) < 3;
        l.firstOfLine = first;
        first = false;
        l.alphaFloor = RandomFloat(0.0f, 0.5f);
        l.width = renderDevice.GetCurrentFontTextWidth(l.letter);
        l.height = height;
        letters.push_back(l);
    }
}

void LevelTitle::Update(float dt)
{
    time += dt;
    for (TitleLetter& l : letters) {
        if (l.clock < 0) {
            l.clock += dt;
            continue;
        }
        l.clock += dt;
        // The wait runs in real time, the turn at 0.7 of it, about 1.4 seconds; the cap keeps the
        // curve from being read past its end.
        l.spinClock = std::min(l.spinClock + (l.spinClock < 0 ? dt : 0.7f * dt), 1.0f);
        l.leaveClock += dt;
        if (l.leaveClock >= 0)
            l.leaving = true;
        // Half of the shrinking is over 0.25 seconds after leaving starts. Setting noDot makes the
        // spark a single one.
        if (l.leaving && l.leaveProgress > 0.5f && !l.noDot) {
            l.noDot = true;
            const float o = Size(l.clock);
            if (ParticleEffect* spark = effects.AddEffect("OneWildDot")) {
                spark->SetPosition(float(centreX) + float(l.width) / 2 + o * l.x,
                                   float(centreY) + float(l.height) / 2 + o * l.y);
                spark->Start();
            }
        }
        if (l.leaving)
            l.leaveProgress += 2 * dt;
    }
}

void LevelTitle::Draw()
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    // All shadows go down before any letter, so no shadow darkens a neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        const bool shadow = pass == 0;
        for (const TitleLetter& l : letters) {
            const float c = l.clock;
            float a = 1;
            // The factor brings the cosine to a quarter turn at 0.23, so k runs from 0 to 1; at
            // 0.115 it is about 0.29, and a floor of 0.5 gives an opacity of 0.65.
            if (c >= 0 && c < 0.23f) {
                const float k = 1 - std::cos(6.829543590545654f * c);
                a = k <= 0 ? l.alphaFloor : k >= 1 ? 1 : l.alphaFloor + (1 - l.alphaFloor) * k;
            }
            const float f = Size(c);
            if (l.firstOfLine) {
                if (shadow)
                    renderDevice.BindFontAlpha(l.font);
                else
                    renderDevice.BindFont(l.font);
            }
            if (!l.leaving || l.leaveClock < 0.55f)
                finished = false;
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(float(centreX) + float(l.width) / 2, float(centreY) + float(l.height) / 2, 0));
            renderDevice.Scale(f);
            // At size 0.8 the shadow lies 28 to the right and 13 below, before scaling; as the
            // letter grows it moves further right and closer in height.
            if (shadow)
                renderDevice.Translate(Vec3(l.x + 10 * f + 20, l.y - (25 - 15 * f), 0));
            else
                renderDevice.Translate(Vec3(l.x, l.y, 0));
            renderDevice.Rotate(kZAxis, l.spinClock >= 0 ? spinCurve.getGlobalFrame(l.spinClock) : 0.0f);
            // Both clamps matter: progress runs on past 1, and a negative scale would mirror the
            // letter.
            if (l.leaving)
                renderDevice.Scale(std::max(shrinkCurve.getGlobalFrame(std::min(l.leaveProgress, 1.0f)), 0.0f));
            renderDevice.Translate(Vec3(-float(l.width) / 2, -float(l.height) / 2, 0));
            if (c >= 0) {
                const int alpha = a <= 0 ? 0 : a >= 1 ? (shadow ? 64 : 255) : int(a * (shadow ? 64 : 255));
                renderDevice.SetColor(shadow ? Color(0, 0, 0, uint8_t(alpha)) : Color(255, 255, 255, uint8_t(alpha)));
                DrawLetterGlyph(l.letter);
            }
            renderDevice.PopMatrix();
        }
    }

    renderDevice.SetBlendMode(2);
    const bool hasDot = dotTexture->pictureWidth > 0;
    if (hasDot)
        dotTexture->Bind();
    for (size_t n = 0; n < letters.size(); ++n) {
        const TitleLetter& l = letters[n];
        const float f = Size(l.clock);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(centreX) + float(l.width) / 2, float(centreY) + float(l.height) / 2, 0));
        // The offset is multiplied here instead of scaling the matrix, so the dot follows its
        // letter but keeps its own size.
        renderDevice.Translate(Vec3(f * l.x, f * l.y, 0));
        // Shrinking takes 0.5 seconds, so the dot outlasts the letter by a moment.
        if (l.leaving && l.leaveClock < 0.55f) {
            const float v = std::max(shrinkCurve.getGlobalFrame(std::min(l.leaveProgress, 1.0f)), 0.0f);
            const float g = 1 - v;
            const float w = LetterFlicker(int(n), time);
            renderDevice.Scale(0.6f * v + 0.3f * w + 0.15f);
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(AlphaByte(w * g))));
            if (g >= 0 && hasDot)
                renderDevice.DrawRect(-(dotTexture->pictureWidth / 2), -(dotTexture->pictureHeight / 2),
                                      dotTexture->paddedWidth, dotTexture->paddedHeight);
        }
        renderDevice.PopMatrix();
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
    effects.Draw();
}
