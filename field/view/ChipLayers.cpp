// The live contents of the squares, drawn in field space: the energy water
// and its cells, the chips in three passes, the dragged chain, and the two
// first-level pictures.
#include <algorithm>
#include <cmath>

#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "foundation/FormattedText.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "engine/GUIManager.h"

namespace {

const float kPi = 3.14159265f;
const Vec3 kZAxis(0, 0, 1);

// The result lies from 0 up to 1 for negative x too, since floor rounds down: -0.25 gives 0.75.
// The fraction can therefore pick an animation frame without a sign check.
float Frac(float x) { return x - std::floor(x); }

// The sine is moved from -1..1 to 0..1 and then scaled by fa, so fa shrinks the swing and not the
// floor. At fa 1 the result runs between 32 and 128, at fa 0.5 between 32 and 80, and at fa 0 it
// stays 32.
int Pulse(float t, float fa)
{
    return LerpInt(32, 128, (std::sin(6 * t) + 1) / 2 * fa);
}

}  // namespace

// The loop walks padded grid indices, where index 1 is column or row 0 of the field. Each square
// gets one quad for its whole fill and four smaller ones for its quadrants, each with its own
// opacity. The cells come last, over the water, and the colour is reset at the end because both
// parts change it.
void GameField::DrawEnergy(float alphaScale, bool drawCells)
{
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    // One unit of clock2 runs through frames 0 to 31: a fraction of 0.5 asks for frame 16.
    Texture* frame = EnergyFrame(int(Frac(clock2) * 32));
    // The clamp comes before the narrowing to uint8_t, so an alpha product above 1 or below 0
    // cannot wrap to an unrelated opacity.
    const Color base(255, 255, 255, uint8_t(int(255 * std::min(1.0f, std::max(0.0f, alphaScale * fieldAlpha)))));
    const Color clear(255, 255, 255, 0);
    if (frame) {
        frame->Bind();
        const float W = float(std::max(1, frame->paddedWidth)), H = float(std::max(1, frame->paddedHeight));
        const int iw = std::max(1, frame->pictureWidth), ih = std::max(1, frame->pictureHeight);
        // The % operator keeps the sign of its left side, and x is -45 for grid column 0. Adding m
        // and reducing again brings that into range: with m = 128, -45 becomes 83.
        auto mod = [](int a, int m) { return ((a % m) + m) % m; };
        for (int i = 0; i < nc; ++i) {
            for (int j = 0; j < nr; ++j) {
                const int c = fc + i, r = fr + j;
                const Square* s = squareGrid[size_t(c * kGridSize + r)];
                // Positions without a square all point at the one sentinel object, so an address
                // comparison is enough to recognise them. A real square is passed over only when
                // its own fill and all four quadrant fills are empty.
                if (s == &sentinel || (s->energyFill <= 0 && s->quadrantFill[0] <= 0 && s->quadrantFill[1] <= 0 &&
                                       s->quadrantFill[2] <= 0 && s->quadrantFill[3] <= 0))
                    continue;
                // Grid column 1 starts at -1 and is 46 wide, so it reaches 45. Each square thus
                // overlaps its neighbours by a pixel on either side, and no seam shows between
                // them.
                const int x = c * 44 - 45, y = r * 44 - 45;
                // The sine plus 2 lies between 1 and 3, so a square becomes fully opaque at a fill
                // somewhere between a third and 1. This makes neighbours at the same fill differ
                // in strength; min caps the blend at 1.
                const float t = std::min(1.0f, (std::sin(4.5f * float(j) + 3 * float(i)) + 2) * s->energyFill);
                renderDevice.SetColor(ColorLerp(clear, base, t));
                // The texture position follows from the field position, so neighbouring squares
                // continue one picture instead of each starting it anew. The remainder is taken by
                // the picture's size, but the division is by the padded size, because texture
                // coordinates span the padded texture.
                const float u = float(mod(x, iw)) / W, v = float(mod(y, ih)) / H;
                renderDevice.DrawQuad(Rect(x, y, 46, 46), u, u + 46 / W, v, v + 46 / H);
                for (int k = 0; k < 4; ++k) {
                    // k % 2 picks the left or right half and k / 2 the lower or upper one. In grid
                    // column 1 the halves start at -1 and 21 and are 24 wide, so they too overlap
                    // by two pixels in the middle.
                    const int qx = (2 * c + k % 2) * 22 - 45, qy = (2 * r + k / 2) * 22 - 45;
                    const float tq =
                        std::min(1.0f, (std::sin(3.5f * float(j) + 8 * float(i)) + 2) * s->quadrantFill[k]);
                    renderDevice.SetColor(ColorLerp(clear, base, tq));
                    const float qu = float(mod(qx, iw)) / W, qv = float(mod(qy, ih)) / H;
                    renderDevice.DrawQuad(Rect(qx, qy, 24, 24), qu, qu + 24 / W, qv, qv + 24 / H);
                }
            }
        }
    }
    if (drawCells && energyPartTexture) {
        energyPartTexture->Bind();
        // The margin of 20 pixels exceeds the reach of a turned cell: its half side is 8, so a
        // corner lies at most about 11.3 from the centre. Cells with a centre just outside the
        // view are therefore not cut off early.
        const float left = cameraX - 20, right = cameraX + 800 + 20;
        const float bottom = cameraY - 20, top = cameraY + 554 + 20;
        for (const EnergyCell& cell : energyCells) {
            if (!cell.live || !(cell.pixelX > left && cell.pixelX < right && cell.pixelY > bottom && cell.pixelY < top))
                continue;
            const int q = SubCellQuadrant(cell.subX, cell.subY);
            // A cell fades as the water in its quadrant rises, so the two replace each other. With
            // a fill of 0.25 and a value of 200 the alpha is 0.75 * 200 = 150 before the field's
            // fade; at a full quadrant it is 0 and the cell is skipped. A live cell must have its
            // square set, as it is read here without a test.
            const float fill = std::min(1.0f, cell.square->quadrantFill[q]);
            Color c = style.energyRamp[size_t(std::min(255, std::max(0, int(cell.value))))];
            c.a = uint8_t(FieldAlpha(std::min(255, std::max(0, int((1 - fill) * cell.value)))));
            if (c.a == 0)
                continue;
            renderDevice.SetColor(c);
            // Turned on the CPU: a matrix per cell would end every batch.
            const float a = cell.phase * clock2 * 80 * kPi / 180;
            // The cosine and sine already carry the half side of 8, so the corners below are plain
            // sums. At angle 0 they come out at 8 pixels left, right, below and above the centre.
            const float cs = 8 * std::cos(a), sn = 8 * std::sin(a);
            const float x = cell.pixelX, y = cell.pixelY;
            renderDevice.DrawTexturedQuad(Vec3(x - cs + sn, y - sn - cs, 0), Vec3(x + cs + sn, y + sn - cs, 0),
                                          Vec3(x - cs - sn, y - sn + cs, 0), Vec3(x + cs - sn, y + sn + cs, 0), 0,
                                          1, 0, 1);
        }
    }
    renderDevice.ResetColor();
}

