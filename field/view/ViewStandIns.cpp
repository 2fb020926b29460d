// Parts of the field's presentation that are not in the game yet: the tips
// and tutorials and the first-level demonstration. Each entry point is the
// one place where its part will go. Until then most do nothing (saying so
// once in the log); the first-level tip keeps the game going in its
// simplest form.
#include <set>
#include <string>

#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "field/rules/TextControllers.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

void LogMissingPart(const char* what)
{
    // Compared by address: every caller names its part with a literal.
    static std::set<const char*> reported;
    if (reported.insert(what).second)
        gameLog.Write(std::string("Поле: нет части игры \"") + what + "\", её место пусто", "Blue");
}

bool GameField::ShowFirstTimeTip(int kind, int, int, bool, bool)
{
    // The first-level tip counts as shown, so that level 0 takes presses.
    if (kind == 0)
        gameInfo.MarkHintShown("FIRST_LEVEL_START");
    LogMissingPart("tips and tutorials");
    return false;
}

bool GameField::ShowNextTip()
{
    FindPossibleChains();
    return false;
}

void GameField::UpdateLevelTip(float) {}

void GameField::ShowBonusTip(int) {}

bool GameField::ShowDontShowHintConfirm()
{
    dontShowConfirmAsked = true;
    return false;
}

// The reshuffle scenes without the fairy: the banner (no moves only), the
// tool's sound and the new chips.
void GameField::DoReshuffleBonus()
{
    LogMissingPart("tips and tutorials");
    soundSystem.PlaySample("DoBonus4");
    ReshuffleChips(0.37f);
}

void GameField::NoMovesReshuffle()
{
    LogMissingPart("tips and tutorials");
    StartController<ShowNoMovesReshuffle>(this);
    soundSystem.PlaySample("DoBonus4");
    ReshuffleChips(0.37f);
}

void GameField::AnimateFaerieHead(float) {}

void GameField::ResetLevelTips() {}

void GameField::ShowLevelStartFairy()
{
    faerie.Hide(true, true);
    debrisTipWaiting = false;
}

void GameField::SetupFirstLevelDemo() { LogMissingPart("first-level demonstration"); }

void GameField::UpdateFirstLevelDemo(float) {}

void GameField::DrawFirstLevelOverlay() {}

