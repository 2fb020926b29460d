// The player's move: presses, drags and releases build a chain of like
// chips, either by dragging or by clicking chip after chip.
#include <cmath>
#include <cstdlib>

#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

namespace {

bool InsideView(const Point& p)
{
    return p.x >= 0 && p.x < kViewWidth && p.y >= kViewBottom && p.y < kViewBottom + kViewHeight;
}

bool FirstLevelHintOpen()
{
    // This one hint leaves the field playable: the mouse handlers let input through while it is
    // open even if blockCount is above zero.
    return gameInfo.HintWindowShown && gameInfo.ShownHintId == "FIRST_LEVEL_START";
}

bool Adjacent4(const FieldCell& a, int column, int row)
{
    // The sum of both offsets must be 1, so the same square and diagonal neighbours fail.
    return std::abs(a.column - column) + std::abs(a.row - row) == 1;
}

bool Diagonal(const FieldCell& a, int column, int row)
{
    return std::abs(a.column - column) == 1 && std::abs(a.row - row) == 1;
}

bool InList(const Chain& list, int column, int row)
{
    for (const FieldCell& c : list)
        if (c.column == column && c.row == row)
            return true;
    return false;
}

void PlayChainSound(size_t length)
{
    // The pitch rises with the chain: length 2 plays at 0.6, length 5 at 0.75. PressChain uses
    // 0.55 for a first chip, which is the value for length 1.
    soundSystem.PlaySampleWithPitch("AddChipInChain", 0.5f + 0.05f * float(length));
}

}  // namespace

// Offers the press to one receiver after another, and the order decides who wins: wise tip, field
// buttons, map, blocking windows, the editor, bonus, creatures and last the square itself.
bool GameField::MouseDown(const Point& point)
{
    pointerIdleTime = 0;
    pointerIdleDone = false;
    if (levelOver && wiseTipPending) {
        ShowWiseTip();
        return false;
    }
    if (!editorMode) {
        if (fieldButtons.MouseDown(point))
            return true;
        // An open map swallows the press whether or not one of its buttons took it, so nothing
        // beneath it reacts.
        if (mapShown) {
            mapButtons.MouseDown(point);
            return true;
        }
    }
    if (!FirstLevelHintOpen() && blockCount > 0)
        return false;
    if (startMoveRunning || levelComplete || levelLost)
        return false;
    // The first accepted press starts play. On level 0 with hints enabled it is accepted only once
    // the first hint is on screen or has been shown before.
    if (!playStarted) {
        const bool allowed = (currentTip == "FIRST_LEVEL_START" && gameInfo.HintWindowShown) ||
                             levelNumber > 0 || !gameInfo.isHintsEnabled() ||
                             gameInfo.IsHintShown("FIRST_LEVEL_START");
        if (!allowed)
            return false;
        playStarted = true;
        gameInfo.setSavedInfo(1);
    }
    if (editorMode) {
        if (input.rightButton)
            EditorRightPress(point);
        else
            EditorPress(point);
        return true;
    }
    if (ClickBonus()) {
        soundSystem.PlaySample("ClickBonus");
        return true;
    }
    PokeCreatures(point);
    if (!InsideView(point))
        return true;
    int column = 0, row = 0;
    ScreenToSquare(point, column, row);
    // The coordinates are not checked against the level here; PressSquare does that, and it needs
    // to see presses beyond the level for the swap.
    PressSquare(column, row, *At(column, row));
    return true;
}

void GameField::PressSquare(int column, int row, Square& f)
{
    const bool onSquare = IsSquare(&f) && column >= 0 && row >= 0 && column < width && row < height;
    // The swap judges every press first, also beyond the level's squares.
    if (selectedBonus == 2 && PressWithSwap(column, row, onSquare ? &f : nullptr))
        return;
    if (!onSquare)
        return;
    // The right button abandons the chain. ResetChainWobble empties the list as well as stilling
    // the chips.
    if (input.rightButton) {
        chainDragging = false;
        applyOnRelease = false;
        ResetChainWobble();
        return;
    }
    f.tag = 0;
    if (selectedBonus >= 0) {
        PressWithPanelTool(column, row, f);
        return;
    }
    if (!f.fixed && !f.stone && f.chipKind >= 0 && f.chipKind < 32)
        PressChain(column, row, f);
}

