/*
 * Moves, lays out and draws single letters for animated texts. LayOutLetters measures a text and
 * hands each letter's place to a callback, from which a caller can build a FlyingLetter; Advance
 * then steps its progress and size. The glyph helpers draw with whatever font and colour are
 * current, so the caller has to set both first.
 */
#include "field/view/FlyingLetter.h"

#include <algorithm>
#include <cmath>

#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

void FlyingLetter::Advance(float dt)
{
    // At speed 1 a letter that starts at -2 waits 2 / 1.5 = 1.33 units of dt before it flies.
    if (progress < 0) {
        progress += dt * speed * 1.5f;
    } else {
        progress += dt * speed;
        if (progress > 1) {
            progress = 1;
            arrived = true;
        }
    }
    if (progress >= 0)
        size = std::min(size + dt * growth, 1.0f);
    else if (progress >= -0.8f)
        size = std::min(size + dt * growth, 0.3f);
}

void LayOutLetters(const FormattedText& text, int centreX, int rightX, int topY,
                   const std::function<void(const LetterPlace&)>& add)
{
    // Counted in a pass of its own, because each place handed out carries the total for the whole
    // text.
    int characters = 0;
    for (int a = 0; a < int(text.lines.size()); ++a)
        characters += int(text.BuildLineText(a).size());
    int index = 0;
    float y = float(topY);
    for (int a = 0; a < int(text.lines.size()); ++a) {
        const std::string line = text.BuildLineText(a);
        const std::string font = text.GetLineFont(a);
        renderDevice.BindFont(font);
        const int w = renderDevice.GetCurrentFontTextWidth(line);
        const int height = renderDevice.GetFontLineHeight(font);
        bool first = true;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == ' ')
                continue;
            LetterPlace p;
            p.line = a;
            p.index = index++;
            p.characters = characters;
            // Measured with the line's font bound above. The prefix includes blanks, so they leave
            // their gap.
            const int before = renderDevice.GetCurrentFontTextWidth(line.substr(0, i));
            p.x = a == 0 ? float(centreX) - float(w) / 2 + float(before) : float(rightX - w + before);
            p.y = y;
            p.letter = line.substr(i, 1);
            p.font = font;
            p.width = renderDevice.GetCurrentFontTextWidth(p.letter);
            p.height = height;
            p.firstOfLine = first;
            first = false;
            add(p);
        }
        const FormattedTextLine& l = text.lines[size_t(a)];
        y -= float(l.height) * l.scale;
    }
}

void BuildOpenCurve(SplinePath<float>& curve, std::initializer_list<float> keys)
{
    curve.Clear();
    for (float k : keys)
        curve.addKey(k);
    curve.CalculateGradient(false);
}

int AlphaByte(float a)
{
    return a <= 0 ? 0 : a >= 1 ? 255 : int(a * 255);
}

float LetterFlicker(int k, float t)
{
    // Remainders of k give the letters different rhythms: k = 1 beats at 3 * 7 + 2 = 23 and 2 * 3
    // + 3 = 9. The value already lies in 0.1..0.9 before the clamp.
    const float w = std::sin(float(3 * ((20 * k) % 13) + 2) * t - float(30 * k)) *
                        std::sin(float(2 * ((3 * k) % 17) + 3) * t + float(50 * k)) * 0.4f +
                    0.5f;
    return std::clamp(w, 0.0f, 1.0f);
}

void DrawLetterGlyph(const std::string& letter)
{
    renderDevice.FillStringBuffer(letter);
    renderDevice.DrawTextBuffer();
}

void DrawTurnedLetter(const std::string& letter, float x, float y, int width, int height, float pivotY, float size,
                      float degrees)
{
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x, y, 0));
    // The transforms reach the glyph from last to first: it is centred on the origin, turned,
    // scaled and then carried to the pivot.
    renderDevice.Translate(Vec3(float(width) / 2, pivotY, 0));
    renderDevice.Scale(size);
    renderDevice.Rotate(Vec3(0, 0, 1), degrees);
    renderDevice.Translate(Vec3(-float(width) / 2, -float(height) / 2, 0));
    DrawLetterGlyph(letter);
    renderDevice.PopMatrix();
}

std::unique_ptr<Texture> LoadLetterDot(const std::string& owner)
{
    const char* path = ".\\textures\\particles\\adot.png";
    auto dot = std::make_unique<Texture>();
    dot->alphaLimit = 1;
    // After a failed load the Texture is still returned, so the pointer is never null.
    // LevelStatistics tests pictureWidth before it binds the dot.
    if (dot->LoadImage(path))
        dot->Upload(true);
    else
        LogError(owner + ": не загружена текстура " + path);
    return dot;
}
