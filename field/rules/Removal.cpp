// Chains removed, squares broken, score counted; columns closed up and
// topped with new chips that fall into place.
#include <algorithm>
#include <cmath>

#include "engine/ParticleEffect.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "foundation/SoundSystem.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

float Rand() { return float(platform::Random15()); }

}  // namespace

// The longest chain is noted for any length, but only a chain of 3 or more starts a
// SequenceDestroyer, which then takes the cells one by one.
void GameField::ApplyChain(const Chain& applied)
{
    const int n = int(applied.size());
    longestChain = std::max(longestChain, n);
    if (n >= 3) {
        timeSinceChain = 0;
        demoChain.clear();
        soundSystem.PlaySample("ChipRemove");
        StartController<SequenceDestroyer>(applied, this);
        noChainYet = false;
        maybeMoveIdleTime = 0;
    }
    const int text1 = gameInfo.GetLongChainTextThreshold(0);
    const int text2 = gameInfo.GetLongChainTextThreshold(1);
    // A threshold of 0 or less (missing from the player file) never shows the text.
    const bool long1 = text1 > 0 && n >= text1, long2 = text2 > 0 && n >= text2;
    if (n > 0 && (long1 || long2)) {
        // The second threshold wins when both are met.
        const int variant = long2 ? 1 : 2;
        const FieldCell last = applied.back();
        int x = last.column * 44 + 22 - int(cameraX) + 0;
        int y = last.row * 44 + 66 - int(cameraY) + 44;
        // The clamps keep a box of 256 by 64 around the text inside 800 by 600. An x of 700 would
        // reach 828, so it becomes 672.
        if (x + 128 >= 800)
            x = 672;
        if (x - 128 < 0)
            x = 128;
        if (y - 32 < 0)
            y = 32;
        if (y + 32 >= 600)
            y = 568;
        StartLongChainText(float(x), float(y), variant);
    }
}

// One call works on one layer. Unfixed ice that is not yet breaking starts to break and the earth
// is left alone; otherwise the earth starts to clear. A square with neither is left unchanged.
void GameField::BreakSquare(int column, int row, float startValue, bool playSound)
{
    Square* s = At(column, row);
    if (!IsSquare(s) || s->stone)
        return;
    if (!s->fixed && s->ice > 0 && !s->iceBreaking) {
        s->iceBreakProgress = 0;
        s->iceBreakDone = 0;
        s->iceBreaking = 1;
        return;
    }
    if (s->earthLevel <= 0)
        return;
    // At most one sound is let through per 0.1 of the timer, however many squares break together.
    // The timer restarts even when playSound is false.
    if (clearEarthSoundTime > 0.1f) {
        if (playSound)
            soundSystem.PlaySample("ClearEarth");
        clearEarthSoundTime = 0;
    }
    // If the earth is still clearing from an earlier break, that level is taken off at once before
    // the progress restarts. Level 3 becomes 2, while the last level is not taken here.
    if (s->earthClearing && s->earthLevel > 1)
        --s->earthLevel;
    s->earthClearing = 1;
    s->earthClearProgress = startValue;
    s->earthClearDone = 0;
}

void GameField::AddScore(int points)
{
    // A score from a damaged player file may be at the end of the range.
    levelScore = SaturatingAdd(levelScore, points);
    totalScore = SaturatingAdd(totalScore, points);
    gameInfo.setScore(totalScore);
}