// Uses the same opacity formulas as DrawEnergy, but fills plain rectangles without a texture.
// These tile exactly, without the overlap used there: grid column 1 covers 0 to 44. Empty squares
// are not skipped; they are drawn with the clear colour. Texturing has to be switched on again at
// the end for whatever is drawn next.
void GameField::DrawEnergyGlow(float alpha)
{
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    const Color base(255, 255, 255, uint8_t(int(255 * std::min(1.0f, std::max(0.0f, alpha * fieldAlpha)))));
    const Color clear(255, 255, 255, 0);
    renderDevice.EnableTexture(false);
    for (int i = 0; i < nc; ++i) {
        for (int j = 0; j < nr; ++j) {
            const int c = fc + i, r = fr + j;
            const Square* s = squareGrid[size_t(c * kGridSize + r)];
            if (s == &sentinel)
                continue;
            renderDevice.SetColor(ColorLerp(clear, base, std::min(1.0f, (std::sin(4.5f * float(j) + 3 * float(i)) + 2) * s->energyFill)));
            renderDevice.DrawRect(c * 44 - 44, r * 44 - 44, 44, 44);
            for (int k = 0; k < 4; ++k) {
                renderDevice.SetColor(ColorLerp(
                    clear, base, std::min(1.0f, (std::sin(3.5f * float(j) + 8 * float(i)) + 2) * s->quadrantFill[k])));
                // Grid column 1 gives the halves 0 and 22, because the 2 taken off removes the
                // border column of the grid, counted in half squares.
                renderDevice.DrawRect((2 * c + k % 2 - 2) * 22, (2 * r + k / 2 - 2) * 22, 22, 22);
            }
        }
    }
    renderDevice.EnableTexture(true);
    renderDevice.ResetColor();
}

