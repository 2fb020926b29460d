// The level editor's pictures over the field: the arrow-path cells, the
// receiver being placed, the source, the receivers' entry sides and
// numbers, the selected decoration and the bonus being placed (in field
// pixels); the debris ruler, toolbar, tool hint and bonus palette, the
// decoration sliders and the receiver-time bar (on the screen); and the
// front-time heat map with the tool uses of the level logs, each shown by
// its tool's icon and numbered.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Input.h"
#include "field/rules/EditorWidgets.h"
#include "field/rules/GameField.h"
#include "field/rules/MiniSlider.h"
#include "field/view/Ryushka.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

namespace {

const char* const kPanelPicture = "./Textures/Editor/EditPanel.png";

void Box(int x, int y, int width, int height)
{
    renderDevice.DrawRect(x, y, width, height);
}

// The rays of a line bonus by kind: right, left, up, down, up-right,
// down-right, up-left, down-left.
const int kRayDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// One mask per bonus kind: bit d lets row d of kRayDirections be drawn. The two tables depend on
// each other, so reordering the directions means changing every mask.
const uint8_t kRaysOfKind[8] = {0xff, 0x03, 0x0f, 0x0c, 0x04, 0x01, 0x02, 0x08};

}  // namespace

// Each picture is fetched only while its pointer is null, so repeated calls are cheap and a
// picture that did not load is asked for again.
void GameField::LoadEditorPictures()
{
    if (!editPanelTexture)
        editPanelTexture = resourceManager.GetTexture(kPanelPicture);
    if (!editLeftRightTexture)
        editLeftRightTexture = resourceManager.GetTexture("#EditLeftRight");
}

// fc and fr are padded grid indices, hence the 1 taken off to get field pixels. A position is
// marked if it has a real square or an entry in arrowGrid, so path cells outside the playable
// squares show as well.
void GameField::DrawEditorArrowCells(int fc, int fr)
{
    if (!editorMode || editorTool != 17)
        return;
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(0, 0, 255, 128));
    // 20 by 14 squares make 880 by 616 pixels, and the bound at kGridSize keeps the index inside
    // the grids.
    for (int c = fc; c < std::min(fc + 20, kGridSize); ++c)
        for (int r = fr; r < std::min(fr + 14, kGridSize); ++r) {
            const size_t i = size_t(c * kGridSize + r);
            if (squareGrid[i] != &sentinel || arrowGrid[i])
                Box((c - 1) * 44, (r - 1) * 44, 44, 44);
        }
    renderDevice.EnableTexture(true);
    renderDevice.ResetColor();
}