// Clears the squares within distance r of (x, y), which must itself be a square of the field. The
// scan reaches 3 squares each way, so a larger r gains nothing beyond that window. With r = 2 it
// covers 13 squares, since a distance of exactly r still counts.
void GameField::ExplodeAt(int x, int y, int r, bool breakSquares, const std::string& sound,
                          const std::string& effect)
{
    soundSystem.PlaySample(sound);
    const Square* centre = At(x, y);
    if (ParticleEffect* e = effects3.AddEffect(effect)) {
        e->SetPosition(centre->pixelX + 22, centre->pixelY + 44);
        e->Start();
    }
    int firstNoted = -1, lastNoted = -1;
    for (int dx = -3; dx <= 3; ++dx) {
        const int column = x + dx;
        bool noted = false;
        for (int dy = -3; dy <= 3; ++dy) {
            const int row = y + dy;
            // Beyond the grid there is no square: At answers the sentinel.
            Square* s = At(column, row);
            if (!IsSquare(s) || s->fixed || std::sqrt(float(dx * dx + dy * dy)) > float(r))
                continue;
            // The ice goes at once, so the BreakSquare call below finds none and works on the
            // earth in the same blast.
            if (s->ice > 0) {
                s->ice = 0;
                // The draw adds up to 3, so the spread lies between 2 and 5.
                const float spread = 2.0f + Rand() * 0.00009152501f;
                StartController<ChipPiecesFly>(s->pixelX, s->pixelY, 0.0f, icePiecesTexture, Color(), this,
                                               0.0f, spread);
                soundSystem.PlaySample("IceBreak");
            }
            if (breakSquares)
                BreakSquare(column, row, 0.99f, true);
            // The chip shown nearest to this square, falling ones included.
            Square* nearest = nullptr;
            int best = 0;
            for (int k = row - 10; k <= row + 9; ++k) {
                Square* t = At(column, k);
                if (!IsSquare(t))
                    continue;
                // The row where the chip is seen counts, not the row it belongs to. A chip of row
                // 3 with a fall offset of 88 is seen at row 5.
                const int d = std::abs(t->row + int(t->fallOffsetY) / 44 - row);
                if (!nearest || d < best) {
                    nearest = t;
                    best = d;
                }
            }
            // Only a chip seen in this row or one next to it is taken. A square emptied earlier in
            // this blast has a negative kind and is passed over.
            if (!nearest || best >= 2 || nearest->chipKind < 0)
                continue;
            Square& chip = *nearest;
            if (chip.chipKind < kDebrisChip) {
                StartController<ChipExplodeRemover>(chip.column, chip.row, chip.pixelX + chip.fallOffsetX + 22,
                                                    chip.pixelY + chip.fallOffsetY + 22, 0.0f, chip.chipKind,
                                                    chip.pixelX + chip.fallOffsetX - centre->pixelX,
                                                    chip.pixelY + chip.fallOffsetY - centre->pixelY, this);
            } else {
                // Giving the count back lets DrawNewChip deal debris into this column again.
                if (column >= 0 && column < kMaxFieldSize && debrisCount[column] > 0)
                    --debrisCount[column];
                const float spread = 2.0f + Rand() * 0.00009152501f;
                StartController<ChipPiecesFly>(chip.pixelX, chip.pixelY, 0.0f, debrisPiecesTexture, Color(),
                                               this, 0.0f, spread);
            }
            chip.chipKind = kNoChip;
            noted = true;
        }
        if (noted) {
            // The column is refilled once, after all its rows were looked at, because refilling
            // moves chips between squares and would upset the search above.
            RefillColumn(column, true, 0.0f);
            if (firstNoted < 0)
                firstNoted = column;
            lastNoted = column;
        }
    }
    if (firstNoted < 0)
        return;
    // Falling chips from the first to the last noted column get one common delay in place of the
    // staggered ones from RefillColumn. Their starting speed differs by up to 10.
    for (Square& s : squares) {
        if (s.column < firstNoted || s.column > lastNoted || !s.falling)
            continue;
        s.fallDelay = 0.1f;
        s.fallSpeed = -100.0f - Rand() * 0.00030521562f;
    }
}

// ---------------------------------------------------------------------------
// Refill and fall

namespace {

// Kind of a new chip: debris once in n + 1 draws while the column is below
// its limit, else a kind of the level's set.
int DrawNewChip(GameField& f, int column, bool allowDebris)
{
    // At least one kind is assumed, which keeps the ranges below from being empty.
    const int n = std::max(1, f.chipKindCount);
    if (allowDebris) {
        // The small amount taken off keeps the largest draw below n + 1. With n = 5 the result
        // runs from 0 to 5, so debris comes up about once in six. A full column falls through to a
        // normal kind.
        const int x = int(float(platform::Random15()) / 32767.0f * (float(n + 1) - 0.001f));
        if (x == 0 && column >= 0 && column < kMaxFieldSize && f.debrisCount[column] < f.debrisLimit[column]) {
            ++f.debrisCount[column];
            return kDebrisChip;
        }
    }
    const int k = int(float(platform::Random15()) / 32767.0f * (float(n) - 0.001f));
    return f.chipKinds[std::min(k, 31)];
}

// Gives the square a new chip that starts unseen and has 255 as its target alpha. The distance is
// added to the offset the square already has, and the caller must then call StartFall.
void DealNewChip(GameField& f, Square& s, float fallDistance)
{
    s.wobbleX = 0;
    s.wobbleY = 0;
    s.chipKind = DrawNewChip(f, s.column, true);
    s.UpdateAtlas();
    s.alphaValue = 0;
    s.alpha = 0;
    s.targetAlpha = 255;
    s.fallOffsetY += fallDistance;
    s.ice = 0;
}

}  // namespace

// Debris is not allowed here, so no column's debris count changes and the column of -1 is never
// used as an index.
int GameField::NewChipKind() { return DrawNewChip(*this, -1, false); }

