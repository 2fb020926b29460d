/*
 * Start gives each letter its flight curves and a random moment to fall, Update runs the shared
 * fall clock and each letter's own progress, and Draw reads the curves and adds the fall. Without
 * the text there are no letters, and both calls go through with nothing to show.
 */
#include "field/view/LoseLifeEffect.h"

#include <algorithm>

#include "engine/GUIManager.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "platform/Random.h"

namespace {

float Draw15() { return float(platform::Random15()); }

}  // namespace

LoseLifeEffect::LoseLifeEffect() : text(GetGlobalFormattedText("LoseLifeText"))
{
    if (!text)
        LogError("Нет текста LoseLifeText: проигрыш уровня пройдёт без надписи");
    Start();
}

void LoseLifeEffect::Start()
{
    letters.clear();
    fallClock = 0;
    if (!text)
        return;
    LayOutLetters(*text, centreX, centreX + 100, centreY, [&](const LetterPlace& p) {
        LoseLifeLetter l;
        const float x0 = 50 + Draw15() * 0.021362927f;
        const float y0 = p.y + 50 - Draw15() * 0.0030518814f;
        BuildOpenCurve(l.flightX, {x0, p.x, p.x});
        BuildOpenCurve(l.flightY, {y0, p.y, p.y});
        const float r = Draw15() * 0.0018310801f - 30;
        // The turn swings out to one side and comes back to 0, so the letter lands upright.
        BuildOpenCurve(l.turn, {0, 0, r, 0, 0});
        l.letter = p.letter;
        // Below 0 the letter is not drawn; each further line starts 0.2 lower and so comes in
        // later.
        l.progress = -2 - 0.2f * float(p.line);
        l.speed = 1 + Draw15() * 0.00003048799f;
        l.growth = 2.5f - Draw15() * 0.00000003051851f;
        l.fallStart = 5 + Draw15() * 0.000045747245f;
        l.width = p.width;
        l.height = p.height;
        l.font = p.font;
        l.firstOfLine = p.firstOfLine;
        letters.push_back(l);
    });
}

void LoseLifeEffect::Update(float dt)
{
    // The clock runs at double speed, so a fallStart of 5 is reached after 2.5 seconds.
    fallClock += 2 * dt;
    for (LoseLifeLetter& l : letters) {
        if (fallClock > l.fallStart && l.fallOffset > -700) {
            // A speed of 0 marks a letter that has not begun to fall; the kick happens once, then
            // the growing acceleration takes over.
            if (l.fallSpeed == 0)
                l.fallSpeed = -500;
            l.fallOffset += dt * l.fallSpeed;
            l.fallSpeed += dt * l.fallAcceleration;
            l.fallAcceleration -= 100000 * dt;
        }
        l.Advance(dt);
    }
}

void LoseLifeEffect::Draw()
{
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(400, 300, 0));
    // The text grows about the screen's middle by 0.04 a second, from 0.75.
    renderDevice.Scale(0.75f + 0.02f * fallClock);
    renderDevice.Translate(Vec3(-400, -300, 0));
    for (const LoseLifeLetter& l : letters) {
        // The font is bound even if this letter is still waiting, as others of its line may
        // already be drawn.
        if (l.firstOfLine)
            renderDevice.BindFont(l.font);
        if (l.progress < 0)
            continue;
        const float q = std::min(l.progress, 1.0f);
        const float x = l.flightX.getGlobalFrame(q);
        const float y = l.flightY.getGlobalFrame(q) + l.fallOffset;
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(AlphaByte(l.size))));
        DrawTurnedLetter(l.letter, x, y, l.width, l.height, 0, l.size, l.turn.getGlobalFrame(q));
    }
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}
