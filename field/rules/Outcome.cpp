// The two endings of a level, the drain of the time left after a win, and
// the level's statistics.
#include <algorithm>
#include <climits>
#include <cmath>

#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "field/rules/ViewControllers.h"
#include "foundation/SoundSystem.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// Truncated to whole seconds, 0 for no time (or not a number), at most `most`.
int WholeSecondsInRange(float seconds, int most)
{
    if (!(seconds > 0))
        return 0;
    return seconds >= float(most) ? most : int(seconds);
}

// Gives a chosen but unused panel tool back to its slot.
void HandBackBonus(GameField& f)
{
    if (f.selectedBonus < 0)
        return;
    const int slot = f.selectedBonus;
    f.lastSelectedBonus = slot;
    f.selectedBonus = -1;
    f.RestoreBonusSlot(slot);
    f.CancelBonus(slot);
}

}  // namespace

void GameField::OnLevelLost()
{
    gameInfo.AdaptDifficulty(2.0f);
    gameInfo.setSavedInfo(2);
    wiseTipPending = false;
    gameInfo.StopEnergyTrack();
    HandBackBonus(*this);
    AcceptMessage(Message("BlockField"));
    levelOver = true;
    endSteps.clear();
    for (const auto& step : {std::make_pair(10, 1.0f), std::make_pair(0, 2.0f), std::make_pair(11, 1.0f),
                             std::make_pair(0, 0.4f), std::make_pair(12, 1.0f)})
        endSteps.push_back(EndStep{step.first, 0, step.second, Message()});
    endStepIndex = -1;
    CheckLevelEnd();
}

void GameField::OnLevelComplete()
{
    // Without a receiver (the cheat key) there is no time to share out, and
    // a level time of 0 counts as fully used.
    if (!receivers.empty()) {
        const EnergyReceiver& r = receivers.back();
        const float share = r.time > 0 ? 1.0f - r.countdown / r.time : 1.0f;
        gameInfo.AdaptDifficulty(share);
    }
    BuildEndOfLevelLines();
    wiseTipPending = false;
    const int level = gameInfo.getLevel();
    wiseTipIndex = (level - level / 5) % 24;
    gameInfo.StopEnergyTrack();
    HandBackBonus(*this);
    const float r1 = float(platform::Random15()) / 32767.0f;
    const float r2 = float(platform::Random15()) / 32767.0f;
    completeTextOffset = Point(int(r1 * 49.999f), -80 + int(r2 * 279.999f));
    levelOver = true;
    endSteps.clear();
    const float wake = gameInfo.getCurrentBook() == 1 ? 5.0f / 3.0f : 2.0f / 3.0f;
    for (const auto& step : {std::make_pair(9, 1.0f), std::make_pair(0, 0.5f), std::make_pair(1, wake),
                             std::make_pair(0, 1.0f), std::make_pair(4, 1.0f), std::make_pair(0, 0.5f),
                             std::make_pair(2, 2.0f), std::make_pair(5, 1.0f), std::make_pair(0, 0.2f),
                             std::make_pair(6, 1.0f)})
        endSteps.push_back(EndStep{step.first, 0, step.second, Message()});
    gameInfo.setSavedInfo(2);
    gameInfo.IncLevel();
    endStepIndex = -1;
    CheckLevelEnd();
}

void GameField::StartTimeBonus()
{
    timeBonusRunning = true;
    timeBonusTick = 0;
}

void GameField::UpdateTimeBonus(float dt)
{
    if (!timeBonusRunning)
        return;
    if (receivers.empty() || receivers.back().time <= 0) {
        timeBonusRunning = false;  // nothing to drain
        return;
    }
    EnergyReceiver& r = receivers.back();
    const float t0 = r.time;
    r.countdown -= dt * t0 * 0.3f;
    if (r.countdown < 0) {
        r.countdown = 0;
        timeBonusRunning = false;
    }
    timeBonusTick += dt * 5;
    if (timeBonusTick >= 1) {
        timeBonusTick -= 1;
        const int y = LerpInt(40, 553, std::max(r.countdown / t0, 0.0f)) - 10;
        StartController<ScoreLevi>(775, y, this, std::string("+100"), std::string("Windsor18"), 0, 0.0f);
    }
}

void GameField::CancelBonus(int slot)
{
    soundSystem.PlaySample("CancelBonus");
    // Every caller has already cleared the selection: the slot says which
    // tool it was.
    if (slot == 2 && swapFirstColumn >= 0) {
        Square* s = At(swapFirstColumn, swapFirstRow);
        if (IsSquare(s)) {
            s->wobbleX = 0;
            s->wobbleY = 0;
            s->digHighlight = 0;
        }
    }
    faerie.Hide(false, false);
}

void GameField::ResetLevelStatistics()
{
    statistics.clear();
    statistics["NumTrys"] = "0";
    statistics["NumRestart"] = "0";
    for (int n = 3; n <= 12; ++n)
        statistics["NumberOfChain" + IntToString(n)] = "0";
    statistics["TotalSquares"] = "0";
}

void GameField::BuildEndOfLevelLines()
{
    int used = 0, bonus = 0;
    if (!receivers.empty()) {
        const EnergyReceiver& r = receivers.back();
        // A saved state may bring any float: the whole seconds are taken
        // within what an int holds, five points each.
        used = WholeSecondsInRange(r.time - r.countdown + 0.5f, INT_MAX);
        bonus = WholeSecondsInRange(r.countdown, INT_MAX / 5) * 5;
    }
    std::string usedText;
    if (used >= 60)
        usedText = IntToString(used / 60) + ":" + (used % 60 < 10 ? "0" : "") + IntToString(used % 60);
    else if (used >= 10)
        usedText = "0:" + IntToString(used);
    else
        usedText = "0:0" + IntToString(used);
    AddScore(bonus);
    int filled = 0;
    for (const Square& s : squares)
        if (s.energyCount > 0)
            ++filled;
    endOfLevelLines = {usedText,
                       IntToString(bonus),
                       IntToString(longestChain),
                       IntToString(filled),
                       IntToString(levelScore),
                       IntToString(totalScore)};
}

void GameField::AccumulateFrontTime(float dt)
{
    if (editorMode || !playStarted || levelOver || levelComplete || levelLost || frontDistance < 0)
        return;
    for (Square& s : squares) {
        const float d = ReceiverDistance(s.column, s.row);
        if (d >= 0 && std::fabs(d - frontDistance) < 4.5f)
            s.logCounter += dt;
    }
}
