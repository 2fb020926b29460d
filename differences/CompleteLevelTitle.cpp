/*
 * Animates a line of text whose letters fly in from random points, tremble at their places and
 * scatter again. Start measures the text and gives every letter its own random splines for
 * position, alpha, angle and scale; Update moves each letter's t towards 1 and sets done, and Draw
 * samples the splines at t. Restart replays the same paths with new delays.
 */
#include "differences/CompleteLevelTitle.h"

#include <algorithm>

#include "engine/GUIManager.h"
#include "engine/Singletons.h"
#include "foundation/RenderDevice.h"
#include "platform/Random.h"

namespace {

float Draw15() { return float(platform::Random15()); }

// A letter's delay before it starts: 0.001 to 0.1 s.
float Delay()
{
    // Gives a t from -0.1 to -0.001; Update adds 0.15 a second, so the letter appears after about
    // 0.007 to 0.67 s.
    return Draw15() * 0.099f / 32767.0f - 0.1f;
}

void Close(SplinePath<float>& path)
{
    path.CalculateGradient(false);
}

}  // namespace

CompleteLevelTitle::CompleteLevelTitle() : fontName(BonusLevelFontName) {}

void CompleteLevelTitle::Start(const std::string& textId, int x, int y)
{
    centreX = x;
    centreY = y;
    text = getGlobalString(textId);
    letters.clear();
    const int width = renderDevice.GetTextWidth(text, fontName);
    const float height = float(renderDevice.GetFontLineHeight(fontName));
    // Centres the line on the point: with centreX 400 and a width of 200 the first letter starts
    // at 300.
    float left = float(centreX - width / 2);
    const float bottom = float(centreY - int(height) / 2);
    for (char c : text) {
        Letter letter;
        letter.glyph = std::string(1, c);
        letter.height = height;
        letter.width = float(renderDevice.GetTextWidth(letter.glyph, fontName));
        letter.t = Delay();
        const float b = 0.01f * letter.width;
        for (int i = 0; i < 2; ++i)
            letter.pathX.addKey(Draw15() * 800.0f / 32767.0f);
        // Twelve keys within 1% of the letter's width hold it at its place with a slight tremble:
        // a width of 20 gives left - 0.2 to left + 0.199.
        for (int i = 0; i < 12; ++i)
            letter.pathX.addKey(left - b + Draw15() * (2 * b - 0.001f) / 32767.0f);
        for (int i = 0; i < 2; ++i)
            letter.pathX.addKey(Draw15() * 800.0f / 32767.0f);
        const float h = 0.01f * height;
        for (int i = 0; i < 2; ++i)
            letter.pathY.addKey(Draw15() * 600.0f / 32767.0f);
        for (int i = 0; i < 12; ++i)
            letter.pathY.addKey(bottom - h + Draw15() * (2 * h - 0.001f) / 32767.0f);
        for (int i = 0; i < 2; ++i)
            letter.pathY.addKey(Draw15() * 600.0f / 32767.0f);
        letter.pathAlpha.addKey(0.0f);
        letter.pathAlpha.addKey(0.5f);
        for (int i = 0; i < 12; ++i)
            letter.pathAlpha.addKey(1.0f);
        letter.pathAlpha.addKey(0.5f);
        letter.pathAlpha.addKey(0.0f);
        letter.pathAngle.addKey(Draw15() * 360.0f / 32767.0f);
        for (int i = 0; i < 12; ++i)
            letter.pathAngle.addKey(Draw15() * 10.0f / 32767.0f - 5.0f);
        letter.pathAngle.addKey(Draw15() * 360.0f / 32767.0f);
        letter.pathScale.addKey(0.0f);
        letter.pathScale.addKey(0.5f);
        for (int i = 0; i < 12; ++i)
            letter.pathScale.addKey(1.0f + Draw15() * 0.099f / 32767.0f);
        letter.pathScale.addKey(0.5f);
        letter.pathScale.addKey(0.0f);
        for (SplinePath<float>* path :
             {&letter.pathX, &letter.pathY, &letter.pathAlpha, &letter.pathAngle, &letter.pathScale})
            Close(*path);
        left += letter.width;
        letters.push_back(std::move(letter));
    }
}

void CompleteLevelTitle::Restart()
{
    done = false;
    for (Letter& letter : letters)
        letter.t = Delay();
}

void CompleteLevelTitle::Update(float dt)
{
    // Holds unless some letter has not passed 1, so an empty text is done at the first update. A
    // flight from 0 to 1 takes about 6.7 s.
    done = true;
    for (Letter& letter : letters) {
        letter.t += dt * 0.15f;
        if (letter.t > 1.0f)
            letter.t = 1.0f;
        else
            done = false;
    }
}

void CompleteLevelTitle::Draw()
{
    renderDevice.BindFont(fontName);
    for (const Letter& letter : letters) {
        if (letter.t < 0.0f)
            continue;
        const float t = letter.t;
        // The spline can overshoot its keys, so alpha is kept within 0 to 1 before it is scaled to
        // 255.
        const float alpha = std::min(letter.pathAlpha.getGlobalFrame(t), 1.0f);
        renderDevice.SetAlpha(alpha > 0.0f ? int(alpha * 255.0f) : 0);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(letter.pathX.getGlobalFrame(t), letter.pathY.getGlobalFrame(t), 0.0f));
        // Moves the origin to the letter's centre, and the translate after the rotation moves it
        // back, so the letter scales and turns about its middle, not its corner.
        renderDevice.Translate(Vec3(letter.width / 2, letter.height / 2, 0.0f));
        renderDevice.Scale(letter.pathScale.getGlobalFrame(t));
        renderDevice.Rotate(Vec3(0, 0, 1), letter.pathAngle.getGlobalFrame(t));
        renderDevice.Translate(Vec3(-letter.width / 2, -letter.height / 2, 0.0f));
        renderDevice.FillStringBuffer(letter.glyph);
        renderDevice.DrawTextBuffer();
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
}
