// The overview map: the used area of the level in small squares, the energy
// that has flowed when the map opened, the source with the flow's direction,
// the receiver's symbol and the camera's view as a pulsing frame, on a panel
// that slides up over the field.
#include <algorithm>
#include <cmath>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "field/rules/GameField.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace {

// BuildMap and BuildPauseMap turn the grid into stored quads, and the drawing methods only replay
// them, so a change of squares or energy shows after the next build. Ground and energy quads are
// kept in screen pixels, border quads in units of 32 per cell that are scaled while drawing. Both
// line up because building and drawing take their geometry from the same panel corner. The slide
// is a matrix around everything and leaves the stored quads alone.
constexpr float kPi = 3.14159265f;
const Color kWhite(255, 255, 255, 255);

// The edge tiles of the map's border by the mask of the cells around a corner.
const int kBorderTiles[16][2] = {{-1, -1}, {2, -1}, {0, -1},  {1, -1},  {18, -1}, {10, -1}, {4, 11}, {11, -1},
                                 {16, -1}, {3, 12}, {8, -1},  {12, -1}, {17, -1}, {3, -1},  {4, -1}, {-1, -1}};

// The side strips leave out the first and last row, so no corner is drawn twice, which would show
// with a half transparent colour. Texturing is off to get the plain colour and must be back on for
// what follows.
void Outline(int x, int y, int w, int h)
{
    renderDevice.EnableTexture(false);
    renderDevice.DrawRect(x, y, w, 1);
    renderDevice.DrawRect(x, y + h - 1, w, 1);
    renderDevice.DrawRect(x, y + 1, 1, h - 2);
    renderDevice.DrawRect(x + w - 1, y + 1, 1, h - 2);
    renderDevice.EnableTexture(true);
}

}  // namespace

// The tighter of width and height decides the scale. A 620 by 520 panel with 20 columns and 10
// rows gives 500/640 and 400/320, so the scale is 0.8 * 0.78 = 0.625 and a cell is 20 pixels. The
// grid is centred, then moved 20 to the right.
GameField::MapGeometry GameField::ComputeMapGeometry(int panelX, int panelY) const
{
    MapGeometry g;
    g.columns = usedColumnEnd - usedColumnFirst;
    g.rows = usedRowEnd - usedRowFirst;
    const int W = mapTexture ? mapTexture->pictureWidth : 0, H = mapTexture ? mapTexture->pictureHeight : 0;
    // A level without squares has no used width or height to scale by.
    if (g.columns <= 0 || g.rows <= 0) {
        g.columns = std::max(0, g.columns);
        g.rows = std::max(0, g.rows);
        g.scale = 0;
    } else {
        g.scale = 0.8f * std::min(float(W - 120) / float(32 * g.columns), float(H - 120) / float(32 * g.rows));
    }
    g.cell = 32 * g.scale;
    g.x0 = float(panelX + W / 2) - 16 * float(g.columns) * g.scale + 20;
    g.y0 = float(panelY + H / 2) - 16 * float(g.rows) * g.scale;
    return g;
}

GameField::MapGeometry GameField::ComputeMapGeometry() const
{
    const int W = mapTexture ? mapTexture->pictureWidth : 0, H = mapTexture ? mapTexture->pictureHeight : 0;
    return ComputeMapGeometry((800 - W) / 2, (600 - H) / 2 + 30);
}

