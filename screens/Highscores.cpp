/*
 * Turns the stored results into text rows that bounce in one after another. A "Start" message
 * copies the table into rows, each with its own movement and size curves and a progress that
 * begins at or below zero. Update alone moves that progress on, and Draw reads it to get a row's
 * height, size, opacity and glow, so drawing changes no row. Since the rows are copies, a later
 * change of the table shows only after the next "Start".
 */
#include "screens/Highscores.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "foundation/RenderDevice.h"
#include "foundation/Values.h"
#include "progress/GameInfo.h"
#include "screens/ScreenDrawing.h"

using screens::PushedTransform;

bool Highscores::xScaleSet = false;
float Highscores::xScale = 1.0f;

namespace {

constexpr float kFirstRowY = 432;
constexpr float kRowStep = 30;
// Measured inside the row's frame, which starts at x 102, so the rows swell about screen x 400.
constexpr float kRowPivotX = 298;

}  // namespace

Highscores::Highscores(const std::string& name_, const TiXmlElement* element) : Widget(name_)
{
    double scale = 1.0;
    // Without the attribute both statics stay as they are, so a table that names no scale still
    // uses one set elsewhere.
    if (element && element->Attribute("xScale", &scale)) {
        xScaleSet = true;
        xScale = float(scale);
    }
}

std::string Highscores::LevelText(int level)
{
    // The division is whole-numbered: levels 1 to 4 give LevelName0, level 5 gives LevelName1.
    return getGlobalString("LevelName" + IntToString((level - 1) / 4)) + " - " + getGlobalString("Level") + " " +
           IntToString(level);
}

void Highscores::AcceptMessage(const Message& message)
{
    if (message.is("Start")) {
        BuildRows(gameInfo.HighScores());
    } else if (message.is("Clear")) {
        rows.clear();
    } else if (message.is("Finish")) {
        for (HighScoreRow& row : rows)
            row.progress = 1;
    }
}

void Highscores::BuildRows(const HighScoreTable& table)
{
    rows.clear();
    float y = kFirstRowY;
    for (int i = 0; i < kHighScoreLines; ++i) {
        const HighScoreLine& line = table[size_t(i)];
        HighScoreRow row;
        row.rank = IntToString(i + 1);
        row.playerName = line.playerName;
        row.levelText = LevelText(line.level);
        row.score = IntToString(line.score);
        // The first and last keys are the row's resting height, so it ends where it started.
        for (float key : {y, y + 5, y, y - 5, y})
            row.yCurve.addKey(key);
        for (float key : {0.0f, 1.2f, 1.0f})
            row.scaleCurve.addKey(key);
        row.yCurve.CalculateGradient(false);
        row.scaleCurve.CalculateGradient(false);
        // Progress grows by 2 a second, so each row starts 0.2 s after the one above: row 3 begins
        // at -1.2 and waits 0.6 s, then takes half a second to come in.
        row.progress = -0.4f * float(i);
        rows.push_back(std::move(row));
        y -= kRowStep;
    }
}

void Highscores::Update(float dt)
{
    for (HighScoreRow& row : rows)
        row.progress = std::min(1.0f, row.progress + 2 * dt);
}

// The four texts in the row's frame; each inside its own transform, so that
// a narrowed table narrows every text about its own left edge (the score
// about its centre).
void Highscores::DrawTexts(const HighScoreRow& row, float scoreX) const
{
    const float xs[3] = {0, 45, 185};
    const std::string* texts[3] = {&row.rank, &row.playerName, &row.levelText};
    for (int k = 0; k < 3; ++k) {
        PushedTransform text;
        renderDevice.Translate(Vec3(xs[k], 0, 0));
        if (xScaleSet)
            renderDevice.ScaleXYZ(xScale, 1, 1);
        renderDevice.FillStringBuffer(*texts[k]);
        renderDevice.DrawTextBuffer();
    }
    PushedTransform score;
    renderDevice.Translate(Vec3(scoreX, 0, 0));
    if (xScaleSet)
        renderDevice.ScaleXYZ(xScale, 1, 1);
    renderDevice.DrawText(0, 0, row.score, 1.0f, 2);
}

void Highscores::Draw()
{
    const int A = colour.a;
    for (size_t i = 0; i < rows.size(); ++i) {
        const HighScoreRow& row = rows[i];
        renderDevice.BindFont(i % 2 == 0 ? "Windsor_Elongated_25_1" : "Windsor_Elongated_25_2");
        // A waiting row must be skipped, because its negative progress would give a negative alpha
        // and a place before the curves begin.
        if (row.progress < 0)
            continue;
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(float(A) * row.progress))));
        {
            PushedTransform rowFrame;
            renderDevice.Translate(Vec3(102, row.yCurve.getGlobalFrame(row.progress), 0));
            screens::ScaleAbout(kRowPivotX, 0, row.scaleCurve.getGlobalFrame(row.progress));
            DrawTexts(row, 497);

            // The glow: the texts once more, a little larger and additive,
            // flashing while the row comes in. The score glows where it
            // stands: a glow beside it reads as a second number over the
            // first.
            screens::ScaleAbout(kRowPivotX, 0, 1.01f);
            // The glow peaks at progress 0.5. For a standing row the sine is about 0.0016, which
            // times 255 truncates to 0, so the second pass is then left out.
            const int glow = int(std::sin(3.14f * row.progress) * float(A));
            if (glow > 0) {
                renderDevice.SetColor(Color(255, 255, 255, uint8_t(glow)));
                renderDevice.SetBlendMode(2);
                DrawTexts(row, 497);
                renderDevice.SetBlendMode(0);
            }
        }
        renderDevice.ResetColor();
    }
}
