// The bonus squares of a level, which fire their rays when the energy
// fills them, and the bonus panel: its slots charged by long chains of their
// colour, chosen with a click and applied to the field as the shovel, the
// bomb and the swap (the fourth tool, the reshuffle, is the move search's).
#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "field/rules/BonusControllers.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "field/rules/ViewControllers.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// Two paths run through this code. TriggerBonus empties a bonus square and, through Fire, hands
// its rays to one LineBonus controller. On the panel, ChargeBonus starts the rise of a slot,
// ClickBonus turns a full slot into selectedBonus, and the press handlers check the target square
// before passing it to a UseBonus method, which starts the controllers that play the effect out.
// The panel half shares selectedBonus and swapFirstColumn/swapFirstRow, where -1 means nothing is
// chosen. A slot is emptied when its tool is chosen, not when it is used, so each cancel has to
// fill it again.
const int kSlotX[4] = {254, 351, 449, 546};
const int kSlotY = 42;

// Null when either the layer or the widget is absent, so callers test the result before sending a
// message.
Widget* HintWindow()
{
    Layer* layer = GUI.getLayer("Hint");
    return layer ? layer->getWidget("Hint") : nullptr;
}

void HideHintWindow()
{
    if (!gameInfo.HintWindowShown)
        return;
    if (Widget* hint = HintWindow())
        hint->AcceptMessage(Message("Hide"));
}

// The fairy flies beside the tool's target and shows how the tool works;
// the end of her last job unblocks the field and sends her away.
void BonusTutorial(GameField& field, int x, int y, const std::string& preset, float messageTime, bool wand)
{
    faerie.drawWand = wand;
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
    faerie.QueueMoveJob(x, y, 0.5f);
    faerie.QueueJobPreset(preset);
    faerie.QueueJobPreset("Idle");
    // The message goes on whatever job is last, so both presets must be queued first. The
    // emptiness test matters because back() on an empty list is undefined.
    if (!faerie.jobs.empty())
        faerie.jobs.back().SetMessage(Message("UnblockFieldAndHideFaerie"), messageTime, &field);
}

// One sprite cell of each ray: (dx, dy, cell).
struct RayPlan {
    int dx, dy, cell;
};

}  // namespace

// ---------------------------------------------------------------------------
// Bonus squares

void GameField::TriggerBonus(int column, int row, int kind)
{
    // Kinds 0 to 3 have a method each and 4 to 7 are single rays; the default case below relies on
    // this range check.
    if (kind < 0 || kind > 7)
        return;
    Square* s = At(column, row);
    if (!IsSquare(s))
        return;
    // The value travels through Fire into the reach of LineBonus, where 0 or less adds no ray.
    const int v = s->bonusValue;
    // The square gives up its chip, its bonus and its fixed state before the shot, because Fire
    // may call RefillColumn at once and that call must find it already empty.
    s->chipKind = kNoChip;
    s->flashOn = 1;
    s->flashProgress = 0;
    s->bonusKind = -1;
    s->fixed = 0;
    switch (kind) {
    case 0: FireStarBonus(column, row, v); break;
    case 1: FireHorizontalBonus(column, row, v); break;
    case 2: FireCrossBonus(column, row, v); break;
    case 3: FireVerticalBonus(column, row, v); break;
    // Kind minus 4 is the direction: 4 gives 0 (up), 5 gives 1 (right), 6 gives 2 (left) and 7
    // gives 3 (down).
    default: FireRayBonus(column, row, v, kind - 4); break;
    }
}

namespace {

// Shared launch of all the bonus shots: the sample, one controller, then its rays. The callers ask
// for a refill exactly when some ray leaves the firing column; shots that run only up or down that
// column pass false.
void Fire(GameField& field, int column, int row, int value, const char* sample, int under, int over,
          std::initializer_list<RayPlan> rays, bool refill)
{
    soundSystem.PlaySample(sample);
    LineBonus* bonus = StartController<LineBonus>(column, row, value, &field, under, over);
    for (const RayPlan& ray : rays)
        bonus->AddRay(ray.dx, ray.dy, ray.cell);
    if (refill)
        field.RefillColumn(column, true, 0.2f);
}

}  // namespace