namespace {

// A quad at a float position of field space without a matrix of its own, so
// that consecutive chips stay in one batch.
void QuadAt(float x, float y, float w, float h, float l, float r, float b, float t)
{
    // The corners go lower left, lower right, upper left, upper right, the same order in which
    // DrawEnergy passes its turned cells.
    renderDevice.DrawTexturedQuad(Vec3(x, y, 0), Vec3(x + w, y, 0), Vec3(x, y + h, 0), Vec3(x + w, y + h, 0), l, r,
                                  b, t);
}

}  // namespace

// The caller must have checked iceTexture and must bind its own texture again afterwards, as the
// ice picture stays bound. DrawChips relies on that for the breaking stages. The cut is 52 pixels
// square, 4 more than the square on each side, and starts 172 pixels from the left; its lower edge
// is 92 pixels below the top of the texture and its upper edge 40.
void GameField::DrawIceCover(float x, float y)
{
    iceTexture->Bind();
    const float W = float(std::max(1, iceTexture->paddedWidth));
    const float H = float(std::max(1, iceTexture->paddedHeight));
    QuadAt(x - 4, y - 4, 52, 52, 172 / W, 172 / W + 52 / W, 1 - 92 / H, 1 - 92 / H + 52 / H);
}

// Each call draws only the squares that belong to the given pass, so the caller fixes the layering
// by the order of its calls. Bonuses and flashes are not drawn here but appended to
// deferredBonuses with their centre. The chip texture is the one expected to be bound at the start
// of every square, so each branch that binds another puts it back.
void GameField::DrawChips(int pass)
{
    if (!chipsTexture)
        return;
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    chipsTexture->Bind();
    const float fa = fieldAlpha;
    for (int i = 0; i < nc; ++i) {
        for (int j = 0; j < nr; ++j) {
            Square& s = *squareGrid[size_t((fc + i) * kGridSize + fr + j)];
            if (&s == &sentinel)
                continue;
            // A fixed square is passed over unless it holds a bonus. Of the rest, a square needs a
            // chip, a bonus or a stone. Where drawChip stays true below, chipKind is therefore at
            // least 0.
            if ((s.fixed && s.bonusKind < 0) || (s.chipKind < 0 && s.bonusKind < 0 && !s.stone))
                continue;
            // Pass 0 takes resting squares, pass 1 falling ones and pass 2 those both falling and
            // blocked. A square that is blocked without falling gets -1, which matches none of the
            // three.
            const int wanted = !s.falling && !s.fallBlocked ? 0 : s.falling && !s.fallBlocked ? 1
                               : s.falling && s.fallBlocked  ? 2
                                                             : -1;
            if (wanted != pass)
                continue;
            const int alpha = FieldAlpha(s.alpha);
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(alpha)));
            // The origin of the square's pictures: its corner, or the chip's
            // place with its fall and wobble.
            float ox = s.pixelX, oy = s.pixelY;
            // Stones and bonuses clear this flag, which skips the chip and its highlight but not
            // the ice further down. They also keep the plain corner as origin, without the fall
            // and wobble offsets.
            bool drawChip = true;
            if (s.stone) {
                drawChip = false;
                if (squareExternsTexture) {
                    squareExternsTexture->Bind();
                    const float W = float(std::max(1, squareExternsTexture->paddedWidth));
                    const float H = float(std::max(1, squareExternsTexture->paddedHeight));
                    const int per = std::max(1, squareExternsTexture->pictureWidth / 44);
                    // Cells are counted from the top left, while texture rows run upwards. In a
                    // picture 440 wide there are 10 cells to a row, so cell 41 is column 1 of row
                    // 4: left is 40 pixels and bottom is the height less 5 * 44 + 4. The 4 pixels
                    // are the margin of the 52 pixel quad.
                    const float left = float(41 % per * 44 - 4) / W;
                    const float bottom = float(squareExternsTexture->pictureHeight - (41 / per + 1) * 44 - 4) / H;
                    QuadAt(ox - 4, oy - 4, 52, 52, left, left + 52 / W, bottom, bottom + 52 / H);
                }
                chipsTexture->Bind();
            } else if (s.bonusKind >= 0) {
                drawChip = false;
                deferredBonuses.push_back(DeferredBonus{s.pixelX + 22, s.pixelY + 22, 0, s.bonusKind,
                                                        float(s.energyCount) / 100.0f, s.rayPhase, s.raySpeed,
                                                        s.alpha, false, 0});
            } else {
                // A flash is queued beside the chip, which is still drawn here. It differs from a
                // bonus entry in its last two values: true and the progress of the flash, instead
                // of false and 0.
                if (s.flashOn)
                    deferredBonuses.push_back(DeferredBonus{s.pixelX + 22, s.pixelY + 22, 0, s.bonusKind,
                                                            float(s.energyCount) / 100.0f, s.rayPhase, s.raySpeed,
                                                            s.alpha, true, s.flashProgress});
                ox += s.fallOffsetX + s.wobbleX;
                oy += s.fallOffsetY + s.wobbleY;
            }
            // The highlight goes down before the chip, so the chip lies over it. The blend mode,
            // the chip's alpha and texturing must all be restored, since the chip is drawn with
            // them right after.
            if (drawChip && s.digHighlight) {
                renderDevice.EnableTexture(false);
                renderDevice.SetBlendMode(2);
                renderDevice.SetColor(Color(255, 255, 255, uint8_t(Pulse(clock, fa))));
                QuadAt(ox, oy, 44, 44, 0, 1, 0, 1);
                renderDevice.SetBlendMode(0);
                renderDevice.SetColor(Color(255, 255, 255, uint8_t(alpha)));
                renderDevice.EnableTexture(true);
            }
            if (drawChip && !editorMode) {
                if (s.chipKind == kDebrisChip) {
                    if (squareExternsTexture) {
                        squareExternsTexture->Bind();
                        float l, r, b, t;
                        GetCellUV(*squareExternsTexture, 3, 0, l, r, b, t);
                        QuadAt(ox, oy, 44, 44, l, r, b, t);
                    }
                    chipsTexture->Bind();
                } else {
                    // Only a shrinking board pays for a matrix per chip. The origin moves to the
                    // chip's centre and the quad starts at -22, so the chip scales about its
                    // middle and not its corner.
                    const bool shrink = shrinkChips;
                    float cx = ox, cy = oy;
                    if (shrink) {
                        renderDevice.PushMatrix();
                        renderDevice.Translate(Vec3(ox + 22, oy + 22, 0));
                        // The scale is 0 at pulseScale 0 and 1 at pulseScale 1, with a slow start:
                        // 0.5 gives about 0.29.
                        const float k = 1 - std::cos(s.pulseScale * kPi / 2);
                        renderDevice.ScaleXYZ(k, k, 1);
                        cx = cy = -22;
                    }
                    QuadAt(cx, cy, 44, 44, s.chipLeft, s.chipRight, s.chipBottom, s.chipTop);
                    // The same picture is drawn a second time in blend mode 2, so the pulse
                    // follows the outline of the chip and not its square.
                    if (s.wobbleHighlight) {
                        renderDevice.SetBlendMode(2);
                        renderDevice.SetColor(Color(255, 255, 255, uint8_t(Pulse(clock, fa))));
                        QuadAt(cx, cy, 44, 44, s.chipLeft, s.chipRight, s.chipBottom, s.chipTop);
                        renderDevice.SetBlendMode(0);
                        renderDevice.SetColor(Color(255, 255, 255, uint8_t(alpha)));
                    }
                    if (s.pulsing && chipsShineTexture) {
                        renderDevice.SetBlendMode(2);
                        chipsShineTexture->Bind();
                        // The sheet holds 20 frames side by side and one row per chip kind.
                        // Progress 0.5 gives frame 10, with its left edge at pixel 441; min keeps
                        // progress 1 on frame 19. Only the inner 42 of the 44 pixels are used,
                        // which is why the quad is moved in by 1.
                        const int f = std::min(19, int(std::floor(20 * s.pulseProgress)));
                        const float u = float(1 + 44 * f) / 1024.0f;
                        const float v = 1.0f - float(s.chipKind * 44 + 43) / 1024.0f;
                        QuadAt(cx + 1, cy + 1, 42, 42, u, u + 42 / 1024.0f, v, v + 42 / 1024.0f);
                        chipsTexture->Bind();
                        renderDevice.SetBlendMode(0);
                        renderDevice.SetColor(Color(255, 255, 255, uint8_t(alpha)));
                    }
                    // The matrix must be popped before the ice is drawn, because ox and oy are
                    // field positions and not relative to the chip's centre.
                    if (shrink)
                        renderDevice.PopMatrix();
                }
            }
            if (s.ice > 0 && iceTexture) {
                DrawIceCover(ox, oy);
                if (s.iceBreaking) {
                    // Progress is spread over three crack stages that blend into each other. At
                    // 0.5, sp is 1.15: stage 0 fades out at alpha 216 before the field's fade, and
                    // stage 1 comes in at 38.
                    const float sp = 2.3f * s.iceBreakProgress;
                    int k = int(sp);
                    float f = sp - float(k);
                    // Past the last stage the picture holds still at stage 2 with full strength,
                    // so a late progress value cannot read beyond the three stages.
                    if (k > 2) {
                        k = 2;
                        f = 1;
                    }
                    // The crack variant depends only on the place and the chip kind, so it does
                    // not flicker from frame to frame. chipKind can be negative under a stone or
                    // bonus, hence the second remainder: a sum of -1 gives variant 3.
                    const int v = ((s.column + s.row + s.chipKind) % 4 + 4) % 4;
                    // Columns of the ice picture are stages and rows from the top are variants;
                    // 0.171875 is 44 / 256. It draws with the texture DrawIceCover left bound.
                    auto stage = [&](int n, int a) {
                        renderDevice.SetColor(Color(255, 255, 255, uint8_t(std::min(255, std::max(0, a)))));
                        const float u = float(44 * n) / 256.0f, vb = 1 - float(44 * (v + 1)) / 256.0f;
                        QuadAt(ox, oy, 44, 44, u, u + 0.171875f, vb, vb + 0.171875f);
                    };
                    if (k > 0)
                        stage(k - 1, FieldAlpha(int(255 - 255 * f)));
                    stage(k, int(255 * f));
                }
                chipsTexture->Bind();
            }
        }
    }
    renderDevice.ResetColor();
}

