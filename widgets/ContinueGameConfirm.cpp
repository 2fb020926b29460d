/*
 * Runs the dialog that offers to continue a saved game: a panel with three buttons, a caption and
 * lines describing the save. "UpdateView" takes the description from gameInfo through
 * DescribeSavedGame and restarts the glow, so it has to arrive before the lines can be right.
 * Update advances the buttons and the two clocks, fade and time, from which Draw computes the glow
 * without keeping state per letter. Drawing and mouse handling both work relative to the point
 * (400, 300).
 */
#include "widgets/ContinueGameConfirm.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"
#include "widgets/Button.h"

namespace {
const char* const kLineFont = "Windsor_Elongated_25_0";
const int kCompletedLevel = 80;
}  // namespace

// Levels count from 0 in groups of five, and the last of each group is a differences level. Level
// 7 lies in group 1, so its name comes from "LevelName1".
SavedGameLines DescribeSavedGame(int level, int completedISpy)
{
    SavedGameLines out;
    if (level == kCompletedLevel) {
        out.kind = getGlobalString("Epilogue");
        out.threeLines = true;
        return out;
    }
    // The differences levels are left out of the displayed number: level 3 shows 4 and level 5
    // shows 5. Level 4 also yields 5, but its line is not drawn because only match-3 levels and
    // the epilogue use three lines.
    out.level = getGlobalString("Level") + " " + std::to_string(level - level / 5 + 1);
    out.name = getGlobalString("LevelName" + std::to_string(level / 5));
    // Level 20 is the I Spy level only while completedISpy is 1; once that count has moved on, the
    // same level is described as match-3.
    if (level % 20 == 0 && level / 20 == completedISpy) {
        out.kind = getGlobalString("ISpyLevelName");
        out.name = getGlobalString("BookName" + std::to_string(level / 20));
    } else if (level % 5 == 4) {
        out.kind = getGlobalString("DifferencesLevelName");
    } else {
        out.kind = getGlobalString("Match3LevelName");
        out.threeLines = true;
    }
    return out;
}

ContinueGameConfirm::ContinueGameConfirm(const std::string& name, const TiXmlElement*) : Widget(name)
{
    panel = resourceManager.GetTexture("#ContinueSavedGamePanel");
    // The y values are relative to the panel centre and 43 apart; name is what the button is
    // called and face the stem of its three texture names.
    const struct {
        const char* name;
        const char* face;
        int y;
    } table[] = {
        {"Continue", "ContinueSavedGame", -30},
        {"StartNewGame", "StartNewGame", -73},
        {"Cancel", "Cancel", -116},
    };
    for (const auto& b : table) {
        const std::string face = std::string("#") + b.face;
        buttons.Append(new PanelButton(b.name, this, 0, b.y, resourceManager.GetTexture(face + "Normal"),
                                       resourceManager.GetTexture(face + "Active"),
                                       resourceManager.GetTexture(face + "Pressed")));
    }
    // A missing caption is logged here and skipped in Draw.
    caption = GetGlobalFormattedText("DoYouWantContinueSavedGame");
    if (!caption)
        gameLog.Write(name + ": нет текста DoYouWantContinueSavedGame", "Red");
    CheckWidgetFont(*this, "font", kLineFont);
}

ContinueGameConfirm::~ContinueGameConfirm() = default;

void ContinueGameConfirm::AcceptMessage(const Message& message)
{
    if (!message.is("UpdateView"))
        return;
    fade = -1.0f;  // invisible for a second, then fading in over the next
    // A snapshot: later progress in gameInfo shows only after the next "UpdateView".
    const SavedGameLines lines = DescribeSavedGame(gameInfo.getLevel(), gameInfo.getCompletedISpyLevels());
    levelLine = lines.level;
    kindLine = lines.kind;
    nameLine = lines.name;
    threeLines = lines.threeLines;
}

// Has to match the Translate in Draw, or the buttons would react beside their pictures: (400, 227)
// becomes (0, -73).
static Point FromCentre(const Point& p) { return Point(p.x - 400, p.y - 300); }

bool ContinueGameConfirm::MouseDown(const Point& p) { return buttons.MouseDown(FromCentre(p)); }
void ContinueGameConfirm::MouseUp(const Point& p) { buttons.MouseUp(FromCentre(p)); }
void ContinueGameConfirm::MouseMove(const Point& p) { buttons.MouseMove(FromCentre(p)); }

void ContinueGameConfirm::Update(float dt)
{
    buttons.Update(dt);
    // Stops at 1, where the glow has its full strength, while time runs on to drive the pulses.
    fade = std::min(fade + dt, 1.0f);
    time += dt;
}