void GameField::FireHorizontalBonus(int column, int row, int value)
{
    // Under cell 15 and over cell 16 belong to the centre; cell 9 flies left and cell 8 right. The
    // cross and the single rays use the same cell for the same direction.
    Fire(*this, column, row, value, "LineBonus", 15, 16, {{-1, 0, 9}, {1, 0, 8}}, true);
}

void GameField::FireVerticalBonus(int column, int row, int value)
{
    Fire(*this, column, row, value, "LineBonus", 20, 21, {{0, 1, 7}, {0, -1, 10}}, false);
}

void GameField::FireCrossBonus(int column, int row, int value)
{
    Fire(*this, column, row, value, "CrossBonus", 5, 6, {{-1, 0, 9}, {1, 0, 8}, {0, 1, 7}, {0, -1, 10}}, true);
}

void GameField::FireRayBonus(int column, int row, int value, int direction)
{
    // The order must match the kinds 4 to 7 and the cells 7 to 10, since DrawBonusIcon finds a
    // single ray's cell as 7 plus the direction.
    static const RayPlan kRays[4] = {{0, 1, 7}, {1, 0, 8}, {-1, 0, 9}, {0, -1, 10}};
    // The mask keeps the index within the four entries whatever direction is passed.
    const RayPlan& ray = kRays[direction & 3];
    Fire(*this, column, row, value, "CrossBonus", 5, 6, {ray}, direction == 1 || direction == 2);
}

void GameField::FireStarBonus(int column, int row, int value)
{
    // Eight rays, clockwise from straight up, with cells 27 to 34 in the same order as
    // kStarDirection in DrawBonusIcon.
    Fire(*this, column, row, value, "CrossBonus", 25, 26,
         {{0, 1, 27}, {1, 1, 28}, {1, 0, 29}, {1, -1, 30}, {0, -1, 31}, {-1, -1, 32}, {-1, 0, 33}, {-1, 1, 34}},
         true);
}

void GameField::UpdateBonusAccent(Square& s, float dt)
{
    // The timer stands still while the square has no bonus or its raySpeed is 0.1 or more, and
    // goes on from the same value afterwards.
    if (s.bonusKind < 0 || s.raySpeed >= 0.1f)
        return;
    s.accentTimer -= dt;
    if (s.accentTimer > 0)
        return;
    // With a random number from 0 to 32767 the next wait is 5 to just under 9 seconds, so the
    // squares don't sparkle in step. It is set before the visibility test, so a square out of view
    // also waits a full turn before it is tried again.
    s.accentTimer = 5 + float(platform::Random15()) * 0.00012204352f;
    const float x = s.pixelX + 22 - cameraX, y = s.pixelY + 22 - cameraY;
    if (x < 0 || x >= kViewWidth || y < 0 || y >= kViewHeight)
        return;
    if (ParticleEffect* e = effects3.AddEffect("BonusAccent")) {
        e->SetPosition(s.pixelX + 22, s.pixelY + 22);
        e->Start();
    }
}