// Lays a second, brighter picture of each chained chip over the field, then a glowing ring on the
// last cell once the chain has more than three. Everything is drawn in blend mode 2, so the mode,
// the colour and the chip texture are put back at the end.
void GameField::DrawChainHighlight(const Chain& c)
{
    if (c.empty() || !chipsTexture)
        return;
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    const int n = int(c.size());
    renderDevice.SetBlendMode(2);
    chipsTexture->Bind();
    for (int i = 0; i < n; ++i) {
        // Chain cells use field coordinates, but the visible range is in padded grid indices; the
        // 1 converts between them.
        const int gc = c[size_t(i)].column + 1, gr = c[size_t(i)].row + 1;
        if (gc < fc || gc >= fc + nc || gr < fr || gr >= fr + nr)
            continue;
        const Square* s = At(c[size_t(i)].column, c[size_t(i)].row);
        if (!IsSquare(s) || s->fixed || s->chipKind < 0)
            continue;
        // One or two cells glow steadily at a third of the chip's alpha, 85 for 255. From three
        // on, the factor moves between 0.5 and 1, so the alpha swings between about a quarter and
        // a half. The delay of 0.25 per cell makes the swing run along the chain.
        const int a = n < 3 ? s->alpha / 3
                            : LerpInt(0, s->alpha / 2, (std::fabs(std::sin(5 * clock - 0.25f * float(i))) + 1) * 0.5f);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(FieldAlpha(a))));
        renderDevice.PushMatrix();
        // The chips circle with a radius that grows with the chain: 1.3 pixels for three cells, 2
        // for ten.
        const float k = float(n) * 0.1f + 1;
        renderDevice.Translate(Vec3(s->pixelX + s->fallOffsetX + s->wobbleX + k * std::sin(5 * clock),
                                    s->pixelY + s->fallOffsetY + s->wobbleY + k * std::cos(5 * clock), 0));
        renderDevice.DrawQuad(Rect(2, 2, 40, 40), s->chipLeft, s->chipRight, s->chipBottom, s->chipTop);
        if (s->ice > 0 && iceTexture) {
            iceTexture->Bind();
            const float W = float(std::max(1, iceTexture->paddedWidth));
            const float H = float(std::max(1, iceTexture->paddedHeight));
            renderDevice.DrawQuad(Rect(-4, -4, 52, 52), 172 / W, 172 / W + 52 / W, 1 - 92 / H, 1 - 92 / H + 52 / H);
            chipsTexture->Bind();
        }
        renderDevice.PopMatrix();
    }
    if (n > 3 && ringTexture) {
        const Square* s = At(c.back().column, c.back().row);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(s->pixelX + 22, s->pixelY + 22, 0));
        ringTexture->Bind();
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(FieldAlpha(int(chainGlowAlpha * 64)))));
        // Three copies of the ring turn at different rates; the first has sin(0) and stands still.
        // Each copy's size also trembles by at most 4 percent around chainGlow, since the two
        // sines add up to no more than 2 and are multiplied by 0.02.
        for (int k = 0; k < 3; ++k) {
            renderDevice.PushMatrix();
            renderDevice.Rotate(kZAxis, std::sin(13.4f * float(k)) * 720 * clock);
            const float scale = ((std::sin(25 * clock + 173 * s->pixelX + 19 * float(k)) +
                                  std::sin(13 * clock + 53 * s->pixelY - 17 * float(k))) *
                                     0.02f +
                                 1) *
                                chainGlow;
            renderDevice.Scale(scale);
            renderDevice.DrawRect(-64, -64, 128, 128);
            renderDevice.PopMatrix();
        }
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
    chipsTexture->Bind();
    renderDevice.SetBlendMode(0);
}

