/*
 * Animates a caption letter by letter, each letter running on its own timers. Start lays the
 * letters out and gives them negative timers as delays, Update advances the timers, and Draw turns
 * them into scale, angle and alpha through PopScale, TurnAngle and Shrink. Draw also works out
 * `finished`, so the end is noticed only if Draw keeps being called.
 */
#include "widgets/LevelCompleteText.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/Singletons.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

const char* kParticlePath = ".\\textures\\particles\\adot.png";

void BuildCurve(SplinePath<float>& curve, std::initializer_list<float> keys)
{
    for (float k : keys)
        curve.addKey(k);
    curve.CalculateGradient(false);
}

}  // namespace

LevelCompleteText::LevelCompleteText() : text(getGlobalString("LevelCompleteText"))
{
    particle = std::make_unique<Texture>();
    particle->alphaLimit = 1;
    // A failed load is only logged: Draw checks pictureWidth before it binds or draws the dot.
    if (particle->LoadImage(kParticlePath))
        particle->Upload(true);
    else
        LogError("Надпись о прохождении уровня: не загружена текстура " + std::string(kParticlePath));
    if (!renderDevice.GetFont(LevelCompleteFontName).loaded)
        LogError("Надпись о прохождении уровня: шрифт " + LevelCompleteFontName + " не найден");
    BuildCurve(turnCurve, {0, 0, 0, 150});
    BuildCurve(shrinkCurve, {1, 1, 1, 0});
    Start();
}

LevelCompleteText::~LevelCompleteText() = default;

void LevelCompleteText::Start()
{
    finished = false;
    letters.clear();
    renderDevice.BindFont(LevelCompleteFontName);
    const int count = int(text.size());
    const int total = renderDevice.GetTextWidth(text, LevelCompleteFontName);
    const int lineHeight = renderDevice.GetFontLineHeight(LevelCompleteFontName);
    for (int i = 0; i < count; ++i) {
        if (text[size_t(i)] == ' ')
            continue;
        Letter l;
        l.letter = text.substr(size_t(i), 1);
        // Measures the text before the letter, spaces included, from the caption's middle: with 50
        // before it and a total of 200, the offset is -50.
        l.xOffset = float(renderDevice.GetTextWidth(text.substr(0, size_t(i)), LevelCompleteFontName) - total / 2);
        // Distance to the nearer end. Five characters give k = 0, 1, 2, 1, 0 and delays of 1,
        // 1.08, 1.16, 1.08 and 1 s, so the outer letters turn first.
        const int k = std::min(i, count - 1 - i);
        l.appear = -(1 + 0.08f * k);
        // Shrinking waits half a second longer than turning, plus a random bit so that letters
        // equally far from the ends don't go in step.
        l.move = l.appear - (0.5f + platform::Random15() * 9.125035e-6f);
        l.width = renderDevice.GetTextWidth(l.letter, LevelCompleteFontName);
        l.lineHeight = lineHeight;
        l.first = letters.empty();
        l.font = LevelCompleteFontName;
        letters.push_back(l);
    }
}

void LevelCompleteText::Update(float dt)
{
    runningTime += dt;
    for (Letter& l : letters) {
        l.clock += dt;
        // The delay runs in real time, the turn at 0.7 speed, so it takes about 1.4 s. The cap
        // holds the last angle.
        l.appear += l.appear < 0 ? dt : 0.7f * dt;
        l.appear = std::min(l.appear, 1.0f);
        l.move += dt;
        if (l.move >= 0)
            l.moving = true;
        // Double speed: moveTime reaches 1, the end of the shrink, after half a second.
        if (l.moving)
            l.moveTime += 2 * dt;
    }
}

float LevelCompleteText::PopScale(const Letter& l) const
{
    // 6.8295436 x 0.23 is a quarter turn: the letter pops up in 0.23 s.
    if (l.clock >= 0 && l.clock < 0.23f)
        return std::clamp(1 - std::cos(l.clock * 6.8295436f), 0.0f, 1.0f);
    // Continues from 1 without a jump and keeps growing slowly: at 2.23 s the scale is 1.15.
    return 1 + 0.075f * (l.clock - 0.23f);
}