// Draws in field pixels, so the field's transform must be in force. Each part that turns texturing
// off or changes the colour restores it before the next, as plain boxes alternate with text and
// icons.
void GameField::DrawEditorFieldOverlays(int fc, int fr)
{
    if (!editorMode)
        return;
    const Point pointer = input.getMousePos();
    if (editorTool == 7 && chosenReceiverKind >= 0) {
        renderDevice.EnableTexture(false);
        // The integer division snaps the outline to whole squares; 132 is three squares. With the
        // pointer at x 100 and fc 1 the left edge is (2 + 1) * 44 - 44 = 88.
        DrawRectOutline(Rect((pointer.x / 44 + fc) * 44 - 44, (pointer.y / 44 + fr - 2) * 44, 132, 132));
        renderDevice.EnableTexture(true);
    }
    const bool font = renderDevice.BindFont("arial") != nullptr;
    if (font && hasEnergySource)
        renderDevice.DrawText(energySourceColumn * 44 + 22, energySourceRow * 44 + 22, "e", 1.0f, 2, true);
    for (size_t n = 0; n < receivers.size(); ++n) {
        const EnergyReceiver& r = receivers[n];
        renderDevice.SetBlendMode(2);
        renderDevice.SetColor(int(n) == selectedReceiver ? Color(128, 255, 200, 48) : Color(255, 100, 200, 48));
        renderDevice.EnableTexture(false);
        for (int i = 0; i < r.width; ++i)
            for (int j = 0; j < r.height; ++j)
                Box((r.x + i) * 44 + 2, (r.y + j) * 44 + 2, 40, 40);
        renderDevice.SetBlendMode(0);
        renderDevice.SetColor(Color(255, 0, 0, 255));
        // Only the first five columns and rows ask Map for their sides, while the coloured squares
        // above cover the full size of the receiver.
        for (int i = 0; i < std::min(r.width, 5); ++i)
            for (int j = 0; j < std::min(r.height, 5); ++j) {
                // A red bar marks each side whose bit is clear: bit 1 is left, 2 right, 4 the low
                // y edge and 8 the high y edge. A value of 9 therefore draws bars on the right and
                // at low y.
                const int x = (r.x + i) * 44, y = (r.y + j) * 44, sides = r.Map(i, j);
                if (!(sides & 1))
                    Box(x + 2, y + 4, 2, 36);
                if (!(sides & 2))
                    Box(x + 40, y + 4, 2, 36);
                if (!(sides & 8))
                    Box(x + 4, y + 40, 36, 2);
                if (!(sides & 4))
                    Box(x + 4, y + 2, 36, 2);
            }
        renderDevice.EnableTexture(true);
        renderDevice.ResetColor();
        if (font && renderDevice.BindFont("arial"))
            renderDevice.DrawText(r.x * 44 + r.width * 44 / 2, (r.y + r.height) * 44 + 10,
                                  "EnergyReceiver " + std::to_string(n + 1), 1.0f, 2, true);
    }
    if (selectedDecoration) {
        const Rect r = selectedDecoration->GetRect();
        renderDevice.EnableTexture(false);
        DrawRectOutline(r);
        renderDevice.EnableTexture(true);
    }
    // The -1 stays when the pointer is outside the view, which makes inField false and turns off
    // both previews below.
    int column = -1, row = -1;
    const bool inView = pointer.x >= kViewLeft && pointer.x < kViewLeft + kViewWidth && pointer.y >= kViewBottom &&
                        pointer.y < kViewBottom + kViewHeight;
    if (inView)
        ScreenToSquare(pointer, column, row);
    const bool inField = column >= 0 && row >= 0 && column < kMaxFieldSize && row < kMaxFieldSize;
    if (chosenBonusKind >= 0 && inField) {
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(column * 44 + 22), float(row * 44 + 22), 0));
        DrawBonusIcon(chosenBonusKind, 0);
        renderDevice.PopMatrix();
    }
    if (editorTool == 13 && inField) {
        const Square* s = At(column, row);
        // A bonus already on the pointed square takes precedence over the chosen one, for both its
        // kind and its reach. The preview then shows what lies there and not what would be placed.
        const int kind = IsSquare(s) && s->bonusKind >= 0 ? s->bonusKind : chosenBonusKind;
        const int reach = IsSquare(s) && s->bonusKind >= 0 ? s->bonusValue : chosenBonusValue;
        // The tables above have eight entries, so only kinds 0 to 7 may index them.
        if (kind >= 0 && kind < 8) {
            renderDevice.EnableTexture(false);
            // The steps start at 0, so a reach of 3 covers the pointed square and two beyond it.
            // The pointed square is painted once for each ray and looks stronger than the others.
            renderDevice.SetColor(Color(255, 0, 0, 50));
            // A ray stops at the edge of the field.
            for (int k = 0; k < std::min(reach, kMaxFieldSize); ++k)
                for (int d = 0; d < 8; ++d)
                    if (kRaysOfKind[kind] & (1 << d))
                        Box((column + k * kRayDirections[d][0]) * 44 + 4, (row + k * kRayDirections[d][1]) * 44 + 4,
                            36, 36);
            renderDevice.EnableTexture(true);
            renderDevice.ResetColor();
        }
    }
}