// Draws one arrow for each pair of neighbouring cells, so a chain of n cells has n - 1. The tint
// comes from the chip in the first cell, or is the default colour when that cell has no chip. With
// two cells A is 0 and the arrow does not move.
void GameField::DrawChainArrows(float alpha, float speed, const Chain& c)
{
    const int n = int(c.size());
    if (n < 2 || !arrowsTexture)
        return;
    const Square* first = At(c[0].column, c[0].row);
    Color tint = first->chipKind >= 0 ? chipColors[size_t(first->chipKind & 255)] : Color();
    tint.a = uint8_t(FieldAlpha(int(255 * std::min(1.0f, std::max(0.0f, alpha)))));
    arrowsTexture->Bind();
    const float W = float(std::max(1, arrowsTexture->paddedWidth)), H = float(std::max(1, arrowsTexture->paddedHeight));
    const float A = n < 3 ? 0.0f : 0.8f * float(chain.size()) + 3;
    for (int i = 0; i + 1 < n; ++i) {
        const FieldCell a = c[size_t(i)], b = c[size_t(i) + 1];
        int d, dx, dy;
        // The direction is decided by column first to the right, then upwards, then to the left,
        // with down as what remains. This expects consecutive cells to differ in one coordinate
        // only. d also chooses the 44 pixel column of the arrow texture.
        if (b.column > a.column) {
            d = 0, dx = 1, dy = 0;
        } else if (b.row > a.row) {
            d = 1, dx = 0, dy = 1;
        } else if (b.column < a.column) {
            d = 2, dx = -1, dy = 0;
        } else {
            d = 3, dx = 0, dy = -1;
        }
        renderDevice.PushMatrix();
        // The arrow slides from 0 to A / 2 pixels along its own direction and back; the 0.25 per
        // index staggers the arrows into a wave.
        const float k = A * 0.5f * (1 - std::fabs(std::cos(0.25f * float(i) + speed * clock)));
        renderDevice.Translate(Vec3(float(dx) * k, float(dy) * k, 0));
        // Half a square in the arrow's direction centres the quad on the shared edge. From column
        // 3 to the right it spans 154 to 198, around the edge at 176.
        const Rect quad(a.column * 44 + 22 * dx, a.row * 44 + 22 * dy, 44, 44);
        const float u0 = float(44 * d) / W, u1 = float(44 * d + 44) / W;
        // Two layers make one arrow: the top row of the texture in white, then the row below it in
        // the chip's colour over it, both with the same alpha.
        renderDevice.SetColor(Color(255, 255, 255, tint.a));
        renderDevice.DrawQuad(quad, u0, u1, 1 - 44 / H, 1);
        renderDevice.SetColor(tint);
        renderDevice.DrawQuad(quad, u0, u1, 1 - 88 / H, 1 - 44 / H);
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
}

void GameField::DrawStartPointer()
{
    if (!faerie.IsShown() || faerie.currentJob.hintId != "FIRST_LEVEL_START")
        return;
    // The phases of the demonstration's clock: the pointer arrives, presses,
    // drags two squares to the right, releases and leaves.
    const int k = int(demoClock);
    // f is how far the current phase has gone, from 0 to 1. In the cases below x and y are offsets
    // in pixels, a is the opacity, and b is the left edge of the quarter shown of the mouse
    // picture.
    const float f = demoClock - float(k);
    float x = 0, y = 0, a = 0, b = 0;
    switch (k) {
    // Starts 44 pixels to the left and below and eases to the resting point while fading in. Case
    // 8 mirrors it, leaving to the right and down.
    case 0: x = -44 * std::cos(f * kPi / 2), y = -44 * (1 - std::sin(f * kPi / 2)), a = f; break;
    case 1: a = 1; break;
    case 2:
    case 3: a = 1, b = 0.25f; break;
    case 4: x = 88 * f, a = 1, b = 0.25f; break;
    case 5: x = 88, a = 1, b = 0.25f; break;
    case 6:
    case 7: x = 88, a = 1; break;
    case 8: x = 88 + 44 * std::sin(f * kPi / 2), y = -44 * (1 - std::cos(f * kPi / 2)), a = 1 - f; break;
    default: return;  // phase 9 on: invisible
    }
    renderDevice.PushMatrix();
    // The resting point is the centre of the square two columns to the right of the source: 88 +
    // 22 = 110 from the source's left edge. The drag of 88 in case 4 then ends four columns from
    // it.
    renderDevice.Translate(Vec3(float(energySourceColumn * 44 + 110) + x, float(energySourceRow * 44 + 22) + y, 0));
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(LerpInt(0, 224, a))));
    if (pointerTexture) {
        pointerTexture->Bind();
        renderDevice.DrawRect(-20, -46, pointerTexture->paddedWidth, pointerTexture->paddedHeight);
    }
    if (mouseTexture) {
        mouseTexture->Bind();
        renderDevice.DrawQuad(Rect(16, -40, 32, 32), b, b + 0.25f, 0, 1);
    }
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