// Covers the occupied cells greedily with blocks from 3 by 3 down to single cells, to draw fewer
// quads. A full area of 4 columns and 3 rows becomes one 3 by 3 and one 1 by 3 block instead of 12
// cells. The cells used are cleared in `occupied`, so none is covered twice and the caller's array
// is all zero afterwards.
void GameField::CoverMap(const MapGeometry& g, std::vector<uint8_t>& occupied, std::vector<MapQuad>& out,
                         bool screenUV)
{
    const int nc = g.columns, nr = g.rows;
    for (int bw = 3; bw >= 1; --bw)
        for (int bh = 3; bh >= 1; --bh)
            for (int c = 0; c + bw <= nc; ++c)
                for (int r = 0; r + bh <= nr; ++r) {
                    bool all = true;
                    for (int i = 0; i < bw && all; ++i)
                        for (int j = 0; j < bh && all; ++j)
                            all = occupied[size_t((c + i) * nr + r + j)] != 0;
                    if (!all)
                        continue;
                    for (int i = 0; i < bw; ++i)
                        for (int j = 0; j < bh; ++j)
                            occupied[size_t((c + i) * nr + r + j)] = 0;
                    MapQuad q;
                    // Each edge is rounded from its own grid line, not from a rounded width, so
                    // neighbouring blocks meet on the same pixel without a gap.
                    q.left = int(g.x0 + float(c) * g.cell);
                    q.right = int(g.x0 + float(c + bw) * g.cell);
                    q.bottom = int(g.y0 + float(r) * g.cell);
                    q.top = int(g.y0 + float(r + bh) * g.cell);
                    // Coordinates from the screen position let one picture run on across block
                    // borders, repeating every 256 pixels; otherwise it repeats once per cell,
                    // whatever the block's size.
                    if (screenUV) {
                        q.uL = float(q.left) / 256;
                        q.uR = float(q.right) / 256;
                        q.vB = float(q.bottom) / 256;
                        q.vT = float(q.top) / 256;
                    } else {
                        q.uL = 0;
                        q.uR = float(bw);
                        q.vB = 0;
                        q.vT = float(bh);
                    }
                    out.push_back(q);
                }
}

void GameField::BuildMap()
{
    const MapGeometry g = ComputeMapGeometry();
    // The geometry clamps both counts to 0 or more, so an empty level gives an empty array.
    std::vector<uint8_t> occupied(size_t(g.columns * g.rows));
    for (int c = 0; c < g.columns; ++c)
        for (int r = 0; r < g.rows; ++r)
            occupied[size_t(c * g.rows + r)] = HasSquare(usedColumnFirst + c, usedRowFirst + r) ? 1 : 0;
    mapGround.clear();
    CoverMap(g, occupied, mapGround, true);

    mapBorder.clear();
    // Cells outside the used area count as empty, which closes the border along its rim.
    auto exists = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < g.columns && j < g.rows && HasSquare(usedColumnFirst + i, usedRowFirst + j);
    };
    // Each step looks at the corner shared by four cells, so it starts at -1 to take in the left
    // and bottom rims.
    for (int i = -1; i <= g.columns; ++i)
        for (int j = -1; j <= g.rows; ++j) {
            // With only the upper right cell present the mask is 8 and tile 16 is laid; two cells
            // touching only diagonally, masks 6 and 9, need two tiles.
            const int mask = (exists(i, j) ? 1 : 0) + (exists(i + 1, j) ? 2 : 0) + (exists(i, j + 1) ? 4 : 0) +
                             (exists(i + 1, j + 1) ? 8 : 0);
            for (int n : kBorderTiles[mask]) {
                if (n < 0)
                    continue;
                MapQuad q;
                // The tile is centred on the corner, half a cell to each side of it.
                q.left = 32 * i + 16;
                q.right = 32 * i + 48;
                q.bottom = 32 * j + 16;
                q.top = 32 * j + 48;
                // Tiles are numbered from the top left, 8 to a row, while v runs upwards: tile 18
                // is column 2, row 2, so u starts at 0.25 and v at 0.625.
                q.uL = float(32 * (n % 8)) / 256;
                q.uR = q.uL + 0.125f;
                q.vB = 1 - float(32 * (n / 8 + 1)) / 256;
                q.vT = q.vB + 0.125f;
                mapBorder.push_back(q);
            }
        }
}

