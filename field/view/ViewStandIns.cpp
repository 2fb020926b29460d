// Parts of the field's presentation that are not in the game yet: the tips
// and tutorials, the first-level demonstration, the end-of-level scene, the
// display, the maps, the lose-life effect, the decorations, the level title
// and the statistics tally, the style's ambience. Each entry point is the
// one place where its part will go. Until then most do nothing (saying so
// once in the log); the first-level tip and the end scene keep the game
// going in their simplest form.
#include <cstring>
#include <string>
#include <vector>

#include "engine/MessageManager.h"
#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "field/rules/TextControllers.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

void LogMissingPart(const char* what)
{
    // Each part once, however many places ask for it; a short list, read
    // without allocating.
    static std::vector<const char*> reported;
    for (const char* r : reported)
        if (std::strcmp(r, what) == 0)
            return;
    reported.push_back(what);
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

void GameField::PrepareLevelStartDisplay() { LogMissingPart("field display"); }

void GameField::SetupFirstLevelDemo() { LogMissingPart("first-level demonstration"); }

void GameField::UpdateFirstLevelDemo(float) {}

void GameField::DrawFirstLevelOverlay() {}

// The end scene in its simplest form: the queued steps follow each other
// (pauses and the timed steps last their time), the statistics are asked
// for at kind 5 and the scene ends as the player would end it: onwards
// after a win (kind 6), a restart after a loss (kind 12).
void GameField::CheckLevelEnd()
{
    ++endStepIndex;
    if (endStepIndex >= int(endSteps.size())) {
        levelOver = false;
        return;
    }
    LogMissingPart("end-of-level scene");
    switch (endSteps[size_t(endStepIndex)].kind) {
    case 5:
        LogMissingPart("level statistics tally");
        wiseTipPending = true;
        AcceptMessage(Message("ShowStat"));
        break;
    case 6:
        wiseTipPending = false;
        AcceptMessage(Message("CompleteLevelCrossToBooks"));
        break;
    case 10:
        shrinkChips = true;
        break;
    case 11:
        LogMissingPart("lose-life effect");
        break;
    case 12:
        AcceptMessage(Message("RestartLevelOnLoseLife"));
        break;
    default:
        break;
    }
}

void GameField::UpdateEndSequence(float dt)
{
    if (!levelOver || endStepIndex < 0 || endStepIndex >= int(endSteps.size()))
        return;
    EndStep& step = endSteps[size_t(endStepIndex)];
    if (step.kind == 0 || step.kind == 1 || step.kind == 2) {
        step.progress += dt * step.rate;
        if (step.progress < 1)
            return;
        step.progress = 0;
    }
    CheckLevelEnd();
}

void GameField::ShowWiseTip()
{
    wiseTipPending = false;
    levelOver = false;
    AcceptMessage(Message("CompleteLevelCrossToBooks"));
}

void GameField::UpdateSourceAccent(float) {}

void GameField::DrawReceiverArrow() {}

void GameField::DrawReceiverActivation() {}

void GameField::BuildPauseMap() { LogMissingPart("overview map"); }

void GameField::BuildMap() {}

void GameField::DrawMapScreen() {}

void GameField::DrawDisplay() {}

void GameField::UpdateBubbles(float) {}

void GameField::ClearDecorations() { LogMissingPart("decorations"); }

void GameField::UpdateDecorations(float) {}

void GameField::DrawDecorations(int, int) {}

void GameField::StartLevelTitle() { LogMissingPart("level title"); }

void GameField::UpdateLevelTexts(float) {}

void GameField::DrawLevelTexts() {}

void GameField::UpdateStyleAmbience(float) {}