void GameField::DrawFirstLevelHelp()
{
    // Cleared before the tests, so every early return leaves no pulse from an earlier frame. The
    // pulse is set again before the text is looked up and thus does not depend on the text being
    // found.
    helpPulse = 0;
    if (levelNumber != 0 || !playStarted || levelComplete || levelLost || paused || faerie.IsShown() ||
        helpState == 0)
        return;
    FormattedText* text = GetGlobalFormattedText("FirstLevelHelpText");
    // e rises from 0 to 1 in state 1, holds 1 in state 2 and falls back to 0 in the remaining
    // state. Halfway through either change it is about 0.71.
    const float e = helpState == 1 ? std::sin(helpProgress * kPi / 2)
                    : helpState == 2 ? 1.0f
                                     : std::sin((helpProgress + 1) * kPi / 2);
    helpPulse = LerpInt(0, 48, std::fabs(std::sin(4 * helpClock)) * e);
    if (!text)
        return;
    const int w = text->width, h = text->height;
    // The box points at the field with an arrow of its own, which comes and
    // goes with the box; the field's arrow stays hidden for the level.
    DrawReceiverArrowAt(float(725 - w / 2 + 10), 403, -1.3962634f, e);
    arrowShown = false;
    arrowAlpha = 0;
    // State 3 plays the appearing curve backwards: a progress of 0.25 reads it at 0.75. The box
    // uses this curve for its scale, while the arrow and the pulse use e.
    const float a = helpState == 1 ? helpAppearCurve.getGlobalFrame(helpProgress)
                    : helpState == 3 ? helpAppearCurve.getGlobalFrame(1 - helpProgress)
                                     : 1.0f;
    renderDevice.PushMatrix();
    // At full scale the frame's right edge stays at 765 for any even w and its lower edge at 477,
    // so a longer text grows to the left and upwards.
    renderDevice.Translate(Vec3(float(725 - w / 2 + 10), float(495 + h / 2), 0));
    renderDevice.Scale(a);
    DrawDialogFrame(-40 - w / 2, -18 - h / 2, w + 16, h);
    renderDevice.DrawFormattedText(Point(0, h / 2), *text);
    renderDevice.PopMatrix();
}

