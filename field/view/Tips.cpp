// The fairy's tips on the field: first-time tips of each feature, the
// hand-placed tips of particular levels, the tool tips, the question whether
// tips should be shown at all, the reshuffle scenes and her talking head.
// A tip blocks the field, raises the hint window's open flag and queues the
// fairy's pointing jobs; the window's end message frees the field again.
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "field/rules/TextControllers.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

namespace {

// The definition of a tip's hint, or null with one log line per id: a tip
// without text would raise the open flag for a window that never opens.
const HintMessage* TipHint(const std::string& id)
{
    const HintMessage* hint = gameInfo.FindHintMessage(id);
    if (!hint) {
        static std::set<std::string> reported;
        if (reported.insert(id).second)
            LogError("Поле: нет подсказки " + id);
    }
    return hint;
}

// Gives null when either the layer or its widget is missing, so the result has to be tested before
// use.
Widget* HintWindow()
{
    Layer* layer = GUI.getLayer("Hint");
    return layer ? layer->getWidget("Hint") : nullptr;
}

// The move goes to the end of the queue and runs after whatever is already there; callers clear
// the queue first when it must start at once. ShowBonusTip also relies on it being jobs.back()
// afterwards, to hang a hint on it.
void AppendMove(std::initializer_list<std::pair<float, float>> keys, float time)
{
    FaerieJob move;
    move.type = FaerieJob::kMove;
    for (const auto& k : keys)
        move.AddMovePoint(k.first, k.second);
    move.time = time;
    faerie.jobs.push_back(move);
}

// Caps the slots that kinds 7 and 8 go through, so the ids they build end in a number from 1 to 4
// even if the panel has more slots.
constexpr int kSlotHintCount = 4;

}  // namespace

// Call it after HintWindowShown is raised and the field is blocked, because on an empty queue it
// undoes both and returns null. Otherwise it returns the last queued job, to which the caller
// attaches the hint. Finish with that pointer before queueing more, as another job may move the
// stored ones.
FaerieJob* GameField::QueueTipJobs(const std::string& preset)
{
    faerie.QueueJobPreset(preset);
    if (!faerie.jobs.empty())
        return &faerie.jobs.back();
    // Nothing would open the window: free the field rather than hold it.
    gameInfo.HintWindowShown = false;
    AcceptMessage(Message("UnblockFieldAndHideFaerie"));
    return nullptr;
}

std::string GameField::ChooseHintSideAt(float x, float y)
{
    return ChooseHintSide(int(x), int(y));
}

// Finds where the fairy must stand for her wand to touch the point. With the point at 500, 300 and
// a wand offset of 60, -20 she goes to 440, 320. The returned side names the pointing preset and
// must be the one queued, since the offset belongs to it.
std::string GameField::AimFaerie(float px, float py, float& targetX, float& targetY)
{
    const std::string side = ChooseHintSideAt(px, py);
    const Vec3 wand = faerie.GetWandPointInAnimation(side, 1.0f);
    targetX = px - wand.x;
    targetY = py - wand.y;
    return side;
}

