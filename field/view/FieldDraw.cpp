// The field's frame in its fixed order: background, ground layers, walls,
// chips, bonus squares, the controllers' pictures, the chain and the
// receivers in field space; then the screen-space layers over them.
#include <algorithm>
#include <cmath>

#include "fairy/Faerie.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace {

const float kPi = 3.14159265f;
const Vec3 kZAxis(0, 0, 1);

// Tiles of the edge-corner picture by the mask of solid cells around a corner.
const int kCornerTiles[16][2] = {{-1, -1}, {5, -1},  {3, -1},  {23, -1}, {27, -1}, {16, -1},
                                 {2, 22},  {22, -1}, {25, -1}, {0, 24},  {14, -1}, {24, -1},
                                 {26, -1}, {0, -1},  {2, -1},  {-1, -1}};

}  // namespace

// Two nested matrix pushes frame the work. Between the inner push and its pop, positions are field
// pixels, 44 to a square, shifted by the camera; after that pop they are screen pixels. A new
// layer has to go on the right side of that pop, and its place in the sequence decides what it
// covers.
void GameField::Draw()
{
    renderDevice.SetMatrixMode(1);
    renderDevice.PushMatrix();
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    // styleIndex can be negative, so it is tested before it indexes styles, here and where a
    // slot's colour is looked up.
    const bool deepWater = styleIndex >= 0 && (styles[styleIndex].name == "WaterDragon" ||
                                               styles[styleIndex].name == "WaterUndine");
    DrawStyleBackground(deepWater ? 0.5f : 1.0f);

    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(0, kViewBottom, 0));
    renderDevice.Translate(Vec3(-cameraX, -cameraY, 0));
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(FieldAlpha(255))));
    DrawDecorations(-4, -1);

    if (Texture* t = style.slot[kBgEmpty]) {
        t->Bind();
        Color c = styleIndex >= 0 ? styles[styleIndex].color[kBgEmpty] : Color();
        c.a = uint8_t(FieldAlpha(255));
        renderDevice.SetColor(c);
        // The padded size turns pixels into texture coordinates; the minimum of 1 avoids a
        // division by zero.
        const float W = float(std::max(1, t->paddedWidth)), H = float(std::max(1, t->paddedHeight));
        for (int c0 = fc; c0 < fc + nc; ++c0) {
            for (int r0 = fr; r0 < fr + nr; ++r0) {
                // squareGrid is stored column by column, so the index is column * kGridSize + row.
                const Square* s = squareGrid[size_t(c0 * kGridSize + r0)];
                // The sentinel stands in cells without a square. Squares that carry earth are left
                // to DrawEarthLayers.
                if (s == &sentinel || s->earthLevel != 0)
                    continue;
                // Taking the offset from the square's own column and row lets the picture run on
                // from square to square. With a 256-wide texture column 3 starts at 132 / 256 =
                // 0.516, and column 6 already passes 1, so the texture has to repeat.
                const float u = float(s->column * 44) / W, v = 1 - float(s->row * 44) / H;
                // Grid indices run one ahead of field positions: grid column 1 is drawn at x = 0.
                renderDevice.DrawQuad(Rect((c0 - 1) * 44, (r0 - 1) * 44, 44, 44), u, u + 44 / W, v, v + 44 / H);
            }
        }
    }
    renderDevice.ResetColor();
    DrawEnergy(1.0f, true);
    if (faerie.IsShown() && faerie.currentJob.hintId == "THIS_IS_ENERGY") {
        renderDevice.SetBlendMode(2);
        // The sine is brought to 0..1 and then quartered, so the glow pulses between 0 and 0.25.
        // The blend mode has to go back to 0 for the layers that follow.
        DrawEnergyGlow(std::min(1.0f, std::max(0.0f, (std::sin(4 * clock) + 1) * 0.5f)) * 0.25f);
        renderDevice.SetBlendMode(0);
    }
    if (helpPulse > 0) {
        renderDevice.SetBlendMode(2);
        DrawEnergyGlow(float(helpPulse) / 255.0f);
        renderDevice.SetBlendMode(0);
    }
    DrawEdgeCorners(fc, fr);
    DrawEarthLayers(fc, fr, nc, nr);
    DrawWallTiles();
    DrawTransitions(fc, fr);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(FieldAlpha(255))));
    DrawDecorations(1, 4);
    renderDevice.ResetColor();
    DrawControllers(1);
    // Emptied before the chip passes and drawn after them, so bonuses queued in between lie over
    // the chips and none are left from the frame before.
    deferredBonuses.clear();
    effects1.Draw();
    DrawChips(0);
    DrawChips(1);
    effects2.Draw();
    DrawChips(2);
    DrawSwapFrames();
    DrawEditorArrowCells(fc, fr);
    // One bind serves the whole list; DrawBonusSquare binds this picture again after its rays to
    // keep that true.
    if (squareExternsTexture)
        squareExternsTexture->Bind();
    for (const DeferredBonus& entry : deferredBonuses)
        DrawBonusSquare(entry);
    renderDevice.ResetColor();
    effects3.Draw();
    DrawChainHighlight(chain);
    DrawChainArrows(1.0f, 5.0f, chain);
    DrawEditorFieldOverlays(fc, fr);
    // The origin moves to the receiver's centre, as DrawReceiver expects: x = 3 and width = 2 give
    // 132 + 44 = 176.
    for (EnergyReceiver& r : receivers) {
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(r.x * 44 + r.width * 44 / 2), float(r.y * 44 + r.height * 44 / 2), 0));
        DrawReceiver(r);
        renderDevice.PopMatrix();
    }
    // A second pass, so that one receiver's effects are not covered by the picture of the next.
    for (EnergyReceiver& r : receivers) {
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(r.x * 44 + r.width * 44 / 2), float(r.y * 44 + r.height * 44 / 2), 0));
        if (r.effects)
            r.effects->Draw();
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
    DrawControllers(2);
    effects4.Draw();
    DrawFirstLevelOverlay();
    DrawStartPointer();
    DrawEditorStatistics();
    renderDevice.PopMatrix();
    renderDevice.SetMatrixMode(1);
    DrawEditorSliders();

    DrawFirstLevelHelp();
    DrawMapScreen();
    if (!editorMode) {
        // The flag picks the fairy's depth: here she goes beneath the display, otherwise she is
        // drawn near the end, over the dimming. In editor mode with the flag set she is drawn in
        // neither place.
        if (faerieUnderDisplay)
            faerie.Draw();
        DrawDisplay();
        fieldEffects.Draw();
    }
    DrawReceiverArrow();
    DrawEditorScreenOverlays();
    // The black rectangle covers what the 800 x 600 screen shows so far; the statistics, level
    // texts and tooltip come later and keep their brightness. An alpha of 0.5 gives byte 127.
    // Texturing is off for the plain rectangle and must be back on afterwards.
    if (screenDim) {
        renderDevice.EnableTexture(false);
        renderDevice.SetColor(Color(0, 0, 0, uint8_t(int(255 * std::min(1.0f, std::max(0.0f, screenDimAlpha))))));
        renderDevice.DrawRect(0, 0, 800, 600);
        renderDevice.EnableTexture(true);
        renderDevice.ResetColor();
    }
    DrawStatistics();
    DrawControllers(3);
    DrawLevelTexts();
    if (!faerieUnderDisplay)
        faerie.Draw();
    if (!editorMode)
        tooltip.Draw(1.0f);
    else
        DrawEditorTimeBar();
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

