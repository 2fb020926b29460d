// What every level start puts back: the play's per-level values and the
// camera's start on the energy source.
#include <algorithm>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "field/rules/GameField.h"
#include "progress/GameInfo.h"

void GameField::ResetLevelUi()
{
    // A level starts or is restored running, whatever paused the field
    // before (its screen left through the menu, say) or held its map open.
    RunFromPause();
    // A level left through the Menu button while a tip was open never got
    // the tip's unblock; every level starts free.
    blockCount = 0;
    ShowLevelStartFairy();

    const int level = gameInfo.getLevel();
    levelNumber = level;
    cachedLevel = level;
    LoadEnergyFrames();
    demoClock = 0;
    wrongTargetCount = 0;
    confirmIdleTime = 0;
    levelTips = LevelTipTable();
    ResetLevelTips();
    dontShowConfirmAsked = gameInfo.IsHintShown("DontShowHintConfirm");
    levelOver = false;
    accentBlocked = false;
    wiseTipPending = false;
    statisticsShown = false;
    levelComplete = false;
    levelLost = false;
    shrinkChips = false;
    screenDim = false;
    screenDimAlpha = 0;
    ResetEndScene();
    endSteps.clear();
    endStepIndex = -1;
    timeBonusRunning = false;
    BuildBonusPanel();
    ResetReceiverArrow();
    possibleChains.clear();
    selectedBonus = -1;
    lastSelectedBonus = -1;
    for (size_t i = 0; i < receivers.size(); ++i) {
        EnergyReceiver& r = receivers[i];
        r.countdown = r.time;
        r.allFull = 0;
        r.countdownRunning = i == 0 ? 1 : 0;
        r.glowOn = 0;
        r.glowStrength = 0;
    }
    moverRunning = false;
    const FieldCell source(energySourceColumn, energySourceRow);
    frontSquare = followedSquare = source;
    frontDistance = ReceiverDistance(source.column, source.row);
    receiverNear = false;
    targetHistory.clear();
    targetSampleTimer = 0;
    totalScore = shownScore = gameInfo.getScore();
    levelScore = 0;
    longestChain = 0;
    noChainYet = true;
    maybeMoveIdleTime = 0;
    clearEarthSoundTime = 0;
    playStarted = false;
    chain.clear();
    chainDragging = false;
    applyOnRelease = false;
    timeWarningShown = false;
    timeOutPlaying = false;
    noMovesTime = 0;
    searchPending = false;
    tipShownThisRound = false;
    receiverActivating = false;
    receiverActivation = -0.5f;
    helpState = 0;
    helpProgress = 0;
    helpClock = 0;
    levelClock = 0;
    energyVolume = 0;
    energyTrackVolume = -1;

    // The camera starts on the energy source, or centres the used area
    // when it fits in the view.
    const int usedColumns = usedColumnEnd - usedColumnFirst;
    if (usedColumns * 44 <= 800)
        cameraX = float(usedColumnFirst * 44 - 400 + usedColumns * 22);
    else
        cameraX = float(energySourceColumn * 44 - 400);
    const int usedRows = usedRowEnd - usedRowFirst;
    if (usedRows * 44 <= 554)
        cameraY = float(usedRowFirst * 44 - 277 + usedRows * 22);
    else
        cameraY = float(energySourceRow * 44 - 277);
    cameraTargetX = smoothedX = cameraX;
    cameraTargetY = smoothedY = cameraY;

    // While a tip or the lost-life window is open, the hint window passes
    // presses on to the screen's Menu button.
    if (Layer* hintLayer = GUI.getLayer("Hint"))
        if (Widget* hint = hintLayer->getWidget("Hint")) {
            Message menu("SetMenuButton");
            menu.getVariables().setString("Layer", "GameLayer");
            menu.getVariables().setString("Widget", "Menu");
            hint->AcceptMessage(menu);
        }

    PrepareLevelStartDisplay();
}