// Takes field coordinates counted from zero and answers false for squares outside the field and
// for test numbers it doesn't know. The numbers match the kinds in ShowFirstTimeTip only in part:
// bonuses are test 6 but kind 5, and earth is test 7 but kind 13.
bool GameField::TipSquarePasses(int test, int key, int column, int row) const
{
    if (column < 0 || row < 0 || column >= width || row >= height)
        return false;
    const Square* s = At(column, row);
    if (!IsSquare(s))
        return false;
    switch (test) {
    case 1:
        return s->ice >= 1;
    case 3:
        return s->chipKind == kDebrisChip;
    case 4:
        return s->stone != 0;
    case 6:
        // A negative bonusKind stands for a square without a bonus, as ShowLevelTip also assumes,
        // so a negative key must not be allowed to match it.
        return key >= 0 && s->bonusKind == key;
    case 7: {
        if (s->earthLevel <= 1)
            return false;
        // Looks for a corner where raised earth meets level 1: this square is above 1 and the
        // three others around its corner are exactly 1. None of the four may be fixed, stone or
        // debris, which would hide the step.
        const Square* corner[4] = {s, At(column, row - 1), At(column - 1, row), At(column - 1, row - 1)};
        for (int i = 0; i < 4; ++i) {
            const Square* q = corner[i];
            if (!IsSquare(q) || q->fixed || q->stone || q->chipKind == kDebrisChip)
                return false;
            if (i > 0 && q->earthLevel != 1)
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// Works in grid coordinates, which are one greater than the field's; hence the -1 here and again
// in the found lambda of ShowFirstTimeTip. When nothing passes, gridColumn and gridRow are left
// untouched.
bool GameField::TipSquareSearch(int test, int key, int c0, int c1, int r0, int r1, int& gridColumn,
                                int& gridRow) const
{
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    const int centre = fc + nc / 2;
    bool found = false;
    int best = 0;
    for (int gc = c0; gc <= c1; ++gc)
        for (int gr = r0; gr <= r1; ++gr) {
            if (!TipSquarePasses(test, key, gc - 1, gr - 1))
                continue;
            // The lowest score wins, which favours small rows and columns far from the centre.
            // With the centre at 9, column 9 in row 5 scores 5, while column 6 in the same row
            // scores 2 and is taken. On a tie the first one visited stays.
            const int score = gr - std::abs(gc - centre);
            if (!found || score < best) {
                found = true;
                best = score;
                gridColumn = gc;
                gridRow = gr;
            }
        }
    return found;
}

bool GameField::FindTipSquare(int test, int key, int& gridColumn, int& gridRow) const
{
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    // The margins take three columns from each side, so up to 6 visible columns leave nothing to
    // search; with 7 exactly one remains.
    if (nc <= 6)
        return false;
    return TipSquareSearch(test, key, fc + 3, fc + nc - 4, fr + 1, fr + nr - 4, gridColumn, gridRow);
}

// Keeps further from the top and bottom rows than FindTipSquare but one column closer to the
// sides. For 18 by 14 visible squares starting at 0 it searches columns 2 to 15 and rows 4 to 9,
// where the other takes 3 to 14 and 1 to 10.
bool GameField::FindTipSquareInset(int test, int key, int& gridColumn, int& gridRow) const
{
    int fc, fr, nc, nr;
    GetVisibleSquares(fc, fr, nc, nr);
    return TipSquareSearch(test, key, fc + 2, fc + nc - 3, fr + 4, fr + nr - 5, gridColumn, gridRow);
}

// Returns true only when a tip was put up. It first picks the id and the point for the kind, then
// makes the checks that can still refuse, and only after those blocks the field and queues the
// jobs. The column and row passed in matter for kind 9; the square searches overwrite them.
bool GameField::ShowFirstTimeTip(int kind, int column, int row, bool interruptChain, bool evenIfFairyShown)
{
    if (gameInfo.HintWindowShown || levelComplete || levelLost)
        return false;
    if (faerie.showState != Faerie::kHidden && !evenIfFairyShown)
        return false;
    // Set as soon as the guards above are passed, so it also records attempts that end without a
    // tip.
    tipShownThisRound = true;
    if (kind == 0)
        return ShowFirstLevelTip();

    // The hint and the screen point it names.
    std::string id;
    float px = 0, py = 0;
    int h = 0, l = 0;
    bool squarePoint = false;
    int slot = -1;
    auto slotCorner = [&](int n) {
        const BonusSlot& s = bonusSlots[size_t(n)];
        // The first two slots are pointed at 20 units to their right, the others 20 to their left.
        px = float(n < 2 ? s.x + 20 : s.x - 20);
        py = float(s.y + 20);
    };
    // The grid position is taken by reference on purpose: the search that fills gc and gr is
    // another argument of the same call, and copies could be made before it has run.
    auto found = [&](bool ok, const int& gc, const int& gr, int offsetH, int offsetL) {
        if (ok) {
            column = gc - 1;
            row = gr - 1;
            h = offsetH;
            l = offsetL;
            squarePoint = true;
        }
        return ok;
    };
    int gc = 0, gr = 0;
    switch (kind) {
    case 1:
        id = "THIS_IS_TIMER";
        px = 780, py = 150;
        break;
    case 2:
        id = "THIS_IS_ICE";
        // Asking whether the hint was shown comes first, which spares the search over the squares
        // once the player has seen it.
        if (gameInfo.IsHintShown(id) || !found(FindTipSquareInset(1, 0, gc, gr), gc, gr, 22, 22))
            return false;
        break;
    case 3:
        id = "THIS_IS_MUSOR";
        if (gameInfo.IsHintShown(id) || !found(FindTipSquare(3, 0, gc, gr), gc, gr, 22, 11))
            return false;
        break;
    case 4:
        id = "THIS_IS_WALL";
        if (gameInfo.IsHintShown(id) || !found(FindTipSquare(4, 0, gc, gr), gc, gr, 22, 22))
            return false;
        break;
    case 5:
        // Of the kinds 0 to 7 this tries 2, 4, 5, 6 and 7 in that order. Kind 2 has its own text
        // and the other four share one, so a visible bonus of kind 2 is explained first.
        for (int k = 0; k < 8 && id.empty(); ++k) {
            if (k != 2 && k < 4)
                continue;
            const std::string candidate = k == 2 ? "THIS_IS_BONUS3" : "THIS_IS_BONUS1";
            if (!gameInfo.IsHintShown(candidate) && found(FindTipSquare(6, k, gc, gr), gc, gr, 11, 11))
                id = candidate;
        }
        if (id.empty())
            return false;
        break;
    case 6: {
        id = "THIS_IS_COLLECTING_BONUS";
        // The last charged slot may be one of an earlier level's panel.
        if (!gameInfo.IsHintShown("THIS_IS_COLLECTING_BONUS1Empty") || lastChargedSlot < 0 ||
            lastChargedSlot >= int(bonusSlots.size()))
            return false;
        const BonusSlot& s = bonusSlots[size_t(lastChargedSlot)];
        px = float(s.x);
        // The point moves with the charge along the slot's height, within 28 units of its centre.
        py = float(s.y + LerpInt(-28, 28, s.shownCharge));
        break;
    }
    case 7:
    case 8:
        // Takes the first slot whose hint has not been shown yet. Kind 7 also needs that slot to
        // be full, while kind 8 asks nothing about its charge.
        for (int n = 0; n < int(bonusSlots.size()) && n < kSlotHintCount; ++n) {
            const std::string candidate =
                "THIS_IS_COLLECTING_BONUS" + IntToString(n + 1) + (kind == 8 ? "Empty" : "");
            if (!gameInfo.IsHintShown(candidate) && (kind == 8 || bonusSlots[size_t(n)].full)) {
                id = candidate;
                slot = n;
                break;
            }
        }
        if (slot < 0)
            return false;
        slotCorner(slot);
        break;
    case 9:
        id = "THIS_IS_ENERGY";
        h = 44, l = 4;
        squarePoint = true;
        break;
    case 10:
        // Asked every frame while the view moves: nothing is built until the arrow is up.
        if (!(arrowDirection > 0.5f && arrowAlpha > 0.99f && cachedLevel == 1 && cameraX > 164))
            return false;
        id = "ARROW_ON_RECEIVER";
        // Pulls the arrow's position 8 percent towards the point 400, 321, so an arrowX of 800
        // becomes 768.
        px = float(int(400 + 0.92f * (arrowX - 400)));
        py = float(int(321 + 0.92f * (arrowY + 44 - 321) - 5));
        break;
    case 12: {
        id = "THIS_IS_MAP_BUTTON";
        // The button's own centre: the tip points where the button stands.
        px = 43, py = 40;
        for (auto& button : fieldButtons)
            if (button->name == "Map")
                px = float(button->x), py = float(button->y);
        break;
    }
    case 13:
        id = "THIS_IS_EARTHLEVEL";
        if (gameInfo.IsHintShown(id) || !found(FindTipSquare(7, 0, gc, gr), gc, gr, -2, -2))
            return false;
        break;
    default:
        return false;
    }
    // Needed for the kinds that chose their id without asking, such as 1, 9, 10 and 12.
    if (gameInfo.IsHintShown(id))
        return false;

    if (chainDragging && !chain.empty()) {
        // Without interruptChain the player's drag has priority and the tip is given up, unmarked,
        // so it can come later. With it the drag ends here, before the field is blocked.
        if (!interruptChain)
            return false;
        ResetChainWobble();
        chainDragging = false;
    }
    // State 1 with a spent timer makes AnimateFaerieHead turn her head towards the text on its
    // next step.
    faerieHeadState = 1;
    faerieHeadTimer = 0;

    const HintMessage* hint = TipHint(id);
    if (!hint)
        return false;
    // Below its level a tip is refused but not marked, so it remains available for later levels.
    if (hint->fromLevel > cachedLevel) {
        // The timer's tip comes early once the time has run down to half.
        if (id != "THIS_IS_TIMER" || receivers.empty() ||
            receivers.back().countdown > receivers.back().time / 2)
            return false;
        py = 275;
    }
    if (!gameInfo.isHintsEnabled()) {
        // With tips switched off the hint still counts as shown, so switching them on later does
        // not bring up a backlog of old tips.
        gameInfo.MarkHintShown(id);
        return false;
    }

    // From here on the field is held until UnblockFieldAndHideFaerie arrives, so each path below
    // must attach that message to its last window or go through the failure branch of
    // QueueTipJobs.
    gameInfo.HintWindowShown = true;
    AcceptMessage(Message("BlockField"));
    gameInfo.MarkHintShown(id);
    currentTip = id;

    auto squareScreenPoint = [&](int c, int r, int offsetH, int offsetL, float& x, float& y) {
        const float x0 = float(c * 44) - cameraX;
        // The point is mirrored about the middle of the screen so that it stays on the side facing
        // the centre. With an offset of 11, a square at 100 is touched at 133 and one at 500 at
        // 511.
        x = x0 + float(x0 < 400 ? 44 - offsetH : offsetH);
        y = float(r * 44) - cameraY + 44 + float(offsetL);
    };
    if (squarePoint)
        squareScreenPoint(column, row, h, l, px, py);
    arrowTipPointing = id != "ARROW_ON_RECEIVER";
    float tx, ty;
    const std::string side = AimFaerie(px, py, tx, ty);

    // A fairy already on screen flies to her place from where she is, instead of jumping there.
    // Kind 8 takes two seconds and passes through a third point, which bends the path.
    if (id == "THIS_IS_MUSOR" && faerie.showState != Faerie::kHidden) {
        faerie.ClearJobs();
        AppendMove({{faerie.position.x, faerie.position.y}, {tx, ty}}, 0.5f);
    } else if (kind == 8 && faerie.showState != Faerie::kHidden) {
        faerie.ClearJobs();
        AppendMove({{faerie.position.x, faerie.position.y},
                    {faerie.position.x + 100, faerie.position.y + 150},
                    {tx, ty}},
                   2.0f);
    } else {
        faerie.position.x = tx;
        faerie.position.y = ty;
        faerie.ClearJobs();
        faerie.Show(false, false);
    }
    faerie.EnableWingSound(true);
    FaerieJob* job = QueueTipJobs(side);
    if (!job)
        return false;
    job->waitHintClose = true;
    const bool leftToRight = px < 400;
    if (id == "THIS_IS_ENERGY") {
        // The first of two windows carries no message, since freeing the field here would let the
        // player move before the second one. The job is finished with before AppendMove adds to
        // the queue.
        job->SetHint(id, leftToRight, 0, nullptr, Message());
        if (receivers.empty()) {
            // No receiver to go on to: this window ends the tip.
            job->SetHint(id, leftToRight, 0, this, Message("UnblockFieldAndHideFaerie"));
            return true;
        }
        const EnergyReceiver& r = receivers.back();
        float qx, qy;
        squareScreenPoint(r.x + r.width / 2 - 1, r.y + r.height / 2, h, 4, qx, qy);
        float sx, sy;
        const std::string side2 = AimFaerie(qx, qy, sx, sy);
        // The queue now holds the first pointing, the flight and then the second pointing. Only
        // the last job reports back, so the field stays blocked across both windows.
        AppendMove({{tx, ty}, {sx, sy}}, 0.5f);
        faerie.QueueJobPreset(side2);
        FaerieJob& last = faerie.jobs.back();
        last.SetHint("THIS_IS_ENERGY_RECEIVER", qx < 400, 0, this, Message("UnblockFieldAndHideFaerie"));
        last.waitHintClose = true;
    } else if (id == "THIS_IS_COLLECTING_BONUS1Empty") {
        job->SetHint(id, leftToRight, 0, nullptr, Message());
        const BonusSlot& s = bonusSlots[size_t(slot)];
        // The second pointing uses a fixed preset rather than AimFaerie's choice, so the wand
        // offset must be read from that same preset.
        const Vec3 wand = faerie.GetWandPointInAnimation("HintRightDown_js", 1.0f);
        const float sx = float(s.x + 34) - wand.x, sy = float(s.y - 10) - wand.y;
        AppendMove({{tx, ty}, {sx, sy}}, 0.3f);
        faerie.QueueJobPreset("HintRightDown_js");
        FaerieJob& last = faerie.jobs.back();
        last.SetHint("THIS_IS_COLLECTING_BONUS_CHIP", true, 0, this, Message("UnblockFieldAndHideFaerie"));
        last.SetHintShift(20, 0);
        last.waitHintClose = true;
    } else {
        job->SetHint(id, leftToRight, 0, this, Message("UnblockFieldAndHideFaerie"));
    }
    return true;
}

// The list is an order of priority: the first kind that can be shown ends the search, so at most
// one tip comes from a call. Kinds 6, 7, 9 and 10 are not asked for here.
bool GameField::ShowNextTip()
{
    if (editorMode || levelComplete)
        return false;
    FindPossibleChains();
    for (int kind : {5, 8, 1, 2, 3, 13, 4, 12})
        if (ShowFirstTimeTip(kind, 0, 0, false, false))
            return true;
    return false;
}

// Records with byDistance set use the two distances and ignore column and row; the others do the
// opposite. Several records may share a place and differ in delay: at 23, 30 kind 0 comes after
// 2.7 seconds and kind 1 after 20.
std::vector<LevelTipRecord> GameField::LevelTipTable()
{
    // kind, byDistance, level, column, row, minDistance, maxDistance, delay
    return {
        {0, false, 5, 23, 30, 0, 0, 2.7f},    {1, false, 5, 23, 30, 0, 0, 20},
        {2, true, 10, 0, 0, 69, 75, 0.75f},   {3, true, 10, 0, 0, 69, 75, 15},
        {4, true, 16, 0, 0, 15, 18, 10},      {5, false, 7, 37, 54, 0, 0, 15},
        {6, false, 12, 54, 17, 0, 0, 30},     {7, false, 77, 18, 62, 0, 0, 0.1f},
        {8, false, 77, 52, 56, 0, 0, 12},     {9, true, 78, 0, 0, 400, 442, 0.1f},
        {11, false, 78, 103, 75, 0, 0, 7},    {10, false, 78, 103, 75, 0, 0, 35},
    };
}

// UpdateLevelTip counts the timers down in the records themselves and clears pending, so without
// this a replayed level would start with spent tips.
void GameField::ResetLevelTips()
{
    for (LevelTipRecord& t : levelTips) {
        t.timer = t.delay;
        t.pending = true;
    }
}

// Counts down the records of the current level while the front square is where they want it. The
// time adds up over several visits, as leaving the place does not restore the delay.
void GameField::UpdateLevelTip(float dt)
{
    if (startMoveRunning)
        return;
    // Below level 70 the delay counts only while play is under way and both the energy and the
    // mover are at rest. From level 70 on these conditions are dropped.
    if (cachedLevel < 70 && (!playStarted || energyLiveCount > 0 || moverRunning))
        return;
    if (levelComplete || selectedBonus >= 0 || faerie.showState != Faerie::kHidden ||
        gameInfo.HintWindowShown || paused)
        return;
    const int level = gameInfo.getLevel();
    for (LevelTipRecord& t : levelTips) {
        if (!t.pending || t.level != level)
            continue;
        if (t.byDistance) {
            const float d = ReceiverDistance(frontSquare.column, frontSquare.row);
            // The upper bound is excluded: with 69 and 75, a distance of 69 counts and 75 does
            // not.
            if (t.minDistance <= d && d < t.maxDistance)
                t.timer -= dt;
        } else if (frontSquare.column == t.column && frontSquare.row == t.row) {
            t.timer -= dt;
        }
        // True from ShowLevelTip retires the record. False leaves it pending with its timer
        // already spent, so it is tried again on the next update that meets the conditions above.
        if (t.timer <= 0)
            t.pending = !ShowLevelTip(t);
    }
}

// The result means "done with this record", not "shown": it is also true when the situation no
// longer suits the tip or its text is missing. False asks UpdateLevelTip to try again.
bool GameField::ShowLevelTip(LevelTipRecord& t)
{
    if (faerie.showState != Faerie::kHidden || gameInfo.HintWindowShown)
        return false;
    // A slot the panel doesn't have counts as not full, so levels with fewer slots need no check
    // of their own.
    auto slotFull = [&](int n) { return n < int(bonusSlots.size()) && bonusSlots[size_t(n)].full; };
    auto earthAt = [&](int c, int r) {
        const Square* s = At(c, r);
        return IsSquare(s) && s->earthLevel > 0;
    };
    auto squarePoint = [&](int c, int r, float& x, float& y) {
        const float x0 = float(c * 44) - cameraX;
        x = x0 < 400 ? x0 + 44 : x0;
        y = float(r * 44) - cameraY + 44 + 14;
    };
    auto squareCentre = [&](int c, int r, float& x, float& y) {
        x = float(c * 44 + 22) - cameraX;
        y = float(r * 44 + 22) - cameraY + 44;
    };
    std::string id, preset = "Idle";
    bool pointing = true, leftToRight = true, shift = false;
    float px = 0, py = 0;
    std::string fixedSide;
    switch (t.kind) {
    case 0:
    case 1:
        // The tip speaks for a neighbouring square that still has earth; once that is gone it is
        // dropped for good. The slot's charge then picks the text: kind 0 ends in 1 when full and
        // 2 when not, kind 1 in 4 or 3.
        if (!earthAt(t.column + 1, t.row))
            return true;
        id = "LEVEL4_WISETIP" + std::string(t.kind == 0 ? (slotFull(0) ? "1" : "2") : (slotFull(0) ? "4" : "3"));
        squarePoint(t.column + 1, t.row, px, py);
        leftToRight = false;
        shift = true;
        break;
    case 2:
    case 3: {
        for (int r = 33; r <= 41; ++r) {
            const Square* s = At(75, r);
            if (75 >= width || r >= height || !IsSquare(s) || s->fixed || s->startsWithDebris)
                continue;
            // One ordinary square without ice in this stretch is enough to hold the tip back, but
            // the record stays pending. Fixed squares and those that started with debris don't
            // count.
            if (s->ice < 1)
                return false;
        }
        id = "LEVEL9_WISETIP" + std::string(t.kind == 2 ? (slotFull(1) ? "2" : "1") : (slotFull(1) ? "3" : "4"));
        squareCentre(74, 37, px, py);
        leftToRight = false;
        break;
    }
    case 4:
        id = "LEVEL16_WISETIP";
        pointing = false;
        px = 300, py = 250;
        break;
    case 5: {
        // All three bonuses must still be in place; if one has been used the tip has lost its
        // point and is dropped.
        for (const FieldCell& c : {FieldCell(22, 52), FieldCell(23, 52), FieldCell(24, 51)}) {
            const Square* s = At(c.column, c.row);
            if (!IsSquare(s) || s->bonusKind < 0)
                return true;
        }
        id = "LEVEL7_WISETIP";
        px = float(25 * 44 + 44) - cameraX;
        py = float(50 * 44 + 22) - cameraY + 44;
        fixedSide = "HintLeft1";
        break;
    }
    case 6:
        if (!earthAt(t.column - 1, t.row))
            return true;
        id = "LEVEL11_WISETIP";
        squarePoint(t.column - 1, t.row, px, py);
        shift = true;
        break;
    case 7:
        id = "LEVEL79_WISETIP1";
        pointing = false;
        px = 300, py = 380;
        break;
    case 8:
        for (int c = 43; c <= 51; ++c)
            for (int r = 58; r <= 63; ++r) {
                const Square* s = At(c, r);
                // Energy anywhere in this block of squares means the player got through, so the
                // restart advice is dropped.
                if (IsSquare(s) && s->energyCount > 0)
                    return true;
            }
        id = "LEVEL79_WISETIPRestart";
        pointing = false;
        px = 250, py = 350;
        break;
    case 9:
        id = "LEVEL80_WISETIP1";
        pointing = false;
        px = 70, py = 300;
        break;
    case 10:
        if (!(slotFull(0) && slotFull(1)))
            return true;
        id = "LEVEL80_WISETIP2";
        squareCentre(104, 75, px, py);
        leftToRight = false;
        break;
    case 11: {
        const Square* s = At(104, 75);
        const bool iced = IsSquare(s) && s->ice >= 1;
        std::string suffix;
        // The order of the tests matters. With neither slot full, ice gives 3 before the earth
        // test could give 1; 2 needs the first slot alone to be full, and 1 needs it not full.
        if (!slotFull(0) && !slotFull(1) && iced)
            suffix = "3";
        else if (slotFull(0) && !slotFull(1) && iced)
            suffix = "2";
        else if (!slotFull(0) && IsSquare(s) && s->earthLevel > 0)
            suffix = "1";
        else
            return true;
        id = "LEVEL80_WISETIPRestart" + suffix;
        pointing = false;
        px = 250, py = 300;
        break;
    }
    default:
        return true;
    }
    if (!TipHint(id))
        return true;

    gameInfo.HintWindowShown = true;
    AcceptMessage(Message("BlockField"));
    // Marked for the record, yet this method never asks whether the hint was shown: pending alone
    // prevents a repeat, so the tip can return after ResetLevelTips.
    gameInfo.MarkHintShown(id);
    if (pointing) {
        float tx, ty;
        if (fixedSide.empty()) {
            preset = AimFaerie(px, py, tx, ty);
        } else {
            const Vec3 wand = faerie.GetWandPointInAnimation(fixedSide, 1.0f);
            tx = px - wand.x, ty = py - wand.y;
            preset = fixedSide;
        }
        faerie.position.x = tx, faerie.position.y = ty;
    } else {
        faerie.position.x = px, faerie.position.y = py;
    }
    faerie.Show(false, false);
    faerie.EnableWingSound(true);
    faerie.drawWand = true;
    faerie.ClearJobs();
    FaerieJob* job = QueueTipJobs(preset);
    // QueueTipJobs has already freed the field here, and true keeps the tip from being tried again
    // on each update.
    if (!job)
        return true;
    job->waitHintClose = true;
    job->SetHint(id, leftToRight, 0, this, Message("UnblockFieldAndHideFaerie"));
    if (shift)
        job->SetHintShift(20, 40);
    return true;
}

// Level 2 is tied to the debris tip and levels 5, 10, 15 and 20 to the empty-slot tips 1 to 4;
// level 15 asks for slot 3.
bool GameField::StartTipDue()
{
    if (!gameInfo.isHintsEnabled())
        return false;
    const int level = gameInfo.getLevel();
    if (level == 2)
        return !gameInfo.IsHintShown("THIS_IS_MUSOR");
    for (int n = 1; n <= 4; ++n)
        if (level == 5 * n)
            return !gameInfo.IsHintShown("THIS_IS_COLLECTING_BONUS" + IntToString(n) + "Empty");
    return false;
}

void GameField::ShowLevelStartFairy()
{
    const int level = gameInfo.getLevel();
    const bool due = StartTipDue();
    if (due && level == 2) {
        debrisTipWaiting = true;
        // She is shown but parked far off the screen. The debris branch of ShowFirstTimeTip starts
        // its move at her current position, so she then flies in from outside.
        faerie.position.x = -1000, faerie.position.y = -1000;
        faerie.ClearJobs();
        faerie.QueuePlayJob("Idle", -1);
        faerie.Show(true, true);
        faerie.EnableWingSound(true);
    } else if (due) {
        // Here she sits in view with her wings silent, and the empty-slot tip later starts its
        // curved flight from this spot.
        faerie.position.x = 45, faerie.position.y = 105;
        faerie.ClearJobs();
        faerie.QueuePlayJob("001 Siting  02", -1);
        faerie.Show(true, true);
        faerie.EnableWingSound(false);
    } else {
        faerie.Hide(true, true);
        debrisTipWaiting = false;
    }
}

// The wobble and the move suggestion are stopped for all slots, before the returns below. Slot 3
// gets no tip, and the others get one on first use only.
void GameField::ShowBonusTip(int slot)
{
    ResetChainWobble();
    KillController("ShowMaybeMove");
    if (slot == 3)
        return;
    if (slot == 0)
        wrongTargetCount = 0;
    if (!gameInfo.isFirstUsingBonus(slot))
        return;
    AcceptMessage(Message("BlockField"));
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    const float d1 = RandomFloat(-80.0f, 80.0f);
    const float d2 = RandomFloat(-80.0f, 80.0f);
    faerie.position.x = 60 + d1, faerie.position.y = 450 + d2;
    faerie.Show(false, false);
    faerie.ClearJobs();
    AppendMove({{60 + d1, 450 + d2}, {60, 450}}, 0.5f);
    // The hint hangs on the short flight itself and sends no message; the field is freed by the
    // idle job queued after it.
    faerie.jobs.back().SetHint("BONUS_TIP" + IntToString(slot), true, 1.0f, nullptr, Message());
    faerie.jobs.back().SetFreezeTime(0);
    faerie.QueueJobPreset("Idle");
    faerie.jobs.back().SetMessage(Message("UnblockField"), 0, this);
}

// Waits for a quiet field, with no chain and no live energy, because the question blocks input. It
// is marked as shown when asked, so it comes once whatever the answer.
bool GameField::ShowDontShowHintConfirm()
{
    if (!chain.empty() || chainDragging || energyLiveCount > 0)
        return false;
    const std::string id = "DontShowHintConfirm";
    if (gameInfo.IsHintShown(id) || !gameInfo.isHintsEnabled())
        return false;
    const HintMessage* hint = TipHint(id);
    if (!hint || cachedLevel < hint->fromLevel)
        return false;
    dontShowConfirmAsked = true;
    faerieHeadState = 1;
    faerieHeadTimer = 0;
    gameInfo.MarkHintShown(id);
    currentTip = id;
    // The buttons are switched to yes and no before the flag goes up, so the window does not open
    // with its usual set.
    if (Widget* window = HintWindow())
        window->AcceptMessage(Message("SetYesNoButtonSet"));
    gameInfo.HintWindowShown = true;
    AcceptMessage(Message("BlockField"));
    faerie.position.x = 350, faerie.position.y = 300;
    faerie.Show(false, false);
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
    FaerieJob* job = QueueTipJobs("Idle");
    if (!job)
        return false;
    job->waitHintClose = true;
    job->SetHint(id, true, 0, this, Message("UnblockFieldAndHideFaerie"));
    return true;
}

namespace {

// The fairy's part of both reshuffle scenes: she waves over the field, the
// field is freed after a second and she leaves with the given message.
void ReshuffleScene(GameField& field, const char* hideMessage)
{
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    faerie.position.x = 420, faerie.position.y = 330;
    faerie.ClearJobs();
    // The two messages are spread over two jobs: the first frees the field while she is still
    // there, the second sends her away. The caller must have blocked the field beforehand.
    faerie.QueueJobPreset("DoReshuffleBonus");
    if (!faerie.jobs.empty())
        faerie.jobs.back().SetMessage(Message("UnblockField"), 1.0f, &field);
    faerie.QueueJobPreset("Idle");
    if (!faerie.jobs.empty())
        faerie.jobs.back().SetMessage(Message(hideMessage), 0.4f, &field);
    else
        field.AcceptMessage(Message("UnblockField"));  // no jobs would ever free the field
    faerie.Show(false, false);
}

}  // namespace

// The field is blocked before the chips start to move, and ReshuffleScene later releases it.
void GameField::DoReshuffleBonus()
{
    LogBonus(3, frontSquare.column, frontSquare.row, 0, 0, false);
    soundSystem.PlaySample("DoBonus4");
    AcceptMessage(Message("BlockField"));
    gameLog.Write("Заблокировали поле при вызове DoReshuffleBonus()");
    ReshuffleChips(0.37f);
    ReshuffleScene(*this, "HideFaerie");
}

void GameField::NoMovesReshuffle()
{
    if (editorMode)
        return;
    // On this one level the automatic reshuffle is withheld while the front square is more than
    // 340 from the receiver.
    if (levelName == "il64" && ReceiverDistance(frontSquare.column, frontSquare.row) > 340)
        return;
    StartController<ShowNoMovesReshuffle>(this);
    soundSystem.PlaySample("DoBonus4");
    AcceptMessage(Message("BlockField"));
    ReshuffleChips(0.37f);
    // Her leaving message differs from the bonus scene's, so its receiver can tell a forced
    // reshuffle from a chosen one.
    ReshuffleScene(*this, "HideFaerieAfterNoMovesReshuffle");
}

void GameField::AnimateFaerieHead(float dt)
{
    if (levelComplete || selectedBonus >= 0 || gameInfo.ShownHintId == "THIS_IS_COLLECTING_BONUS_CHIP" ||
        gameInfo.ShownHintId == "LEVEL1_WISETIP" || faerie.animationName == "ShowEnergyAndReceiver")
        return;
    faerieHeadTimer -= dt;
    if (faerieHeadTimer <= 0) {
        if (faerieHeadState == 1) {
            faerieHeadState = gameInfo.ShownHintLeftToRight ? 0 : 2;
            faerieHeadTimer = RandomFloat(0.4f, 0.8f);
        } else {
            faerieHeadState = 1;
            faerieHeadTimer = RandomFloat(1.5f, 2.5f);
        }
    }
    // The timing runs on without a window, but the bone is set only while one is up, so her other
    // animations keep their own head.
    if (gameInfo.HintWindowShown)
        if (FaerieBone* head = faerie.skeleton.FindBone("Head"))
            head->param = faerieHeadState;
}
