// The very first level teaches by showing: three chips beside the energy
// source are made a ready chain of the source's colour, the fairy points at
// them, and while her tip is open the chain's arrows grow and its chips
// wobble on a nine-second cycle.
#include <algorithm>
#include <cmath>

#include "foundation/RenderDevice.h"
#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"

namespace {

const char* const kFirstLevelTip = "FIRST_LEVEL_START";

// Accepts a chip that is inside the field, on a real square, neither fixed nor stone, and of a
// kind below kDebrisChip. The bounds are tested before At reads the cell.
bool OrdinaryChip(const GameField& field, int column, int row)
{
    if (column < 0 || row < 0 || column >= field.width || row >= field.height)
        return false;
    const Square* s = field.At(column, row);
    return field.IsSquare(s) && !s->fixed && !s->stone && s->chipKind >= 0 && s->chipKind < kDebrisChip;
}

}  // namespace

// A refusal after the clear leaves demoChain empty, which ShowFirstLevelTip and the overlay take
// as no demo. The whole layout is checked before the first chip is changed, so a refusal leaves
// the field as it was dealt.
void GameField::SetupFirstLevelDemo()
{
    if (gameInfo.IsHintShown(kFirstLevelTip))
        return;
    demoChain.clear();
    const int c = energySourceColumn, r = energySourceRow;
    const Square* source = At(c, r);
    if (!IsSquare(source) || source->chipKind < 0 || source->chipKind >= kDebrisChip)
        return;
    const int k = source->chipKind;
    Chain layout = {FieldCell(c + 2, r), FieldCell(c + 3, r), FieldCell(c + 4, r)};
    // Near the edge, beside a hole or a stone the chain cannot be laid.
    for (const FieldCell& cell : layout)
        if (!OrdinaryChip(*this, cell.column, cell.row))
            return;
    // A set of the source's colour alone could never re-deal a neighbour.
    bool otherKind = false;
    for (int i = 0; i < chipKindCount; ++i)
        otherKind = otherKind || chipKinds[i] != k;
    if (!otherKind) {
        LogError("Поле: набор фишек первого уровня одного цвета, показа цепочки не будет");
        return;
    }
    demoChain = layout;
    static const int kNeighbour[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const FieldCell& cell : demoChain) {
        Square* s = At(cell.column, cell.row);
        s->chipKind = k;
        s->UpdateAtlas();
        for (const auto& d : kNeighbour) {
            const int nc = cell.column + d[0], nr = cell.row + d[1];
            // Cells of the chain itself must keep their colour. Other side neighbours of the same
            // kind are dealt anew, so the three chips stand out as a chain of exactly three.
            if (std::find(demoChain.begin(), demoChain.end(), FieldCell(nc, nr)) != demoChain.end() || nc < 0 || nr < 0 || nc >= width || nr >= height)
                continue;
            Square* n = At(nc, nr);
            if (!IsSquare(n))
                continue;
            // This loop ends because otherKind proved that the set holds a different kind.
            while (n->chipKind == k) {
                const float draw = RandomFloat(0.0f, 1.0f);
                // Subtracting 0.001 keeps the index in range when the draw is 1: with 5 kinds,
                // 4.999 becomes 4.
                n->chipKind = chipKinds[int(draw * (float(chipKindCount) - 0.001f))];
            }
            n->UpdateAtlas();
        }
    }
}

