// The field's frame: every timed part that is not a field controller, in
// one fixed order, so that a frame's outcome does not depend on anything
// but the order below: chips and breaking before the chain's test, the
// chain before the receivers, the receivers before the refills and the
// bonus triggers.
#include <algorithm>
#include <cmath>

#include "engine/CursorSet.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "foundation/FormattedText.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

// The return on paused splits this in two. Buttons, clocks, the map and the energy run on under a
// pause, while squares, chain, receivers, refills and bonus triggers stand still. New work that
// must freeze with the board belongs after that return.
void GameField::Update(float dt)
{
    UpdateEditorIdle(dt);
    UpdateFirstLevelHelp(dt);
    // Taking the camera off each frame keeps the faerie at one spot of the field while the view
    // scrolls.
    if (levelNumber == 2 && debrisTipWaiting) {
        faerie.position.x = 352 - cameraX + 0;
        faerie.position.y = 308 - cameraY + 44;
    }
    // One frame that is not quiet sets the idle time back to 0, so the 1.5 seconds before the
    // question have to pass without a break.
    const bool quiet = playStarted && !levelComplete && !paused && !faerie.IsShown() && !gameInfo.HintWindowShown;
    if (quiet && chain.empty() && !chainDragging && !lineBonusRunning && energyLiveCount == 0)
        confirmIdleTime += dt;
    else
        confirmIdleTime = 0;
    if (quiet && confirmIdleTime > 1.5f && !dontShowConfirmAsked && !lineBonusRunning)
        ShowDontShowHintConfirm();
    clearEarthSoundTime += dt;
    UpdateTimeWarnings(dt);
    if (!paused) {
        // Each frame closes 2 * dt of the gap: at dt 0.05 a gap of 100 shrinks by 10. The target
        // is last frame's energy level, and the clamp holds the result in 0 to 100 when a long
        // frame overshoots.
        energyVolume += (energyVolumeTarget - energyVolume) * dt * 2;
        energyVolume = std::min(100.0f, std::max(0.0f, energyVolume));
    }
    // The track is told only of a change: the volume is the same most frames.
    const int volume = paused ? 0 : int(energyVolume);
    // A pause sends 0 but leaves energyVolume alone, so the old loudness is back in the first
    // frame after it.
    if (volume != energyTrackVolume) {
        energyTrackVolume = volume;
        gameInfo.SetEnergyTrackVolume(volume);
    }
    if (!paused) {
        UpdateSourceAccent(dt);
        UpdateLevelTip(dt);
        AccumulateFrontTime(dt);
        AnimateFaerieHead(dt);
        UpdateTimeBonus(dt);
        UpdateMoveHint(dt);
        // The board must lack a move for a whole second before it is reshuffled. SquarePass also
        // zeroes this time while something moves, so falling chips do not count towards it.
        if (playStarted && !levelComplete && !moverRunning && NoPossibleChains()) {
            noMovesTime += dt;
            if (noMovesTime >= 1.0f) {
                noMovesTime = 0;
                ResetChainWobble();
                NoMovesReshuffle();
            }
        } else {
            noMovesTime = 0;
        }
    }
    UpdateBonusTooltip(dt);
    clock += dt;
    clock2 += dt;
    levelClock += dt;
    if (!paused) {
        RollScore(dt);
        UpdateReceiverActivation(dt);
        UpdateLevelTexts(dt);
        timeSinceChain += dt;
        UpdateEndSequence(dt);
        ScrollAtEdges(dt);
    }
    fieldButtons.Update(dt);
    if (!paused)
        UpdateBubbles(dt);
    mapButtons.Update(dt);
    if (mapShown) {
        // With mapDirection at 1 the map opens in half a second. A negative direction runs it
        // back, and the map counts as shown until progress reaches 0, so the closing can still be
        // seen.
        mapProgress = std::min(1.0f, mapProgress + dt * mapDirection * 2);
        if (mapProgress <= 0) {
            mapProgress = 0;
            mapShown = false;
            EndMapGlow();
        }
    }
    if (!editorMode)
        UpdateBonusPanelHighlight(dt);
    UpdateReceiverArrow(dt);
    UpdateStyleAmbience(dt);
    UpdateDecorations(dt);
    slowPhase += dt * 0.5f;
    UpdateEnergy(editorMode ? dt : cachedLevel == 0 ? dt * 0.75f : dt * 1.8f);
    energyVolumeTarget = float(energyLevel);
    knockTimer += dt;
    if (paused)
        return;

    bool allStill = true;
    // Fills three results used further down: whether the board is at rest, which columns need
    // chips and which bonuses are to go off.
    SquarePass(dt, allStill, refillColumns_, bonusQueue_);
    UpdateBonusTargeting();
    UpdateFirstLevelDemo(dt);
    UpdateChain(dt);
    // Moves are looked for only on a board at rest. Clearing searchPending while something moves
    // lets the next still frame start a fresh search.
    if (allStill) {
        if (!searchPending)
            FindPossibleChains();
        // One tip for each rest of the board: movement arms it again, except while noChainYet
        // holds.
        if (!tipShownThisRound && playStarted && screen.getMainLayerName() == "GameLayer") {
            tipShownThisRound = true;
            ShowNextTip();
        }
    } else {
        noMovesTime = 0;
        searchPending = false;
        if (!noChainYet)
            tipShownThisRound = false;
    }
    UpdateReceivers(dt);
    FollowCamera();
    SmoothCameraTarget(dt);
    for (int column = 0; column < kMaxFieldSize; ++column) {
        if (refillColumns_[size_t(column)]) {
            // Cleared before the call, so a mark set during the refill would last until the next
            // frame instead of being wiped.
            refillColumns_[size_t(column)] = 0;
            RefillColumn(column, true, 0.0f);
        }
    }
    // Walked by index with the size read anew each turn: a bonus queued by another one's trigger
    // would still go off in this pass, and a regrown vector does no harm to the index.
    for (size_t i = 0; i < bonusQueue_.size(); ++i)
        TriggerBonus(bonusQueue_[i][0], bonusQueue_[i][1], bonusQueue_[i][2]);
    bonusQueue_.clear();
}