// Draw calls this three times a frame: stage 1 between ground and chips, 2 over the receivers, 3
// over the dimming. Each call sweeps the list once per layer, so lower drawLayer values come first
// and list order holds within a layer. A controller whose drawLayer is outside 1..3 is not drawn.
void GameField::DrawControllers(int stage)
{
    renderDevice.ResetColor();
    for (int layer = 1; layer <= 3; ++layer) {
        // Index loop: drawing starts no controller, but the list is the
        // field's own and may be read while it is in use elsewhere.
        for (size_t i = 0; i < controllers.size(); ++i) {
            FieldController* c = controllers[i];
            if (c->drawLayer != layer)
                continue;
            if (stage == 1)
                c->DrawUnder();
            else if (stage == 2)
                c->DrawOver();
            else
                c->DrawTop();
        }
    }
    renderDevice.ResetColor();
}

// Draws 44-pixel tiles centred on the point where four squares meet, chosen by which of the four
// are solid. fc and fr must not be negative, as the grid is indexed unchecked.
void GameField::DrawEdgeCorners(int fc, int fr)
{
    Texture* t = style.slot[kTransh];
    if (!t)
        return;
    t->Bind();
    Color colour = styleIndex >= 0 ? styles[styleIndex].color[kTransh] : Color();
    colour.a = uint8_t(FieldAlpha(180));
    renderDevice.SetColor(colour);
    const float W = float(std::max(1, t->paddedWidth)), H = float(std::max(1, t->paddedHeight));
    auto solid = [&](int c, int r) {
        const Square* s = squareGrid[size_t(c * kGridSize + r)];
        // Cells without a square count as solid, so the outer rim of the field gets corner tiles
        // too.
        return s == &sentinel || s->earthLevel > 0;
    };
    // The 20 x 14 window of corners stays inside the grid: c + 1 and r + 1
    // are read too.
    const int lastC = std::min(fc + 19, kGridSize - 2), lastR = std::min(fr + 13, kGridSize - 2);
    for (int c = fc; c <= lastC; ++c) {
        for (int r = fr; r <= lastR; ++r) {
            // Bit 1 is the square at (c, r), 2 the one at c + 1, 4 the one at r + 1 and 8 the
            // diagonal one. Mask 6, two solid squares that touch only at the corner, takes tiles 2
            // and 22; masks 0 and 15 take none.
            const int mask = (solid(c, r) ? 1 : 0) + (solid(c + 1, r) ? 2 : 0) + (solid(c, r + 1) ? 4 : 0) +
                             (solid(c + 1, r + 1) ? 8 : 0);
            for (int tile : kCornerTiles[mask]) {
                if (tile < 0)
                    continue;
                // Tiles are counted from the top, 11 to a row, while v is measured from the other
                // end: tile 27 is column 5 of row 2, so u = 220 / W and v = 1 - 132 / H.
                const float u = float((tile % 11) * 44) / W, v = 1 - float((tile / 11 + 1) * 44) / H;
                renderDevice.DrawQuad(Rect(c * 44 - 22, r * 44 - 22, 44, 44), u, u + 44 / W, v, v + 44 / H);
            }
        }
    }
    renderDevice.ResetColor();
}