float LevelCompleteText::TurnAngle(const Letter& l) const
{
    return l.appear >= 0 ? turnCurve.getGlobalFrame(l.appear) : 0.0f;
}

float LevelCompleteText::Shrink(const Letter& l) const
{
    return std::max(shrinkCurve.getGlobalFrame(std::min(l.moveTime, 1.0f)), 0.0f);
}

void LevelCompleteText::Draw()
{
    // Assumed done until a letter or dot below proves otherwise; a caption without letters is
    // finished at its first Draw.
    finished = true;
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.ResetColor();
    const Vec3 normal(0, 0, 1);

    // Shadows, then the letters themselves.
    for (int pass = 0; pass < 2; ++pass) {
        const bool shadow = pass == 0;
        for (const Letter& l : letters) {
            const float s = PopScale(l);
            const float shift = shadow ? 40 * s : 0;
            if (l.first)
                renderDevice.BindFont(l.font);
            renderDevice.PushMatrix();
            // The order matters: scale and turn come before the letter's offset, so they act about
            // the caption's centre, while the shrink after it acts on the letter alone, about its
            // own middle.
            renderDevice.Translate(Vec3(centreX + l.width / 2 + shift, centreY + l.lineHeight / 2 - shift, 0));
            renderDevice.Scale(shadow ? 1.1f * s : s);
            renderDevice.Rotate(normal, TurnAngle(l));
            renderDevice.Translate(Vec3(l.xOffset, l.yOffset, 0));
            if (l.moving)
                renderDevice.Scale(Shrink(l));
            renderDevice.Translate(Vec3(-(l.width / 2), -(l.lineHeight / 2), 0));
            if (shadow) {
                // Fades as the letter grows: 64 at scale 1, 0 at scale 2. The floor stops larger
                // scales from wrapping round in uint8_t.
                renderDevice.SetColor(Color(0, 0, 0, uint8_t(std::max(0, int(128 - 64 * s)))));
                if (!l.moving || l.moveTime <= 1)
                    finished = false;
            } else {
                renderDevice.ResetColor();
            }
            renderDevice.DrawText(0, 0, l.letter);
            renderDevice.PopMatrix();
        }
    }

    renderDevice.SetBlendMode(2);
    if (particle->pictureWidth > 0)
        particle->Bind();
    for (size_t n = 0; n < letters.size(); ++n) {
        const Letter& l = letters[n];
        // The dot lives from the start of the shrink until 0.55 s later, just outlasting the
        // letter.
        if (!l.moving || l.move >= 0.55f)
            continue;
        finished = false;
        const int i = int(n);
        const float T = runningTime;
        // The index sets the speeds and phases, so the dots flicker out of step: dot 0 uses rates
        // 2 and 3, dot 1 uses 23 and 9.
        float p = 0.5f + 0.4f * std::sin((3 * ((20 * i) % 13) + 2) * T - 30 * i) *
                             std::sin((2 * ((3 * i) % 17) + 3) * T + 50 * i);
        p = std::clamp(p, 0.0f, 1.0f);
        const float s = PopScale(l), g = Shrink(l);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(centreX + l.width / 2, centreY + l.lineHeight / 2, 0));
        renderDevice.Rotate(normal, TurnAngle(l));
        // The pop scale is applied to the offset only, which keeps the dot on its letter without
        // changing the dot's size.
        renderDevice.Translate(Vec3(s * l.xOffset, s * l.yOffset, 0));
        renderDevice.Scale(0.6f * g + 0.3f * p + 0.15f);
        // Brightens as the letter shrinks: with p = 0.8 and g = 0.5, alpha is 0.4, or 102 of 255.
        const float alpha = p * (1 - g);
        const int a = alpha <= 0 ? 0 : alpha >= 1 ? 255 : int(255 * alpha);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(a)));
        if (particle->pictureWidth > 0)
            renderDevice.DrawRect(-(particle->pictureWidth / 2), -(particle->pictureHeight / 2),
                                  particle->paddedWidth, particle->paddedHeight);
        renderDevice.PopMatrix();
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
    effects.Draw();
}