// Closes the gaps with two cursors going up the column: r reads, and w is the lowest place still
// to be filled. Fixed squares are never filled and chips do not pass through them. Returns the row
// where reading stopped.
int GameField::RefillColumn(int c, bool useDelay, float startDelay)
{
    const int bound = height;
    int r = 0;
    int skipped = 0;
    while (r < bound && At(c, r)->fixed) {
        ++r;
        if (++skipped >= 199)
            return r;
    }
    if (r >= bound)
        return r;
    float delay = startDelay;
    // Each call adds up to about 0.1 to the delay, so chips higher in the column start later.
    auto stagger = [&] {
        const float s = float(platform::Random15()) * 3.0213e-6f;
        delay += s;
    };
    auto skipFixed = [&](int w) {
        while (w < bound && At(c, w)->fixed)
            ++w;
        return w;
    };
    int w = r;
    for (; r < bound; ++r) {
        Square* s = At(c, r);
        // Nothing from above can pass a fixed square, so the gap under it gets new chips now. As g
        // and w rise together, each falls the same distance: with w = 2 and r = 5 all three fall
        // 132.
        if (s->fixed) {
            if (w < r) {
                int g = r;
                while (w < r) {
                    Square* t = At(c, w);
                    if (IsSquare(t)) {
                        DealNewChip(*this, *t, float((g - w) * 44));
                        t->StartFall(useDelay ? delay : 0.0f);
                        stagger();
                    }
                    w = skipFixed(w + 1);
                    ++g;
                }
            }
            continue;
        }
        // An empty place moves r on but leaves w behind, which opens the gap. A stone counts as an
        // obstacle even without a chip.
        if (s->chipKind < 0 && !s->stone)
            continue;
        // There is no gap below, so the chip stays and the next place to fill lies above it.
        if (w == r) {
            w = skipFixed(r + 1);
            continue;
        }
        if (s->ice == 0 && !s->stone) {
            Square* t = At(c, w);
            t->wobbleX = 0;
            t->wobbleY = 0;
            t->chipKind = s->chipKind;
            t->ice = s->ice;
            t->UpdateAtlas();
            // The offset makes up for the change of square, so the chip is drawn where it was.
            // Moving from row 5 to row 3 adds 88.
            t->fallOffsetY = s->fallOffsetY + float((r - w) * 44);
            // A chip already in the air keeps its own delay.
            float d = s->falling ? s->fallDelay : delay;
            if (!useDelay)
                d = 0;
            t->StartFall(d);
            stagger();
            w = skipFixed(w + 1);
            continue;
        }
        // Iced chips and stones stay where they are, so the gap below them is filled with new
        // chips. With w = 2 and r = 5 these fall 132, 88 and 44, all starting from the height of
        // row 5, and share one delay.
        for (int k = 0; k < r - w; ++k) {
            Square* t = At(c, w + k);
            if (!IsSquare(t))
                continue;
            DealNewChip(*this, *t, float((r - w - k) * 44));
            t->StartFall(useDelay ? delay : 0.0f);
        }
        w = skipFixed(r + 1);
    }
    return r;
}

void GameField::DealLevelChips()
{
    for (Square& s : squares) {
        s.energyFill = 0;
        s.energyFull = 0;
        s.energyCount = 0;
        for (int q = 0; q < 4; ++q) {
            s.quadrantFill[q] = 0;
            s.quadrantFull[q] = 0;
            s.quadrantCount[q] = 0;
        }
        if (s.startsWithDebris)
            s.chipKind = kDebrisChip;
        else if (s.stone || s.fixed)
            s.chipKind = kNoChip;
        else
            s.chipKind = DrawNewChip(*this, s.column, false);
    }
    auto plain = [&](const Square* s) {
        return IsSquare(s) && !s->fixed && !s->stone && s->chipKind != kDebrisChip;
    };
    // Going from the top right corner means the right and upper neighbours are already settled
    // when a square is compared with them. Only iced chips are redrawn, until they differ from
    // both.
    for (int c = width - 1; c >= 0; --c) {
        for (int r = height - 1; r >= 0; --r) {
            Square* s = At(c, r);
            if (!plain(s) || s->ice <= 0)
                continue;
            const Square* right = At(c + 1, r);
            const Square* up = At(c, r + 1);
            // Bounded: with one kind in the set no different kind exists.
            for (int tries = 0; tries < 1000; ++tries) {
                const bool same = (plain(right) && right->chipKind == s->chipKind) ||
                                  (plain(up) && up->chipKind == s->chipKind);
                if (!same)
                    break;
                s->chipKind = DrawNewChip(*this, c, false);
            }
        }
    }
    // The pictures are updated only now because the loop above may still change kinds.
    for (Square& s : squares)
        s.UpdateAtlas();
    if (hasEnergySource) {
        Square* source = At(energySourceColumn, energySourceRow);
        if (IsSquare(source))
            source->earthLevel = 1;
    }
    BuildMap();
}