// One pass per earth level keeps that level's texture bound for its squares; a level without a
// texture is left out. A square being cleared gets its ground first and then a crossfade of two
// breaking stages over it.
void GameField::DrawEarthLayers(int fc, int fr, int nc, int nr)
{
    static const int kSlots[3] = {kBgBottom, kBgMiddle, kBgTop};
    for (int level = 1; level <= 3; ++level) {
        Texture* t = style.slot[kSlots[level - 1]];
        if (!t)
            continue;
        t->Bind();
        Color colour = styleIndex >= 0 ? styles[styleIndex].color[kSlots[level - 1]] : Color();
        colour.a = uint8_t(FieldAlpha(255));
        const float W = float(std::max(1, t->paddedWidth)), H = float(std::max(1, t->paddedHeight));
        for (int c = fc; c < fc + nc; ++c) {
            for (int r = fr; r < fr + nr; ++r) {
                const Square* s = squareGrid[size_t(c * kGridSize + r)];
                if (s == &sentinel || s->fixed || s->earthLevel != level)
                    continue;
                const float u = float(s->column * 44) / W, v = float(s->row * 44) / H;
                const Rect quad(int(s->pixelX), int(s->pixelY), 44, 44);
                // Set again for each square, because the breaking stages change the current
                // colour.
                renderDevice.SetColor(colour);
                if (!s->earthClearing || !breakingsTexture) {
                    renderDevice.DrawQuad(quad, u, u + 44 / W, v, v + 44 / H);
                    continue;
                }
                renderDevice.SetColor(Color(colour.r, colour.g, colour.b, uint8_t(FieldAlpha(255))));
                renderDevice.DrawQuad(quad, u, u + 44 / W, v, v + 44 / H);
                // Progress runs through three stages. At 0.5, sp is 1.15, so stage 0 starts from
                // alpha 216 and stage 1 gets 38. From a progress of about 1.3 on, the last stage
                // stays at full strength.
                const float sp = s->earthClearProgress * 2.3f;
                int k = int(sp);
                float f = sp - float(k);
                if (k > 2) {
                    k = 2;
                    f = 1;
                }
                // The second modulo keeps the row in 0..3 when chipKind is negative: a sum of -1
                // gives -1 % 4 = -1 and then 3. The choice depends on the square's own values, so
                // the pattern does not jump from frame to frame.
                const int variant = ((s->chipKind + s->column + s->row) % 4 + 4) % 4;
                breakingsTexture->Bind();
                auto stage = [&](int n, int a) {
                    renderDevice.SetColor(Color(colour.r, colour.g, colour.b, uint8_t(std::min(255, std::max(0, a)))));
                    // Stages lie in columns and variants in rows, 44 pixels each in a 256-pixel
                    // picture; 0.171875 is 44 / 256.
                    const float cu = float(n * 44) / 256.0f, cv = 1 - float((variant + 1) * 44) / 256.0f;
                    renderDevice.DrawQuad(quad, cu, cu + 0.171875f, cv, cv + 0.171875f);
                };
                if (k > 0)
                    stage(k - 1, FieldAlpha(int(255 - 255 * f)));
                stage(k, int(255 * f));
                // The next square of this level needs the ground texture again.
                t->Bind();
            }
        }
    }
    renderDevice.ResetColor();
}