// Works in screen pixels, so columns of the field are shifted by the camera by hand. The order
// matters: the selected tool's marker goes over the toolbar, and the hint and palette come after
// both.
void GameField::DrawEditorScreenOverlays()
{
    if (!editorMode)
        return;
    if (editorTool == 16) {
        // With the camera at 100 the first column is 2, drawn at 88 - 100 = -12 and so partly off
        // the screen. Twenty columns are enough to fill its 800 pixels, and kMaxFieldSize bounds
        // the index into debrisLimit.
        const int first = std::max(0, int(cameraX) / 44), last = std::min(kMaxFieldSize, first + 20);
        for (int i = first; i < last; ++i) {
            const int x = i * 44 - int(cameraX);
            if (editLeftRightTexture) {
                editLeftRightTexture->Bind();
                Box(x, 44, editLeftRightTexture->pictureWidth, editLeftRightTexture->pictureHeight);
            }
            if (renderDevice.BindFont("arialSmall"))
                renderDevice.DrawText(x + 22, 44, std::to_string(debrisLimit[i]), 1.0f, 2);
            if (debrisLimit[i] > 0) {
                renderDevice.EnableTexture(false);
                // A higher limit gives a stronger column: alpha is 68 for 1 and 124 for 15. The
                // cap at 15 holds it there for larger limits.
                renderDevice.SetColor(Color(255, 0, 0, uint8_t((std::min(debrisLimit[i], 15) + 16) * 4)));
                Box(x + 2, 66, 40, 8800);
                renderDevice.EnableTexture(true);
                renderDevice.ResetColor();
            }
        }
    }
    if (editPanelTexture) {
        editPanelTexture->Bind();
        renderDevice.DrawQuad(Rect(0, 0, 800, 44), 0, 0.78125f, 0, 0.6875f);
    }
    renderDevice.EnableTexture(false);
    renderDevice.SetBlendMode(2);
    // The alpha swings between 32 and 96, so the marker of the selected tool blinks without
    // vanishing. Tools sit 44 pixels apart, so tool 3 is marked from x 134.
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(64 - int(-32 * std::sin(10 * clock)))));
    Box(editorTool * 44 + 2, 2, 40, 40);
    renderDevice.EnableTexture(true);
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
    const Point pointer = input.getMousePos();
    if (toolHintTime > 0 && renderDevice.BindFont("arial")) {
        // The hint keeps full strength until one unit of its time is left and then fades with it.
        // At 0.25 left the text has alpha 63 and its box 31.
        const float h = std::min(toolHintTime, 1.0f);
        const int width = renderDevice.GetTextWidth(toolHint, "arial");
        const int height = renderDevice.GetFontLineHeight("arial");
        renderDevice.EnableTexture(false);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(255 * h * 0.5f)));
        // The text is drawn at a scale of 0.8, so the box takes 8 / 10 of the measured size and
        // adds room around it.
        Box(pointer.x + 5, pointer.y + 10, width * 8 / 10 + 25, height * 8 / 10 + 10);
        renderDevice.EnableTexture(true);
        renderDevice.BindFont("arial");
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(255 * h)));
        renderDevice.DrawText(pointer.x + 10, pointer.y + 15, toolHint, 0.8f);
        renderDevice.ResetColor();
    }
    // The palette is two columns of four cells, 96 pixels each, filled upwards and then to the
    // right. Bonus 5 is column 1, row 1, with its centre at 480, 208. It shows only until a kind
    // is chosen.
    if (editorTool == 12 && chosenBonusKind < 0) {
        renderDevice.EnableTexture(false);
        renderDevice.SetColor(Color(128, 128, 128, 128));
        Box(336, 64, 192, 384);
        renderDevice.EnableTexture(true);
        renderDevice.ResetColor();
        for (int i = 0; i < 8; ++i) {
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(float(384 + i / 4 * 96), float(112 + i % 4 * 96), 0));
            DrawBonusIcon(i, 0);
            renderDevice.PopMatrix();
        }
        if (pointer.x >= 336 && pointer.x < 528 && pointer.y >= 64 && pointer.y < 448) {
            renderDevice.EnableTexture(false);
            renderDevice.SetColor(Color(255, 0, 0, 64));
            // Integer division snaps the pointer to its cell: x 450 gives 114 / 96 * 96 = 96, so
            // the box starts at 432. The test above keeps the differences from being negative,
            // which would round the wrong way.
            Box(336 + (pointer.x - 336) / 96 * 96, 64 + (pointer.y - 64) / 96 * 96, 96, 96);
            renderDevice.EnableTexture(true);
            renderDevice.ResetColor();
        }
    }
}

void GameField::DrawEditorSliders()
{
    if (!editorMode || editorTool != 9 || !selectedDecoration)
        return;
    // The sliders are placed anew before each drawing, so they match the decoration that is
    // selected now.
    PlaceDecorationSliders();
    rotationSlider.Draw();
    scaleSlider.Draw();
}