// Handles one press in either style of play. A press can confirm, shorten, extend or bend the
// chain; one that fits none of these starts a new chain at the pressed square.
void GameField::PressChain(int column, int row, Square& f)
{
    if (gameInfo.isHintsEnabled() && FirstLevelHintOpen()) {
        if (demoChain.empty() || !InList(demoChain, column, row))
            return;
    }
    if (f.Moving())
        return;
    if (currentTip == "FIRST_LEVEL_START" && gameInfo.HintWindowShown && !InList(demoChain, column, row))
        return;
    // MouseMove compares against this square to tell a drag from a click. With applyOnRelease
    // false, letting go on the same square keeps the chain, so the next chip can be clicked.
    pressedColumn = column;
    pressedRow = row;
    chainDragging = true;
    applyOnRelease = false;
    if (!chain.empty()) {
        const FieldCell last = chain.back();
        const int kind = At(chain[0].column, chain[0].row)->chipKind;
        int index = -1;
        // A second click on the last chip confirms the chain, and MouseUp then applies it.
        if (last.column == column && last.row == row) {
            applyOnRelease = true;
            return;
        }
        if (f.chipKind == kind) {
            if (InChain(column, row, &index)) {
                // Pressing a chip already in the chain cuts off everything after it, while that
                // chip stays as the new end.
                chain.resize(size_t(index) + 1);
                return;
            }
            if (Adjacent4(last, column, row)) {
                chain.emplace_back(column, row);
                PlayChainSound(chain.size());
                return;
            }
            // Bends the end round a corner: with (2,2), (3,2) in the chain, pressing (2,3) is
            // diagonal to the last and next to the one before, so it replaces (3,2). The length
            // does not change.
            if (chain.size() >= 2 && Diagonal(last, column, row) &&
                Adjacent4(chain[chain.size() - 2], column, row)) {
                chain.back() = FieldCell(column, row);
                PlayChainSound(chain.size());
                return;
            }
        }
    }
    // The reset must come before the new chip is added, because it clears the chain.
    ResetChainWobble();
    chain.emplace_back(column, row);
    soundSystem.PlaySampleWithPitch("AddChipInChain", 0.55f);
}