void GameField::BuildPauseMap()
{
    const MapGeometry g = ComputeMapGeometry();
    std::vector<uint8_t> occupied(size_t(g.columns * g.rows));
    for (int c = 0; c < g.columns; ++c)
        for (int r = 0; r < g.rows; ++r) {
            const Square* s = At(usedColumnFirst + c, usedRowFirst + r);
            // IsSquare has to come first, as energyCount is read only once it has passed.
            occupied[size_t(c * g.rows + r)] = IsSquare(s) && s->energyCount >= 1 ? 1 : 0;
        }
    mapEnergy.clear();
    CoverMap(g, occupied, mapEnergy, false);
}

// The caller binds the texture and sets the matrix that suits the quads' units.
void GameField::DrawMapQuads(const std::vector<MapQuad>& quads)
{
    for (const MapQuad& q : quads)
        renderDevice.DrawGradientQuad(Vec3(float(q.left), float(q.bottom), 0), Vec3(float(q.right), float(q.bottom), 0),
                                      Vec3(float(q.left), float(q.top), 0), Vec3(float(q.right), float(q.top), 0),
                                      kWhite, kWhite, kWhite, kWhite, q.uL, q.uR, q.vB, q.vT);
}

void GameField::DrawMapScreen()
{
    if (!mapShown)
        return;
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    const float p = mapProgress;
    // The double sine rises fast and settles gently: at half progress q is about 0.9, and the
    // panel is only some 62 pixels below its place.
    const float q = std::min(1.0f, std::max(0.0f, std::sin(std::sin(p * kPi / 2) * kPi / 2)));
    renderDevice.Translate(Vec3(0, 600 * q - 600, 0));
    const int W = mapTexture ? mapTexture->pictureWidth : 0, H = mapTexture ? mapTexture->pictureHeight : 0;
    const int px = (800 - W) / 2, py = (600 - H) / 2;
    renderDevice.ResetColor();
    if (mapTexture) {
        mapTexture->Bind();
        renderDevice.DrawRect(px, py + 30, mapTexture->paddedWidth, mapTexture->paddedHeight);
    }
    DrawMapContents(px, py + 30);
    renderDevice.BindFont("Windsor18");
    renderDevice.DrawText(px + 138, py + 30 + 439, mapTitle);
    const int book = DisplayBook();
    if (mapImages) {
        mapImages->Bind();
        // The books lie in a 2 by 2 picture; book 3 takes the quarter from 0.5, 0.5.
        const float u = 0.5f * float(book % 2), v = 0.5f * float(book / 2);
        renderDevice.DrawQuad(Rect(px + 10, py + 30 + 365, 128, 128), u, u + 0.5f, v, v + 0.5f);
    }
    // The book's glow is the shelf's own effect, brought onto the map's
    // picture of the book by a placement of each book's.
    struct BookPlace {
        float x, y, scale;
    };
    static const BookPlace kBookPlaces[4] = {
        {139, 502, 0.685f}, {136, 492, 0.78625f}, {136, 496, 0.785f}, {136, 493, 0.78875f}};
    // The table has four entries, so the book must be from 0 to 3.
    const BookPlace& place = kBookPlaces[book];
    for (EffectRecord* record : mapEffects.Records())
        if (record->effect)
            record->effect->SetPosition(0, 0);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(place.x, place.y, 0));
    renderDevice.Scale(place.scale);
    mapEffects.Draw();
    renderDevice.PopMatrix();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(px), float(py + 30), 0));
    for (auto& button : mapButtons)
        button->Draw(Point(px, py + 30), 1.0f);
    renderDevice.PopMatrix();
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