// Draws the icon in layers around the current origin: the under cell, the rays pulsing in and out,
// then the over cell. The caller has to move the origin to the icon's centre first.
void GameField::DrawBonusIcon(int kind, float scale)
{
    // Under cell, ray cells in the order of their index, over cell; the
    // single-ray icons share the horizontal one's under and over cells.
    struct Icon {
        int under, over;
        int rays;
        int firstCell;
        bool star;
    };
    static const Icon kIcons[4] = {{25, 26, 8, 27, true}, {15, 16, 2, 17, false}, {5, 6, 4, 7, false},
                                   {20, 21, 2, 22, false}};
    // Directions of the rays by cell: up, right, left, down for the cross
    // and the single ray; left, right for the horizontal and up, down for
    // the vertical line.
    static const int kCrossDirection[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    static const int kStarDirection[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    Texture* texture = squareExternsTexture;
    if (!texture || kind < 0 || kind > 7)
        return;
    texture->Bind();
    float l = 0, r = 0, b = 0, t = 0;
    // Draws cell k as a 44 by 44 quad centred on (x, y); the texture bound above must stay bound
    // for all the calls.
    auto cell = [&](int k, float x, float y) {
        GetCellUV(*texture, k, 0, l, r, b, t);
        renderDevice.DrawQuad(Rect(x - 22, y - 22, 44, 44), l, r, b, t);
    };
    const bool single = kind >= 4;
    // A single-ray icon has one ray, whose cell and direction come from the kind: kind 6 gives
    // index 2, so cell 7 + 2 = 9, flying left.
    const Icon& icon = single ? Icon{15, 16, 1, 7, false} : kIcons[kind];
    cell(icon.under, 0, 0);
    for (int i = 0; i < icon.rays; ++i) {
        const int index = single ? kind - 4 : i;
        int dx = 0, dy = 0;
        if (icon.star) {
            dx = kStarDirection[i][0];
            dy = kStarDirection[i][1];
        } else if (kind == 1) {
            dx = i == 0 ? -1 : 1;
        } else if (kind == 3) {
            dy = i == 0 ? 1 : -1;
        } else {
            dx = kCrossDirection[index][0];
            dy = kCrossDirection[index][1];
        }
        // The distance swings between a near and a far end. At scale 1 it runs from 15 to 20
        // pixels, or 19 to 24 for the star. Adding the index to the sine's argument puts the rays
        // out of phase with each other.
        float d = std::fabs(std::sin(2 * clock + float(index))) * (2 * scale + 3) + 2 * scale +
                  (icon.star ? 17.0f : 13.0f);
        float fx = float(dx) * d, fy = float(dy) * d;
        // A diagonal step is the square root of 2 longer than a straight one, so both parts are
        // scaled by its inverse. At d = 20 each part becomes about 14.1 and the ray stays 20
        // pixels from the centre.
        if (dx != 0 && dy != 0) {
            fx *= 0.70710678f;
            fy *= 0.70710678f;
        }
        cell(icon.firstCell + (single ? index : i), fx, fy);
    }
    // Drawn last so that it covers the inner parts of the rays.
    cell(icon.over, 0, 0);
}

// ---------------------------------------------------------------------------
// The bonus panel

void GameField::BuildBonusPanel()
{
    // Rebuilding drops the old slots together with their charge.
    bonusSlots.clear();
    // One slot for every five levels, by whole division: level 4 gives none, level 5 one, level 20
    // and above four. The cap also keeps i inside kSlotX.
    int n = std::min(gameInfo.getLevel() / 5, 4);
    if (gameInfo.isCheatMode())
        n = 4;
    for (int i = 0; i < n; ++i) {
        BonusSlot slot;
        const std::string base = "#IBonus" + IntToString(i + 1);
        slot.small = resourceManager.GetTexture(base + "Small");
        slot.filled = resourceManager.GetTexture(base + "Filled");
        slot.active = resourceManager.GetTexture(base + "Active");
        slot.empty = resourceManager.GetTexture(base + "Empty");
        slot.x = kSlotX[i];
        slot.y = kSlotY;
        bonusSlots.push_back(slot);
    }
    // All four lights are reset, even those without a slot, because StartBonusChipLighter accepts
    // any slot from 0 to 3 without looking at bonusSlots.
    for (int i = 0; i < 4; ++i) {
        bonusLight[i] = 0;
        bonusLighterOn[i] = false;
    }
}

void GameField::ChargeBonus(int chipKind, int length)
{
    if (length < gameInfo.getMinIncBonusSeqLength())
        return;
    // Kinds without an entry (a file's own chip set) charge no slot.
    if (chipKind < 0 || chipKind >= kChipKindLimit)
        return;
    const int s = bonusOfChipKind[chipKind];
    if (s < 0 || s >= int(bonusSlots.size()))
        return;
    // Noted before the full test, so a chain of a full slot's colour still counts as the last one
    // charged.
    lastChargedSlot = s;
    const BonusSlot& slot = bonusSlots[size_t(s)];
    if (slot.full)
        return;
    // The target builds on the real charge while the animation starts from the shown one, so the
    // picture doesn't jump. With a charge of 0.4, 0.05 per chip and a chain of 6, the target is
    // 0.7. Nothing caps it here.
    const float to = slot.charge + gameInfo.GetBonusCharge(s, cachedLevel) * float(length);
    StartController<IBonusAdding>(slot.shownCharge, to, s, this);
}

// Returns true when the panel used the click. The right button puts the chosen tool back;
// otherwise the hovered slot is put back if it is the chosen one, or chosen if it is full.
bool GameField::ClickBonus()
{
    const int count = int(bonusSlots.size());
    if (input.rightButton) {
        if (selectedBonus < 0 || selectedBonus >= count)
            return false;
        // Copied because selectedBonus is cleared before CancelBonus needs the number.
        const int s = selectedBonus;
        RestoreBonusSlot(s);
        lastSelectedBonus = s;
        selectedBonus = -1;
        CancelBonus(s);
        return true;
    }
    for (int i = 0; i < count; ++i) {
        BonusSlot& slot = bonusSlots[size_t(i)];
        if (!slot.hovered)
            continue;
        // Must be tested before full: choosing a tool set its slot's full to 0, so a second click
        // on it would otherwise find an empty slot and do nothing.
        if (i == selectedBonus) {
            slot.full = 1;
            slot.charge = 0;
            slot.shownCharge = 0;
            lastSelectedBonus = i;
            selectedBonus = -1;
            CancelBonus(i);
            return true;
        }
        if (slot.full) {
            // Changing tools without using the first one gives that one back as full, so only the
            // new choice is spent.
            if (selectedBonus >= 0 && selectedBonus < count) {
                BonusSlot& old = bonusSlots[size_t(selectedBonus)];
                old.full = 1;
                old.charge = 0;
                old.shownCharge = 0;
            }
            slot.full = 0;
            slot.charge = 0;
            slot.shownCharge = 0;
            lastSelectedBonus = -1;
            selectedBonus = i;
            // A first square picked during an earlier swap must not carry over to the new choice.
            swapFirstColumn = swapFirstRow = -1;
            ShowBonusTip(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The tools

void GameField::PressWithPanelTool(int column, int row, Square& f)
{
    // Only the shovel (0) and the bomb (1) are handled here. After a successful use selectedBonus
    // becomes -1 and the slot stays empty, which is what spends the tool; a wrong target keeps it
    // chosen.
    if (selectedBonus == 0) {
        if (f.earthLevel >= 1 && IsChoosable(column, row, false, true) && f.ice == 0) {
            UseBonus1(column, row);
            selectedBonus = -1;
            return;
        }
        soundSystem.PlaySample("ChipWrongSelect");
        std::string text;
        // Later tests overwrite earlier ones, so on an unfixed square stone wins over ice and ice
        // over missing earth; a fixed square always gets the first text. A square refused only by
        // IsChoosable gets the sound without a text.
        if (f.fixed || f.earthLevel == 0)
            text = "Bonus1InfoText1";
        if (!f.fixed && f.ice > 0)
            text = "Bonus1InfoText2";
        if (!f.fixed && f.stone)
            text = "Bonus1InfoText3";
        if (!text.empty() && !infoTextShowing)
            StartToolInfoText(text);
        if (faerie.IsShown()) {
            // Counts wrong presses while the fairy is shown. The hint comes on the third, when the
            // old count is 2, and not on later ones, since the counter moves past 2.
            if (wrongTargetCount++ == 2) {
                faerie.ClearJobs();
                faerie.QueuePlayJob("Idle", -1);
                faerie.jobs.back().SetHint("BONUS_TIP0a", true, 0, nullptr, Message());
            }
        }
    } else if (selectedBonus == 1) {
        // A fixed square is refused unless it holds a bonus; then it can be the centre of the
        // blast, though UseBonus2 leaves fixed squares themselves alone.
        if (!f.fixed || f.bonusKind >= 0) {
            UseBonus2(column, row);
            selectedBonus = -1;
        } else {
            soundSystem.PlaySample("ChipWrongSelect");
        }
    }
}

// The first valid press stores a square, the second swaps it with another. Returns true for any
// press on a valid chip, even when no swap follows, and false for a square that can't take part.
bool GameField::PressWithSwap(int column, int row, Square* f)
{
    // A chip in flight or an empty square would leave the two squares'
    // offsets and kinds out of step with what is shown.
    const bool valid = f && IsSquare(f) && f->chipKind >= 0 && f->chipKind < kDebrisChip && !f->fixed &&
                       f->ice == 0 && !f->stone && !f->Moving();
    if (valid) {
        if (swapFirstColumn < 0) {
            swapFirstColumn = column;
            swapFirstRow = row;
            if (gameInfo.isFirstUsingBonus(2)) {
                if (Widget* hint = HintWindow()) {
                    hint->AcceptMessage(Message("Hide"));
                    hint->AcceptMessage(Message("Show", "BONUS_TIP21"));
                }
            }
            soundSystem.PlaySample("ChipSelect");
            return true;
        }
        // Pressing the first square again lets it go, and the tool stays chosen.
        if (swapFirstColumn == column && swapFirstRow == row) {
            swapFirstColumn = swapFirstRow = -1;
            soundSystem.PlaySample("ChipSelect");
            return true;
        }
        const Square* first = At(swapFirstColumn, swapFirstRow);
        // Swapping equal kinds would change nothing, so the tool isn't spent and the first square
        // stays picked.
        if (first->chipKind == f->chipKind) {
            soundSystem.PlaySample("ChipWrongSelect");
            return true;
        }
        UseBonus3(swapFirstColumn, swapFirstRow, column, row);
        swapFirstColumn = swapFirstRow = -1;
        selectedBonus = -1;
        soundSystem.PlaySample("ChipSelect");
        return true;
    }
    // The text explains only fixed, debris, stone and iced squares. A moving or empty one gets
    // just the sound, as does a press outside the field's squares.
    if (f && IsSquare(f) && !infoTextShowing) {
        if (f->fixed || f->chipKind >= kDebrisChip || f->stone)
            StartToolInfoText("Bonus3InfoText2");
        else if (f->ice > 0)
            StartToolInfoText("Bonus3InfoText1");
    }
    soundSystem.PlaySample("ChipWrongSelect");
    return false;
}

void GameField::UseBonus1(int column, int row)
{
    LogBonus(0, column, row, 0, 0, false);
    // Read before the next line clears it; the rest of the method depends on the old answer.
    const bool first = gameInfo.isFirstUsingBonus(0);
    gameInfo.clearFirstUsingBonus(0);
    if (!first) {
        BreakSquare(column, row, 0.0f, true);
        AcceptMessage(Message("PlayBonus1Sample"));
        return;
    }
    HideHintWindow();
    // On the first use the digging waits 1.6 seconds and its sound 1.8, which leaves the fairy
    // time to arrive and show the move. The field is blocked meanwhile, and her last job's message
    // releases it.
    StartController<DelaySquareDestroyer>(1.6f, column, row, this);
    StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                      std::string("PlayBonus1Sample"), 1.8f, this);
    AcceptMessage(Message("BlockField"));
    const float px = float(column * 44) - cameraX + float(kViewLeft) - 3;
    const float py = float(row * 44) - cameraY + float(kViewBottom) + 26;
    // The fairy hovers to the right of a target left of x = 400 and to the left of one beyond it,
    // with the matching preset.
    if (px < 400)
        BonusTutorial(*this, int(px + 96), int(py + 35), "BonusLopataLeft", 0.4f, true);
    else
        BonusTutorial(*this, int(px - 58), int(py), "BonusLopataRight", 0.4f, true);
}

void GameField::UseBonus2(int x, int y)
{
    LogBonus(1, x, y, 0, 0, false);
    const bool first = gameInfo.isFirstUsingBonus(1);
    gameInfo.clearFirstUsingBonus(1);
    // Extra wait for the first-use lesson. It is added to the sound, the chips, the score text and
    // the refill alike, so their order stays the same.
    float d = 0;
    if (first) {
        AcceptMessage(Message("BlockField"));
        d = 3.2f;
    }
    StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                      std::string("PlayBonus2Sample"), d, this);
    int sum = 0;
    bool noted[5] = {};
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const int c = x + dx, r = y + dy;
            if (c < 0 || r < 0 || c >= width || r >= height)
                continue;
            // The 0.1 lets squares exactly two away pass the test: 1.9 is below 2, while a (1, 2)
            // offset gives about 2.14 and is left out. That makes 13 squares at most, the same
            // ones that wobble under the pointer.
            const float dist = std::sqrt(float(dx * dx + dy * dy)) - 0.1f;
            if (dist >= 2.0f)
                continue;
            Square* s = At(c, r);
            if (!IsSquare(s) || s->fixed || s->chipKind < 0)
                continue;
            // The blast spreads outwards: about 0 seconds at the centre, 0.285 at two squares
            // away, plus d.
            const float delay = dist * 0.15f + d;
            // The remover is given the chip's kind and its place including the fall offset, so it
            // must start before chipKind is cleared below. The square is empty at once; only the
            // picture lingers.
            StartController<ChipRemover>(s->pixelX + s->fallOffsetX, s->pixelY + s->fallOffsetY,
                                         s->pixelZ + s->fallOffsetZ, s->chipKind, this, delay,
                                         std::string("ChipFire"), 0.0f);
            if (s->ice > 0) {
                // The ice goes with its chip: its picture shrinks away too,
                // without a second flame (its effect start is never reached).
                StartController<ChipRemover>(s->pixelX, s->pixelY, s->pixelZ, int(kIcePieceChip), this, delay,
                                             std::string("ChipFire"), 1000.0f);
                s->ice = 0;
            }
            s->chipKind = kNoChip;
            // Marked by column, so that a column that lost several chips is refilled once, after
            // the loop.
            noted[dx + 2] = true;
            sum += gameInfo.getChipCost();
        }
    }
    // The flying "+sum" tells the player these points were won: they count.
    AddScore(sum);
    const int sx = int(float(x * 44 + 22) - cameraX) + kViewLeft;
    const int sy = int(float(y * 44 + 22) - cameraY) + kViewBottom;
    StartController<ScoreLevi>(sx, sy, this, "+" + IntToString(sum), std::string("Windsor14"), 1, d + 0.4f);
    // 0.4 is later than the longest chip delay of 0.285, so the last chip has begun to go before
    // new ones are called for.
    for (int dx = -2; dx <= 2; ++dx)
        if (noted[dx + 2])
            RefillColumn(x + dx, true, d + 0.4f);
    if (first) {
        const float px = float(x * 44) - cameraX + float(kViewLeft) + 19;
        const float py = float(y * 44) - cameraY + float(kViewBottom) + 24;
        if (px < 400)
            BonusTutorial(*this, int(px + 85), int(py + 40), "BonusBombLeft", 1.0f, true);
        else
            BonusTutorial(*this, int(px - 120), int(py - 5), "BonusBombRight", 1.0f, true);
    }
}

// Both positions must hold squares, since the pointers are used without a test; PressWithSwap has
// checked them.
void GameField::UseBonus3(int column1, int row1, int column2, int row2)
{
    for (Square* s : {At(column1, row1), At(column2, row2)}) {
        // Clears the offsets left by the targeting wobble, so that the chips start their flight
        // from their true places.
        s->wobbleX = s->wobbleY = 0;
        s->digHighlight = 0;
    }
    soundSystem.PlaySample("DoBonus3");
    LogBonus(2, column1, row1, column2, row2, false);
    if (!gameInfo.isFirstUsingBonus(2)) {
        StartController<SwapChip>(column1, row1, column2, row2, 0.0f, 1.5f, this, true, 0, 0);
        return;
    }
    gameInfo.clearFirstUsingBonus(2);
    AcceptMessage(Message("BlockField"));
    // The first swap starts a second later, takes 2.2 seconds instead of 1.5, and has the arcs off
    // and a via point of (420, 330), the same point the fairy is sent to below.
    StartController<SwapChip>(column1, row1, column2, row2, 1.0f, 2.2f, this, false, 420, 330);
    HideHintWindow();
    BonusTutorial(*this, 420, 330, "DoSwapBonus", 0.4f, false);
    faerie.Show(false, false);
}

void GameField::StartBonusChipLighter(int slot)
{
    // The range matches the four entries of bonusLighterOn, and a slot whose flag is already set
    // gets no second controller.
    if (slot < 0 || slot > 3 || bonusLighterOn[slot])
        return;
    StartController<BonusChipLighter>(slot, this);
}