// Refills and bonus triggers are noted here, not carried out, so the loop finishes with each
// square before the columns are filled up or bonuses strike.
void GameField::SquarePass(float dt, bool& allStill, std::array<uint8_t, kMaxFieldSize>& refill,
                           std::vector<std::array<int, 3>>& queue)
{
    allStill = true;
    float bestDistance = -1;
    FieldCell best;
    int index = 0, withEnergy = 0;
    for (Square& s : squares) {
        s.Update(dt, &knockTimer);
        if (!moveHintShowing) {
            s.wobbleX = 0;
            s.wobbleY = 0;
        }
        // Both highlights last one frame at most: whatever wants them lit has to set them again
        // after this pass.
        s.digHighlight = 0;
        s.wobbleHighlight = 0;
        // The rate comes from the square's index, between 0.5 and 2 per second, so chips shrink
        // unevenly without random numbers. Index 0 gets 0.5 and needs two seconds from full scale;
        // index 1 gets about 1.86.
        if (shrinkChips) {
            const float k = 2.0f * float(index);
            s.pulseScale = std::max(0.0f, s.pulseScale - dt * (std::fabs(std::sin(k)) * 1.5f + 0.5f));
        }
        // 1.570795 is half of pi, so the added speed climbs from 0 to 2 over the flash. It stays
        // at 2 afterwards, since flashProgress is left at 1.
        if (!faerie.IsShown())
            s.rayPhase += (2 * std::sin(s.flashProgress * 1.570795f) + s.raySpeed) * dt;
        if (s.flashOn) {
            s.flashProgress += dt;
            if (s.flashProgress >= 1) {
                s.flashProgress = 1;
                s.flashOn = 0;
            }
        }
        // Earth clearing
        if (s.earthClearing) {
            // The pieces fly at the half-way mark, once, thanks to earthClearDone; the layer goes
            // at the end. The colour is picked from earthLevel before ClearEarthLevel runs, so it
            // belongs to the layer being broken.
            s.earthClearProgress += dt * s.earthClearRate;
            if (s.earthClearProgress >= 0.5f && !s.earthClearDone) {
                s.earthClearDone = 1;
                Color c(255, 255, 255, 255);
                if (styleIndex >= 0) {
                    const FieldStyle& fs = styles[styleIndex];
                    if (s.earthLevel == 1)
                        c = fs.color[kBgBottom];
                    else if (s.earthLevel == 2)
                        c = fs.color[kBgMiddle];
                    else if (s.earthLevel == 3)
                        c = fs.color[kBgTop];
                }
                StartController<PiecesFly>(s.pixelX, s.pixelY, 0.0f, style.earthPieces, c, this);
            }
            if (s.earthClearProgress >= 1) {
                s.earthClearing = 0;
                ClearEarthLevel(s.column, s.row);
            }
        }
        // Ice breaking
        if (s.iceBreaking) {
            s.iceBreakProgress += dt * s.iceBreakRate;
            if (s.iceBreakProgress >= 0.5f && !s.iceBreakDone) {
                s.iceBreakDone = 1;
                StartController<ChipPiecesFly>(s.pixelX, s.pixelY, 0.0f, icePiecesTexture, Color(), this, -1.0f,
                                               1.0f);
                soundSystem.PlaySample("IceBreak");
            }
            if (s.iceBreakProgress >= 1) {
                s.iceBreaking = 0;
                s.ice = 0;
                // The column indexes a fixed array, hence the range test. The mark makes Update
                // refill the column later in the same frame.
                if (s.column >= 0 && s.column < kMaxFieldSize)
                    refill[size_t(s.column)] = 1;
            }
        }
        UpdateSquareEnergy(s, dt, queue);
        if (s.energyCount > 0) {
            ++withEnergy;
            const float d = ReceiverDistance(s.column, s.row);
            // A negative distance rules the square out. The strict comparison leaves the first
            // square found in front when two are equally near.
            if (d >= 0 && (bestDistance < 0 || d < bestDistance)) {
                bestDistance = d;
                best = FieldCell(s.column, s.row);
            }
        }
        if (s.Moving() || s.iceBreaking || s.earthClearing) {
            allStill = false;
            noMovesTime = 0;
        }
        // A full bonus on the board holds back the reshuffle for want of moves.
        if (s.bonusKind >= 0 && s.energyFull)
            noMovesTime = 0;
        UpdateBonusAccent(s, dt);
        ++index;
    }
    // Once the energy has left its source, the source's accent has done its work.
    if (withEnergy > 1)
        accentBlocked = true;
    // With no candidate, the front keeps its last square and distance.
    if (bestDistance >= 0) {
        frontSquare = best;
        frontDistance = bestDistance;
    }
    if (!receivers.empty() && bestDistance >= 0) {
        const EnergyReceiver& r = receivers.back();
        // Measured from the cell one up and one across from the receiver's origin. Offsets of 3
        // and 4 give the root of 25.5, cut to 5. The sums are whole numbers, so the 0.5 cannot
        // lift the result, it only guards exact roots against rounding down.
        const float dr = float(frontSquare.row - r.y - 1), dc = float(frontSquare.column - r.x - 1);
        if (r.cameraSens >= int(std::sqrt(dr * dr + dc * dc + 0.5f)))
            receiverNear = true;
    }
}