void GameField::DrawMapContents(int a, int b)
{
    const MapGeometry g = ComputeMapGeometry(a, b);
    if (g.columns <= 0 || g.rows <= 0)
        return;
    renderDevice.ResetColor();
    if (mapEarth) {
        mapEarth->Bind();
        DrawMapQuads(mapGround);
    }
    // The fraction of clock2 picks one of 32 frames, 16 at 2.5; the limit keeps the index at 31 at
    // most.
    const int frame = std::min(31, int(32 * (clock2 - std::floor(clock2))));
    if (Texture* energy = EnergyFrame(frame)) {
        energy->Bind();
        DrawMapQuads(mapEnergy);
    }
    // From here positions count in cells of 32, which suits the border quads; ground and energy
    // already hold screen pixels and had to be drawn before.
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(g.x0, g.y0, 0));
    renderDevice.Scale(g.scale);
    if (mapScope) {
        mapScope->Bind();
        DrawMapQuads(mapBorder);
    }
    renderDevice.PopMatrix();
    if (!receivers.empty() && mapSymbols) {
        const EnergyReceiver& r = receivers.back();
        renderDevice.PushMatrix();
        // A cell's own middle is at 16, so 48 is the middle of a 3 by 3 block beginning at r.x,
        // r.y. Only the position is scaled; the symbol stays 64 pixels wide.
        renderDevice.Translate(Vec3(float((r.x - usedColumnFirst) * 32 + 48) * g.scale + g.x0,
                                    float((r.y - usedRowFirst) * 32 + 48) * g.scale + g.y0, 0));
        mapSymbols->Bind();
        const float u = 0.25f * float(DisplayBook());
        renderDevice.DrawQuad(Rect(-32, -32, 64, 64), u, u + 0.25f, 0.5f, 1);
        renderDevice.PopMatrix();
    }
    if (hasEnergySource && mapSymbols) {
        const int c = energySourceColumn, r = energySourceRow;
        const int direction = MapSourceDirection();
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float((c - usedColumnFirst) * 32 + 16) * g.scale + g.x0,
                                    float((r - usedRowFirst) * 32 + 16) * g.scale + g.y0, 0));
        // The picture stands unturned for direction 1, towards higher columns; direction 0 turns
        // it by 90 degrees.
        renderDevice.Rotate(Vec3(0, 0, 1), float(90 - 90 * direction));
        mapSymbols->Bind();
        renderDevice.DrawQuad(Rect(-32, -32, 64, 64), 0, 0.25f, 0, 0.5f);
        renderDevice.PopMatrix();
    }
    // The camera counts 44 pixels to a square, the map 32 * scale. At scale 0.625 a camera 440
    // pixels past the first used column puts the frame 200 pixels in.
    const float m = g.scale * 32 / 44;
    const int left = int((cameraX - float(44 * usedColumnFirst)) * m + g.x0);
    const int bottom = int((cameraY - float(44 * usedRowFirst)) * m + g.y0);
    const int w = int(float(kViewWidth) * m), h = int(float(kViewHeight) * m);
    // The two frames pulse in opposite phase, one brightest when the other is faintest; the alpha
    // stays between 1 and 255, so the byte never wraps.
    const float pulse = 127 * std::cos(8 * clock);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(128 - int(pulse))));
    Outline(left, bottom, w, h);
    renderDevice.SetColor(Color(255, 255, 255, uint8_t(128 - int(-pulse))));
    Outline(left - 1, bottom - 1, w + 2, h + 2);
    renderDevice.ResetColor();
}

// Picks the neighbour nearest to the receiver by ReceiverDistance, provided it is strictly nearer
// than the source itself. Negative distances are passed over, a tie keeps the earlier direction,
// and with no nearer neighbour the result is 0. The order of the steps is tied to the symbol's
// rotation in DrawMapContents: 0 is a row up, 1 a column right, 2 down, 3 left.
int GameField::MapSourceDirection() const
{
    const int c = energySourceColumn, r = energySourceRow;
    float best = ReceiverDistance(c, r);
    int direction = 0;
    const int step[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (int d = 0; d < 4; ++d) {
        const int nc = c + step[d][0], nr = r + step[d][1];
        if (nc < 0 || nr < 0 || nc >= width || nr >= height)
            continue;
        const float v = ReceiverDistance(nc, nr);
        if (v >= 0 && v < best) {
            best = v;
            direction = d;
        }
    }
    return direction;
}