void GameField::DrawEditorTimeBar()
{
    renderDevice.EnableTexture(false);
    Box(770, 60, 1, 500);
    // The factor is 1 / 900, so the bar of 500 pixels stands for 900 seconds: 450 puts the handle
    // at 310, its middle.
    const int y = LerpInt(60, 560, editorReceiverTime * 0.0011111111f);
    Box(762, y - 4, 16, 8);
    renderDevice.EnableTexture(true);
    if (!renderDevice.BindFont("arialSmall"))
        return;
    renderDevice.DrawText(770, y + 5, EditorTimeText(editorReceiverTime), 1.0f, 2, true);
}

// Fractions are cut, not rounded: 75.9 gives 01:15. Minutes are not folded into hours and simply
// take more digits. The clamp comes before the conversion because a value outside the 64-bit range
// has no defined result.
std::string GameField::EditorTimeText(float seconds)
{
    // A level's time may be any length: whole seconds in 64 bits.
    const double t = std::clamp(double(seconds), -9.0e18, 9.0e18);
    const long long minutes = static_cast<long long>(t) / 60;
    const long long rest = static_cast<long long>(t - double(minutes) * 60);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, rest);
    return text;
}

void GameField::DrawEditorStatistics()
{
    if (!editorMode || !logView)
        return;
    // The colours are relative to the busiest square of the whole field, not of the visible part,
    // so scrolling does not change them.
    float m = 0;
    for (const Square& s : squares)
        m = std::max(m, s.logCounter);
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    for (int c = fc; c < std::min(fc + nc, kGridSize); ++c)
        for (int r = fr; r < std::min(fr + nr, kGridSize); ++r) {
            const Square* s = squareGrid[size_t(c * kGridSize + r)];
            // Without any logged time m is 0 and the division is avoided; all squares are then
            // pure green. The square with the highest count is pure red.
            const float t = m > 0 ? std::min(1.0f, s->logCounter / m) : 0.0f;
            renderDevice.EnableTexture(false);
            renderDevice.SetColor(Color(uint8_t(LerpInt(0, 255, t)), uint8_t(LerpInt(255, 0, t)), 0, 128));
            Box((c - 1) * 44, (r - 1) * 44, 44, 44);
            renderDevice.EnableTexture(true);
            renderDevice.ResetColor();
            if (renderDevice.BindFont("arialSmall")) {
                char value[32];
                // Two decimals are kept by cutting: 1.239 becomes 123 and then 1.23.
                std::snprintf(value, sizeof value, "%g", double(int(s->logCounter * 100)) * 0.01);
                renderDevice.DrawText((c - 1) * 44 + 22, (r - 1) * 44 + 22, value, 1.0f, 2, true);
            }
        }
    renderDevice.ResetColor();
    // Each tool has its own two counts, starting at 1 so that the first label reads 1. A count
    // moves on only after its label is drawn, so the numbers follow the order of the records, and
    // a swap shows the same number on both squares.
    int taken[4] = {1, 1, 1, 1}, used[4] = {1, 1, 1, 1};
    for (const BonusLogRecord& b : bonusLog) {
        // A log may name a tool the game does not have: it is not shown.
        if (b.kind < 0 || b.kind > 3)
            continue;
        const int kind = b.kind;
        // Kind 2 acts on two squares, and only for it is the second pair of coordinates read.
        const int places = kind == 2 ? 2 : 1;
        const int xs[2] = {b.x, b.x2}, ys[2] = {b.y, b.y2};
        // The tool's icon centred on its square (on both of the swap's).
        if (Texture* icon = editorToolIcons[size_t(kind)]) {
            icon->Bind();
            // The offset uses the picture's size and the box the padded size, so the visible
            // picture is centred and the padding falls outside it.
            for (int p = 0; p < places; ++p)
                Box(xs[p] * 44 + 22 - icon->pictureWidth / 2, ys[p] * 44 + 22 - icon->pictureHeight / 2,
                    icon->paddedWidth, icon->paddedHeight);
        }
        const std::string text = b.taken ? "taked: " + std::to_string(taken[kind]) : "used: " + std::to_string(used[kind]);
        for (int p = 0; p < places; ++p) {
            if (renderDevice.BindFont("arialSmall"))
                renderDevice.DrawText(xs[p] * 44 + 22, ys[p] * 44 + 22 + 15, text, 1.0f, 2, true);
        }
        if (b.taken)
            ++taken[kind];
        else if (b.used)
            ++used[kind];
    }
    renderDevice.ResetColor();
}