// The four corners keep their size, the edges stretch in one direction and the middle in both. The
// whole frame is larger than the arguments: w + 54 wide and h + 46 high. The middle column is w -
// 9 wide, so w has to be above 9.
void GameField::DrawDialogFrame(int x, int y, int w, int h)
{
    if (!dialogFrameTexture)
        return;
    dialogFrameTexture->Bind();
    struct Piece {
        Rect rect;
        float l, r, b, t;
    };
    const Piece pieces[9] = {
        {Rect(x, y, 36, 22), 0.09765625f, 0.23828125f, 0.01953125f, 0.10546875f},
        {Rect(x + w + 27, y, 27, 22), 0.5f, 0.60546875f, 0.01953125f, 0.10546875f},
        {Rect(x, y + 22 + h, 36, 24), 0.09765625f, 0.23828125f, 0.1796875f, 0.2734375f},
        {Rect(x + w + 27, y + 22 + h, 27, 24), 0.5f, 0.60546875f, 0.1796875f, 0.2734375f},
        {Rect(x + 36, y, w - 9, 22), 0.23828125f, 0.5f, 0.01953125f, 0.10546875f},
        {Rect(x + 36, y + 22 + h, w - 9, 24), 0.23828125f, 0.5f, 0.1796875f, 0.2734375f},
        {Rect(x, y + 22, 36, h), 0.09765625f, 0.23828125f, 0.10546875f, 0.1796875f},
        {Rect(x + w + 27, y + 22, 27, h), 0.5f, 0.60546875f, 0.10546875f, 0.1796875f},
        {Rect(x + 36, y + 22, w - 9, h), 0.23828125f, 0.5f, 0.10546875f, 0.1796875f},
    };
    for (const Piece& p : pieces)
        renderDevice.DrawQuad(p.rect, p.l, p.r, p.b, p.t);
}

// Cells of 44 pixels are counted from the top left, and inset trims each side. For a 176 by 88
// picture padded to 256 by 128, cell 5 without inset is column 1 of row 1: left 44 / 256, right 88
// / 256, bottom 0, top 44 / 128. The max calls keep an empty or narrow picture from dividing by
// zero.
void GetCellUV(const Texture& texture, int k, int inset, float& left, float& right, float& bottom, float& top)
{
    const float Wp = float(std::max(1, texture.paddedWidth)), Hp = float(std::max(1, texture.paddedHeight));
    const int per = std::max(1, texture.pictureWidth / 44);
    left = float(inset + (k % per) * 44) / Wp;
    right = left + float(44 - 2 * inset) / Wp;
    bottom = float(texture.pictureHeight - (k / per + 1) * 44 + inset) / Hp;
    top = bottom + float(44 - 2 * inset) / Hp;
}