void GameField::DrawWallTiles()
{
    if (!style.wallTiles || wallTiles.empty())
        return;
    style.wallTiles->Bind();
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(FieldAlpha(255))));
    for (const WallTile& w : wallTiles) {
        // Tiles wholly outside the 800 x 554 view and its 5-pixel margin are skipped: with cameraX
        // = 100, those that start beyond 905 or end before 95.
        if (float(w.x) > cameraX + 800 + 5 || float(w.x + w.width) < cameraX - 5 ||
            float(w.y) > cameraY + 554 + 5 || float(w.y + w.height) < cameraY - 5)
            continue;
        renderDevice.DrawRotatedRectUV(Rect(w.x, w.y, w.width, w.height), w.left, w.right, w.bottom, w.top, w.turn);
    }
    renderDevice.ResetColor();
}

void GameField::DrawTransitions(int fc, int fr)
{
    Texture* t = style.slot[kStrata];
    if (!t)
        return;
    t->Bind();
    Color colour = styleIndex >= 0 ? styles[styleIndex].color[kStrata] : Color();
    colour.a = uint8_t(FieldAlpha(255));
    renderDevice.SetColor(colour);
    // There is no sentinel test here, so for cells without a square the sentinel's own earthLevel
    // enters the code.
    auto earth = [&](int c, int r) { return squareGrid[size_t(c * kGridSize + r)]->earthLevel; };
    // The window stays inside the grid; c + 1 and r + 1 are read too.
    const int firstC = std::max(0, fc - 1), lastC = std::min(fc + 18, kGridSize - 2);
    const int firstR = std::max(0, fr - 1), lastR = std::min(fr + 12, kGridSize - 2);
    for (int c = firstC; c <= lastC; ++c) {
        for (int r = firstR; r <= lastR; ++r) {
            // The four levels are base-4 digits: 1, 0, 2, 3 give 1 + 0 + 32 + 192 = 225. Levels
            // 0..3 keep the code within 0..255, and a code outside that range falls back to entry
            // 0.
            int code = earth(c, r) + 4 * earth(c + 1, r) + 16 * earth(c, r + 1) + 64 * earth(c + 1, r + 1);
            if (code < 0 || code > 255)
                code = 0;
            for (const EarthPiece& p : earthPieces[code])
                renderDevice.DrawQuad(Rect(p.x - 44 + c * 44, p.y - 44 + r * 44, p.width, p.height), p.left, p.right,
                                      p.v0, p.v1);
        }
    }
    renderDevice.ResetColor();
}