// Works from the last receiver's countdown: a text below 60 seconds, the track below 30, each
// started once by its flag. The end of the level is tested first, so the track fades then and no
// new warning starts.
void GameField::UpdateTimeWarnings(float)
{
    if (receivers.empty())
        return;
    const float t = receivers.back().countdown;
    if (levelComplete || levelLost) {
        if (timeOutPlaying) {
            timeOutPlaying = false;
            soundSystem.FadeOutTrack("TimeOut", 1.0f);
        }
        return;
    }
    if (t < 60 && !timeWarningShown) {
        timeWarningShown = true;
        StartTimeUpText();
    }
    if (t < 30 && !timeOutPlaying) {
        timeOutPlaying = true;
        soundSystem.PlayTrackMuted("TimeOut");
        timeOutPhase = 6.28f;
    }
    if (timeOutPlaying && t < 30) {
        const int full = gameInfo.getSoundVolume();
        // The weight between full and half of the sound setting is 1 at thirty seconds and 0 at
        // none; the max keeps it from going negative once time has run out.
        soundSystem.SetTrackVolume("TimeOut", LerpInt(full, full / 2, std::max(t / 30.0f, 0.0f)));
    }
}

void GameField::HitTestBonusPanel(const Point& point)
{
    if (mapShown)
        return;
    for (BonusSlot& slot : bonusSlots) {
        const float dx = float(point.x - slot.x), dy = float(point.y - slot.y);
        // The slot is a circle, not a box: 19 pixels off both ways is 26.9 away and inside, 20
        // both ways is 28.3 and outside.
        slot.hovered = std::sqrt(dx * dx + dy * dy) < 27 ? 1 : 0;
        if (slot.hovered && slot.full)
            cursorSet.SetActive();
    }
}