void GameField::MouseMove(const Point& point)
{
    pointerIdleTime = 0;
    pointerIdleDone = false;
    if (!editorMode) {
        fieldButtons.MouseMove(point);
        if (mapShown) {
            mapButtons.MouseMove(point);
            return;
        }
        if (levelComplete || levelLost) {
            HitTestBonusPanel(Point(-1, -1));
            return;
        }
        HitTestBonusPanel(point);
    }
    if (!FirstLevelHintOpen() && blockCount > 0)
        return;
    if (!editorMode && startMoveRunning)
        return;
    int column = 0, row = 0;
    ScreenToSquare(point, column, row);
    const bool overSquare = InsideView(point) && column >= 0 && row >= 0 && column < width && row < height;
    if (overSquare) {
        Square* s = At(column, row);
        // A pulse already running is left alone, so moving about within one square does not
        // restart it.
        if (IsSquare(s) && !s->pulsing) {
            s->pulsing = 1;
            s->pulseProgress = 0;
        }
    }
    if (editorMode) {
        EditorDrag(point);
        return;
    }
    if (!chainDragging || chain.empty())
        return;
    if (input.rightButton) {
        chainDragging = false;
        applyOnRelease = false;
        ResetChainWobble();
        return;
    }
    if (!overSquare)
        return;
    if (currentTip == "FIRST_LEVEL_START" && gameInfo.HintWindowShown && !InList(demoChain, column, row))
        return;
    // Once the pointer leaves the pressed square this is a drag, and the release applies the
    // chain. Coming back to that square does not undo it.
    if (column != pressedColumn || row != pressedRow)
        applyOnRelease = true;
    // An empty cell (the sentinel) is passed over, not a stop: its
    // neighbours may still join the chain.
    Square& f = *At(column, row);
    if (IsSquare(&f) && (f.Moving() || f.stone))
        return;
    const int kind = At(chain[0].column, chain[0].row)->chipKind;
    int index = -1;
    // Dragging back over the chain shortens it to the chip under the pointer.
    if (!f.fixed && f.chipKind == kind && InChain(column, row, &index)) {
        chain.resize(size_t(index) + 1);
        return;
    }
    // The square under the pointer is tried first, then its four neighbours, so a pointer slightly
    // ahead of the chain still extends it. With the last chip at (2,2) and the pointer at (4,2),
    // the chip at (3,2) can join. At most one chip is added per move.
    static const int kCandidates[5][2] = {{0, 0}, {-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    const FieldCell last = chain.back();
    for (const auto& d : kCandidates) {
        const int c = column + d[0], r = row + d[1];
        if (c < 0 || r < 0 || c >= width || r >= height)
            continue;
        const Square* s = At(c, r);
        if (!IsSquare(s) || s->Moving() || s->stone || s->fixed || s->chipKind != kind)
            continue;
        if (!Adjacent4(last, c, r) || InChain(c, r))
            continue;
        chain.emplace_back(c, r);
        PlayChainSound(chain.size());
        return;
    }
    // Reached only when nothing could be appended, so extending the chain takes precedence over
    // bending its last chip.
    if (f.chipKind == kind && chain.size() >= 2 && Diagonal(last, column, row) &&
        Adjacent4(chain[chain.size() - 2], column, row) && !f.fixed) {
        chain.back() = FieldCell(column, row);
        PlayChainSound(chain.size());
    }
}

void GameField::MouseUp(const Point& point)
{
    pointerIdleTime = 0;
    pointerIdleDone = false;
    if (!editorMode) {
        fieldButtons.MouseUp(point);
        if (mapShown)
            mapButtons.MouseUp(point);
    }
    if (!FirstLevelHintOpen() && blockCount >= 1)
        return;
    if (editorMode)
        EditorRelease(point);
    if (!editorMode) {
        if (startMoveRunning)
            return;
        if (applyOnRelease) {
            // ApplyChain works on its own list, independent of the member that ResetChainWobble
            // empties right after.
            const Chain copy = chain;
            ApplyChain(copy);
            ResetChainWobble();
        }
    }
    chainDragging = false;
    // The reshuffle needs no target square: it runs on release and then deselects itself.
    if (!editorMode && selectedBonus == 3) {
        DoReshuffleBonus();
        selectedBonus = -1;
    }
}

// Animates the chain for one frame and drops it if its chips no longer match. The ring around the
// last chip is written first, so the chain's own wobble below overrides it where the two overlap.
void GameField::UpdateChain(float dt)
{
    const int tier = GetChainTier();
    if (tier < 1) {
        chainGlow = std::max(0.0f, chainGlow - 2 * dt);
        chainGlowAlpha = std::max(0.0f, chainGlowAlpha - 2 * dt);
    } else {
        // A tier of 1 or more has to come with a non-empty chain, as the last chip is read without
        // a check.
        const FieldCell last = chain.back();
        const Square* t = At(last.column, last.row);
        for (int i = -3; i <= 3; ++i) {
            for (int k = -3; k <= 3; ++k) {
                const int c = last.column + i, r = last.row + k;
                if (c < 0 || r < 0 || c >= width || r >= height)
                    continue;
                Square* s = At(c, r);
                // The tier is the radius of the ring in squares. Tier 2 takes in offsets (2,0) and
                // (1,1), but not (2,1) at about 2.24.
                if (!IsSquare(s) || s->fixed || std::sqrt(float(i * i + k * k)) > float(tier))
                    continue;
                const float h = 19.0f * float(i), o = 17.0f * float(i);
                const float u = std::sin(53 * t->pixelY + 13 * clock - h) + std::sin(173 * t->pixelX + 25 * clock + o);
                // The push runs along the line from the last chip and grows with the offset; the
                // last chip itself gets zero here.
                s->wobbleX = u * float(i);
                s->wobbleY = u * float(k);
            }
        }
        // The glow climbs at 2 per unit of dt up to a ceiling set by the tier: 1.0 for tier 1, 1.8
        // for tier 3. If the tier falls, the glow is cut to the lower ceiling at once.
        chainGlow = std::min(0.4f * float(tier) + 0.6f, chainGlow + 2 * dt);
        chainGlowAlpha = std::min(1.0f, chainGlowAlpha + 2 * dt);
    }
    if (chain.empty())
        return;
    const int kind = At(chain[0].column, chain[0].row)->chipKind;
    bool invalid = false;
    for (const FieldCell& c : chain) {
        Square* s = At(c.column, c.row);
        // A chip that has begun to move or changed its kind spoils the whole chain. The list is
        // cleared only after this loop, which is still walking over it.
        if (s->Moving() || s->chipKind != kind)
            invalid = true;
        if (chain.size() >= 3) {
            s->wobbleX = 0.75f * (std::sin(83 * clock + 53 * s->pixelY) + std::sin(105 * clock + 173 * s->pixelX));
            s->wobbleY = 0.75f * (std::sin(79 * clock + 234 * s->pixelX + 1) + std::sin(97 * clock + 173 * s->pixelY + 2));
        } else {
            s->wobbleX = 0;
            s->wobbleY = 0;
        }
    }
    if (invalid) {
        for (const FieldCell& c : chain) {
            Square* s = At(c.column, c.row);
            if (IsSquare(s)) {
                s->wobbleX = 0;
                s->wobbleY = 0;
            }
        }
        chainDragging = false;
        chain.clear();
        return;
    }
    // The bounds check protects the table lookup, and only entries from 0 to 3 light a bonus.
    if (chain.size() >= 2 && kind >= 0 && kind < kChipKindLimit) {
        const int b = bonusOfChipKind[kind];
        if (b >= 0 && b <= 3)
            StartBonusChipLighter(b);
    }
}

// Ends the current chain: stills the chips it set wobbling, then empties the list. Callers that
// still need the squares have to copy them first, as MouseUp does.
void GameField::ResetChainWobble()
{
    maybeMoveIdleTime = 0;
    if (chain.size() >= 4) {
        const FieldCell last = chain.back();
        // Covers the same 7 by 7 block around the last chip that UpdateChain can set wobbling, so
        // no neighbour is left displaced.
        for (int i = -3; i <= 3; ++i) {
            for (int k = -3; k <= 3; ++k) {
                const int c = last.column + i, r = last.row + k;
                if (c < 0 || r < 0 || c >= width || r >= height)
                    continue;
                Square* s = At(c, r);
                if (IsSquare(s)) {
                    s->wobbleX = 0;
                    s->wobbleY = 0;
                }
            }
        }
    }
    for (const FieldCell& c : chain) {
        Square* s = At(c.column, c.row);
        if (IsSquare(s)) {
            s->wobbleX = 0;
            s->wobbleY = 0;
        }
    }
    // Cleared last, since both loops above find their squares through the chain.
    chain.clear();
}