// Icon and rays are placed relative to the queued position. A kind outside 0..7 gets no icon but
// can still have rays.
void GameField::DrawBonusSquare(const DeferredBonus& entry)
{
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(FieldAlpha(entry.alpha))));
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(entry.x, entry.y, entry.z));
    if (entry.kind >= 0 && entry.kind <= 7)
        DrawBonusIcon(entry.kind, entry.charge);
    if (entry.raySpeed > 0.05f && rayTexture) {
        renderDevice.SetBlendMode(2);
        rayTexture->Bind();
        const float t = clock, P = entry.rayPhase, f = entry.flashProgress;
        // A restored charge can pass 1: the rays' alpha stays a byte.
        const int A = int(std::min(1.0f, std::max(0.0f, entry.charge)) * 255);
        const float u = 0.05f * t;
        for (int k = 0; k < 8; ++k) {
            const float fk = float(k);
            // The product of sines stays within -1..1, so the bracket lies in 0.4..1.2. A
            // flashProgress of 1 doubles the ray, and rayPhase scales it as a whole.
            const float sx = (std::sin(0.7f * t + 3 - 2 * fk) * std::sin(fk + t) * 0.4f + 0.8f) * (f + 1) * P;
            const float sy = (std::sin(0.54f * t + 4 * fk + 2) * std::sin(0.34f * t - fk) * 0.4f + 0.8f) * (f + 1) * P;
            const float angle = std::sin((0.03f * fk + 0.04f) * t) * std::sin(3 * fk + u) * 360 +
                                std::sin(10 * fk + u) * 120;
            // The cosine and sine below need radians, while Rotate gets the angle in degrees.
            const float a = angle * kPi / 180;
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(1.5f * std::cos(a) + 0.75f * std::sin(t), 1.125f * std::sin(a) * std::cos(t + 3), 0));
            renderDevice.ScaleXYZ(sx, sy, 1);
            renderDevice.Rotate(kZAxis, angle);
            // The ray fades as the flash enlarges it: with A = 255, a flashProgress of 0.5 gives w
            // = 0.707 and alpha 75, and 1 gives 0.
            const float w = std::sin(f * kPi / 2);
            const int alpha = w <= 0 ? A : w >= 1 ? 0 : A - int(float(A) * w);
            renderDevice.SetColor(Color(105, 174, 183, uint8_t(FieldAlpha(alpha))));
            renderDevice.DrawRect(-8, -10, 64, 20);
            renderDevice.PopMatrix();
        }
        renderDevice.SetBlendMode(0);
        // The rays bound their own texture, and the icon of the next entry relies on this one.
        if (squareExternsTexture)
            squareExternsTexture->Bind();
    }
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

void GameField::DrawReceiver(const EnergyReceiver& r)
{
    if (editorMode) {
        // The camera's sensitivity around the receiver, as a cross of squares.
        renderDevice.EnableTexture(false);
        renderDevice.SetColor(Color(0, 255, 0, 100));
        // The cap keeps a large cameraSens from stretching the loop; a negative one draws no
        // cross.
        const int reach = std::min(r.cameraSens, kMaxFieldSize);
        for (int k = -reach; k <= reach; ++k) {
            renderDevice.DrawRect(44 * k - 20, -20, 40, 40);
            renderDevice.DrawRect(-20, 44 * k - 20, 40, 40);
        }
        renderDevice.ResetColor();
        renderDevice.EnableTexture(true);
    }
    if (receiverTexture) {
        receiverTexture->Bind();
        renderDevice.ResetColor();
        renderDevice.DrawQuad(Rect(-r.width * 44 / 2, -r.height * 44 / 2, r.width * 44, r.height * 44), r.texLeft,
                              r.texRight, r.texBottom, r.texTop);
    }
    DrawReceiverActivation();
    if (receiverSymbols) {
        receiverSymbols->Bind();
        // Twenty levels share a set of 40 frames, and levels from 60 on stay with the last: level
        // 45 uses set 2, frames 80..119.
        const int book = std::min(3, std::max(0, levelNumber / 20));
        // The fraction of 0.6 * clock walks through a set in about 1.67 clock units. At level 45
        // and clock 0.5 the frame is 80 + 12 = 92, column 16 of row 4 with 19 to a row, so u = 832
        // / 1024 and v = 208 / 512.
        const int frame = 40 * book + std::min(39, int(40 * (0.6f * clock - std::floor(0.6f * clock))));
        const float u = float(52 * (frame % 19)) / 1024.0f, v = float(52 * (frame / 19)) / 512.0f;
        // ResetLevelUi starts receiverActivation at -0.5, hence the floor of 0. At 1 the symbol
        // has faded to 0.7 of the field's alpha.
        const float p = receiverActivating ? std::max(0.0f, receiverActivation) : 0.0f;
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(255 * std::min(1.0f, std::max(0.0f, (1 - 0.3f * p) * fieldAlpha))))));
        renderDevice.DrawQuad(Rect(-26, -26, 52, 52), u, u + 0.05078125f, v, v + 0.1015625f);
        renderDevice.ResetColor();
    }
}