void GameField::UpdateBonusPanelHighlight(float dt)
{
    HitTestBonusPanel(input.getMousePos());
    for (BonusSlot& slot : bonusSlots) {
        if (slot.hovered && slot.full)
            slot.highlight = std::min(1.0f, slot.highlight + 8 * dt);
        else
            slot.highlight = std::max(0.0f, slot.highlight - 8 * dt);
    }
    if (selectedBonus >= 0) {
        panelSelectHighlight = std::min(1.0f, panelSelectHighlight + 8 * dt);
    } else {
        // The last selected slot is remembered until its highlight has faded, an eighth of a
        // second at most, so the fade still has a slot to belong to.
        panelSelectHighlight = std::max(0.0f, panelSelectHighlight - 8 * dt);
        if (panelSelectHighlight <= 0)
            lastSelectedBonus = -1;
    }
}

// Slots come before the map button and share one hover timer with it. The timer is held at its
// threshold, so going straight from one slot to the next shows the new text without another wait.
void GameField::UpdateBonusTooltip(float dt)
{
    tooltip.Update(dt);
    tooltip.SetPosition(input.getMousePos());
    if (!levelComplete && !levelLost && selectedBonus < 0) {
        for (size_t i = 0; i < bonusSlots.size(); ++i) {
            const BonusSlot& slot = bonusSlots[i];
            if (!slot.hovered)
                continue;
            tooltipHoverTime += dt;
            if (tooltipHoverTime > 0.2f) {
                tooltipHoverTime = 0.2f;
                // Text names count from 1: slot 2 at charge 0.5 sets 50% and shows Bonus3Charged.
                // The text is set again each frame, so the figure follows the charge.
                const std::string n = IntToString(int(i) + 1);
                if (!slot.full)
                    GUI.setText("BonusCharged", IntToString(int(slot.charge * 100)) + "%");
                if (FormattedText* text =
                        GetGlobalFormattedText("Bonus" + n + (slot.full ? "Completed" : "Charged"))) {
                    tooltip.SetText(text);
                    tooltip.Show();
                }
            }
            return;
        }
    }
    if (!levelComplete && !levelLost) {
        for (auto& button : fieldButtons) {
            if (button->name != "Map" || !button->hover)
                continue;
            tooltipHoverTime += dt;
            if (tooltipHoverTime > 0.75f) {
                tooltipHoverTime = 0.75f;
                if (FormattedText* text = GetGlobalFormattedText("MapButtonTip")) {
                    tooltip.SetText(text);
                    tooltip.Show();
                }
            }
            return;
        }
    }
    // Reached when nothing is hovered or the level has ended; the next hover waits its full time
    // again.
    tooltip.Hide();
    tooltipHoverTime = 0;
}

void GameField::RestoreBonusSlot(int slot)
{
    if (slot < 0 || slot >= int(bonusSlots.size()))
        return;
    BonusSlot& s = bonusSlots[size_t(slot)];
    s.full = 1;
    // The shown charge is set along with the real one, so it has nothing left to catch up.
    s.charge = 1.0f;
    s.shownCharge = 1.0f;
}