void ContinueGameConfirm::Draw()
{
    const float a = colour.a / 255.0f;
    for (auto& b : buttons)
        b->alpha = a;
    renderDevice.SetColor(colour);
    int h = 0;
    if (panel) {
        const int w = panel->pictureWidth;
        h = panel->pictureHeight;
        panel->Bind();
        // Centred by the picture size but drawn at the padded size, so the padding does not push
        // the panel off centre. A 300x200 picture starts at (250, 200).
        renderDevice.DrawRect(400 - w / 2, 300 - h / 2, panel->paddedWidth, panel->paddedHeight);
    }
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(400, 300, 0));
    for (auto& b : buttons)
        b->Draw(Point(0, 0), 1.0f);
    if (caption) {
        caption->SetColor(colour);
        renderDevice.DrawFormattedText(Point(0, h / 2 - 45), *caption);
    }
    // Only a font that no resource file loaded keeps the lines away; an atlas
    // not uploaded yet only leaves the glyphs blank.
    if (renderDevice.GetFont(kLineFont).loaded) {
        renderDevice.BindFont(kLineFont);
        // The lines are 22 apart: three stand at 38, 16 and -6, two at 27 and 5.
        const int y0 = threeLines ? 38 : 27;
        DrawGlowingLine(nameLine, 0, y0, a);
        DrawGlowingLine(kindLine, 0, y0 - 22, a);
        if (threeLines)
            DrawGlowingLine(levelLine, 0, y0 - 44, a);
    }
    renderDevice.PopMatrix();
    renderDevice.SetColor(Color(255, 255, 255, 255));
}

// Draws the line in plain colour, then lays five turning copies over each letter whose turn it is.
// The font must already be bound, since widths and height come from the current one. Only the glow
// follows fade; the plain text is visible from the start.
void ContinueGameConfirm::DrawGlowingLine(const std::string& text, int x, int y, float alpha)
{
    // Eases the glow in: nothing below 0, 0.15 at a fade of 0.25, half at 0.5 and full from 1.
    const float e = fade < 0 ? 0.0f : fade < 1 ? 0.5f - 0.5f * std::cos(fade * 3.14159f) : 1.0f;
    const int width = renderDevice.GetCurrentFontTextWidth(text);
    const int x0 = x - width / 2;
    renderDevice.SetColor(Color(255, 255, 192, uint8_t(int(255 * alpha))));
    renderDevice.DrawText(x0, y, text);

    renderDevice.SetBlendMode(2);
    int sum = 0;
    for (unsigned char ch : text)
        sum += ch;
    const int fontHeight = renderDevice.CurrentFont() ? renderDevice.CurrentFont()->lineHeight : 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The sum of the line plus the letter's own code gives each letter a fixed start, so equal
        // letters in a line pulse together and no random state is needed.
        const int c = sum + static_cast<unsigned char>(text[i]);
        const float t = c + time;
        // The remainder of t divided by 23, so each letter pulses once in 23 seconds, for 3, 4 or
        // 5 of them. In "AB" the sum is 131 and A has c = 196: its remainder starts at 12, and
        // with a period of 4 it glows from time 11 to 15.
        const float phase = t - 23.0f * std::trunc(t * 0.04347826f);
        const float period = float(3 + c % 3);
        if (phase < 0 || phase >= period)
            continue;
        const std::string glyph(1, text[i]);
        const int xi = x0 + renderDevice.GetCurrentFontTextWidth(text.substr(0, i));
        const int cw = renderDevice.GetCurrentFontTextWidth(glyph);
        const float cx = xi + cw / 2.0f, cy = y + fontHeight / 2.0f;
        // Rises from 0 to 1 at half the period and falls back, so a pulse starts and ends without
        // a jump.
        const float w = 0.5f - 0.5f * std::cos(phase / period * 6.28318f);
        for (int j = 0; j < 5; ++j) {
            // At full strength the copies get 85, 68, 51, 34 and 17, which add up to 255.
            const float aj = std::clamp(85.0f * (1 - 0.2f * j) * w * e * alpha, 0.0f, 85.0f);
            renderDevice.PushMatrix();
            // The glyph centre is moved to the origin and back around the scaling and turning, so
            // each copy grows and sways about its own middle; the sine and cosine carry it round a
            // circle of radius 1.5.
            renderDevice.Translate(Vec3(cx + 1.5f * std::sin(j + time), cy + 1.5f * std::cos(j + time), 0));
            renderDevice.Scale(1 + j * w * 0.08f);
            renderDevice.Rotate(Vec3(0, 0, 1), 10 * std::sin(1.7f * time + 2 * j + 3 * w));
            renderDevice.Translate(Vec3(-cx, -cy, 0));
            renderDevice.SetColor(Color(255, 128, 64, uint8_t(int(aj))));
            renderDevice.DrawText(xi, y, glyph);
            renderDevice.PopMatrix();
        }
    }
    // Restored so that whatever is drawn next is not blended like the glow.
    renderDevice.SetBlendMode(0);
    renderDevice.SetColor(Color(255, 255, 255, 255));
}
