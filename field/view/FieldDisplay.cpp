// The display around the field view: the frame of four panels, the time
// gauge, the bonus panel with the chips that charge each tool, the level
// group's name and number and the score.
#include <algorithm>

#include "engine/GUIManager.h"
#include "field/rules/GameField.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"

namespace {

void DrawPadded(Texture* t, int x, int y)
{
    if (!t)
        return;
    t->Bind();
    renderDevice.DrawRect(x, y, t->paddedWidth, t->paddedHeight);
}

}  // namespace

int GameField::DisplayBook() const { return std::min(3, std::max(0, levelNumber / 20)); }

float GameField::GaugeShare() const
{
    // A level without a receiver, or with no time, shows a full tube.
    if (receivers.empty() || receivers.back().time <= 0)
        return 1.0f;
    return receivers.back().countdown / receivers.back().time;
}

void GameField::PrepareLevelStartDisplay()
{
    const int level = gameInfo.getLevel();
    levelGroupName = getGlobalString("LevelName" + IntToString(level / 5));
    levelNumberText = getGlobalString("Level") + " " + IntToString(level - level / 5 + 1);
    mapTitle = levelGroupName + ". " + levelNumberText + ".";
}

void GameField::DrawDisplay()
{
    renderDevice.ResetColor();
    const int h = panelDown ? panelDown->pictureHeight : 0;
    DrawPadded(panelDown, 0, 0);
    if (panelUp)
        DrawPadded(panelUp, 0, 600 - panelUp->pictureHeight);
    DrawPadded(panelLeft, 0, h);
    if (panelRight)
        DrawPadded(panelRight, 800 - panelRight->pictureWidth, h);

    DrawTimeGauge(GaugeShare());

    if (chipsTexture) {
        chipsTexture->Bind();
        for (size_t s = 0; s < bonusSlots.size(); ++s) {
            for (int i = 0; i < chipKindCount; ++i) {
                const int k = chipKinds[i];
                if (k < 0 || k >= 20 || bonusOfChipKind[k] != int(s))
                    continue;
                renderDevice.PushMatrix();
                renderDevice.Translate(Vec3(float(bonusSlots[s].x + 40), float(bonusSlots[s].y - 20), 0));
                renderDevice.Scale(0.5f);
                const float u = float((k % 5) * 44) / 256.0f, v = 1 - float((k / 5) * 44 + 44) / 256.0f;
                const Rect cell(-22, -22, 44, 44);
                renderDevice.DrawQuad(cell, u, u + 0.171875f, v, v + 0.171875f);
                // A chain of the chip's colour lights the slot: an additive,
                // slightly larger copy of the chip.
                const float light = s < 4 ? bonusLight[s] : 0.0f;
                const int a = light >= 1 ? 255 : int(light * 255);
                if (light > 0 && a >= 1) {
                    renderDevice.SetBlendMode(2);
                    renderDevice.SetColor(Color(255, 255, 255, uint8_t(FieldAlpha(a))));
                    renderDevice.PushMatrix();
                    renderDevice.Scale(1 + 0.1f * light);
                    renderDevice.DrawQuad(cell, u, u + 0.171875f, v, v + 0.171875f);
                    renderDevice.PopMatrix();
                    renderDevice.ResetColor();
                    renderDevice.SetBlendMode(0);
                }
                renderDevice.PopMatrix();
            }
        }
    }
    if (!editorMode)
        DrawBonusPanel();

    renderDevice.ResetColor();
    renderDevice.BindFont("Windsor14");
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(132, 25, 0));
    if (hasLevelNameScale) {
        renderDevice.ScaleXYZ(levelNameScale, 1, 1);
        renderDevice.PushMatrix();
    }
    renderDevice.DrawText(0, 0, levelGroupName, 1.0f, 2);
    if (hasLevelNameScale)
        renderDevice.PopMatrix();
    renderDevice.PopMatrix();
    renderDevice.DrawText(195, 7, levelNumberText, 1.0f, 1);
    renderDevice.BindFont("Windsor18");
    // The text is made again only when the rolling score moves: no string per frame.
    if (scoreTextValue != shownScore) {
        scoreTextValue = shownScore;
        scoreText = scoreLabel + " " + IntToString(shownScore);
    }
    renderDevice.DrawText(630, 17, scoreText);
    for (auto& button : fieldButtons)
        button->Draw(Point(0, 0), 1.0f);
    renderDevice.ResetColor();
}