// Needs an unseen hint, a laid chain and cachedLevel 0. currentTip is set even when the tip is
// then refused. Marking the hint as shown makes later calls return false.
bool GameField::ShowFirstLevelTip()
{
    currentTip = kFirstLevelTip;
    if (gameInfo.IsHintShown(kFirstLevelTip) || demoChain.empty() || cachedLevel != 0)
        return false;
    faerieHeadState = 1;
    faerieHeadTimer = 0;
    // Finds the rightmost column and the lowest row, which for the straight chain is its third
    // chip.
    int c = demoChain.front().column, r = demoChain.front().row;
    for (const FieldCell& cell : demoChain) {
        c = std::max(c, cell.column);
        r = std::min(r, cell.row);
    }
    gameInfo.HintWindowShown = true;
    AcceptMessage(Message("BlockField"));
    gameInfo.MarkHintShown(kFirstLevelTip);
    const float x0 = float(c * 44) - cameraX;
    // In the left half of the screen the aim is the chip's right edge, otherwise its left edge.
    // Column 7 with cameraX = 100 gives x0 = 208 and px = 252.
    const float px = x0 < 400 ? x0 + 44 : x0;
    const float py = float(r * 44) - cameraY + 44 + 17;
    float tx, ty;
    const std::string side = AimFaerie(px, py, tx, ty);
    faerie.position.x = tx, faerie.position.y = ty;
    faerie.Show(false, false);
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
    FaerieJob* job = QueueTipJobs(side);
    if (!job)
        return false;
    job->waitHintClose = true;
    job->SetHint(kFirstLevelTip, px < 400, 0, nullptr, Message());
    return true;
}

void GameField::UpdateFirstLevelDemo(float dt)
{
    if (currentTip != kFirstLevelTip || !gameInfo.HintWindowShown) {
        demoClock = 0;
        return;
    }
    const int k = int(demoClock);
    // Units 3 and 7 of demoClock pass at double rate, so its ten units take 8 + 2 * 0.5 = 9 units
    // of dt.
    const float rate = k == 3 || k == 7 ? 2.0f : k > 9 ? 0.0f : 1.0f;
    demoClock += rate * dt;
    if (demoClock >= 10)
        demoClock = 0;
    // The same LerpInt expression sets the arrow count in DrawFirstLevelOverlay, so the wobble
    // begins when that count reaches three. Change both together.
    const bool wobble =
        (demoClock >= 4 && demoClock < 5 && LerpInt(1, 3, demoClock - 4 + 0.25f) == 3) ||
        (demoClock >= 5 && demoClock < 6);
    for (const FieldCell& cell : demoChain) {
        Square* s = At(cell.column, cell.row);
        if (!IsSquare(s))
            continue;
        if (wobble) {
            // The chip's position enters the phase, so the chips shake differently. Two sines
            // times 0.4 keep each offset within 0.8.
            const float t = clock, x = s->pixelX, y = s->pixelY;
            s->wobbleX = (std::sin(83 * t + 53 * y) + std::sin(105 * t + 173 * x)) * 0.4f;
            s->wobbleY = (std::sin(79 * t + 234 * x + 1) + std::sin(97 * t + 173 * y + 2)) * 0.4f;
        } else {
            // Without this the chips would keep the last offset of the wobble.
            s->wobbleX = s->wobbleY = 0;
        }
    }
}

// Called within the field space set up by Draw, so cell * 44 needs no camera offset.
void GameField::DrawFirstLevelOverlay()
{
    // The chain is laid whole and emptied whole: three squares or none.
    if (gameInfo.ShownHintId != kFirstLevelTip || !gameInfo.HintWindowShown || demoChain.size() < 3)
        return;
    renderDevice.PushMatrix();
    // A dotted rectangle round the three chips.
    const FieldCell& first = demoChain[0];
    const FieldCell& third = demoChain[2];
    // Relies on the chain running to the right in one row: columns 5 to 7 in row 3 span x 220..352
    // and y 132..176.
    DrawDottedPolygon({Point(first.column * 44, first.row * 44), Point(third.column * 44 + 44, third.row * 44),
                       Point(third.column * 44 + 44, third.row * 44 + 44), Point(first.column * 44, first.row * 44 + 44)},
                      2 * clock);
    // The arrows grow along the chain just before the chips wobble.
    int n = 0;
    if (demoClock >= 4 && demoClock < 5)
        n = LerpInt(1, 3, demoClock - 4 + 0.25f);
    else if (demoClock >= 5 && demoClock < 6)
        n = 3;
    if (n > 0)
        DrawChainArrows(0.5f, 5.0f, Chain(demoChain.begin(), demoChain.begin() + n));
    renderDevice.PopMatrix();
}
