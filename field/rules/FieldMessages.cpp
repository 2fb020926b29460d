// Everything that reaches the field as a message: the game-flow scripts
// start and restart levels, tips and timers deliver their end messages,
// the window delivers typed keys.
#include <algorithm>
#include <cstring>

#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "field/rules/ViewControllers.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "platform/MessageBox.h"
#include "progress/GameInfo.h"

namespace {

// The swap and the reshuffle hold squares of the level by address: they go
// with the level too.
const char* const kFieldControllerKinds[] = {"SequenceDestroyer", "FieldMover",   "ChipRemover",
                                             "ChipExplodeRemover", "PiecesFly",   "ChipPiecesFly",
                                             "LineBonus",          "MoveFieldOnStart", "ReshuffleChip",
                                             "SwapChip",           "ReshuffleChipNew"};

// A layer that does not exist gives null instead of being asked for the widget, so callers test
// one pointer for both failures.
Widget* FindWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = GUI.getLayer(layerName);
    return layer ? layer->getWidget(widgetName) : nullptr;
}

}  // namespace

// The tests run from top to bottom. A branch with a return ends the message; the others fall
// through, so one message can meet several tests: a KeyPress may pass the menu test, the editor's
// handler and the cheat keys in turn. Keep that order when adding a branch.
void GameField::AcceptMessage(const Message& m)
{
    if (m.is("UpdateFaerieOnStart")) {
        if (StartTipDue()) {
            if (levelNumber == 2) {
                // The camera fields hold the start position while the tip is set up, and the
                // current view is put back right after, so the swap lasts just for this call.
                debrisTipWaiting = false;
                const float x = cameraX, y = cameraY;
                cameraX = startCameraX;
                cameraY = startCameraY;
                ShowFirstTimeTip(3, 0, 0, true, true);
                cameraX = x;
                cameraY = y;
            } else if (levelNumber == 5 || levelNumber == 10 || levelNumber == 15 || levelNumber == 20) {
                ShowFirstTimeTip(8, 0, 0, true, true);
            }
        }
    }
    if (m.is("ShowWiseTip9") || m.is("ShowHintBonus")) {
        gameInfo.DoCommand("ClearShowedHints");
        if (m.is("ShowHintBonus")) {
            ShowFirstTimeTip(7, 0, 0, true, false);
        } else {
            LevelTipRecord wise{2, true, 10, 0, 0, 83, 87, 0.75f};
            ShowLevelTip(wise);
        }
        return;
    }
    if (m.is("StartLevelMusic")) {
        gameInfo.FadeInGameTrack();
        return;
    }
    if (m.is("PlayStartSound"))
        soundSystem.PlaySample("Start");
    if (m.is("FadeMusicOnStart"))
        StartController<MusicVolumeController>(gameInfo.CurrentTrack(), 5.0f, 0.2f, 1.0f, this);
    if (m.is("ReleaseLevelResource")) {
        ReleaseStyleTextures();
        ClearDecorations();
        return;
    }
    // Outside the editor key 27 stops here as a Menu press. The branch for the same key in
    // HandleCheatKey is therefore reached from this method only if editorMode was on at this test.
    if (m.is("KeyPress") && !editorMode && StringToInt(m.data) == 27) {
        messageManager.putMessage(Message("Menu", "press"));
        return;
    }
    if (m.is("ContinueFirstLevelHint")) {
        ShowFirstLevelEnergyTour();
    } else if (m.is("PlayBonus2Sample")) {
        soundSystem.PlaySample("DoBonus2");
    } else if (m.is("PlayBonus1Sample")) {
        soundSystem.PlaySample("DoBonus1");
    } else if (m.is("DrawBonus")) {
        // The sender may supply its own time for the icon. The field's clock is replaced just for
        // the drawing call and restored after it, so the field's timing does not jump.
        const float saved = clock;
        VariableSet variables = m.getVariables();
        if (variables.Contains("timer"))
            clock = variables.getFloat("timer");
        DrawBonusIcon(m.intParam, 0.0f);
        clock = saved;
    }
    if (m.is("ShowFirstLevelHint"))
        ShowFirstTimeTip(0, 0, 0, false, false);
    if (m.is("ShowHints"))
        ShowNextTip();
    if (m.is("CompleteLevelCrossToBooks"))
        PutScriptMessage(Message("CompleteLevelCrossToBooks"));
    // StartLevel resets the level statistics, so both counters are copied out first and written
    // back after it. Here they return unchanged, while RestartLevel adds one to NumRestart.
    if (m.is("StartLevelAfterLoseLife")) {
        const std::string trys = statistics["NumTrys"], restarts = statistics["NumRestart"];
        StartLevel();
        statistics["NumTrys"] = trys;
        statistics["NumRestart"] = restarts;
    }
    // The field is freed by a direct call before the script hears of the restart, so the block
    // count is already zero and the fairy told to hide when RestartLevel goes out.
    if (m.is("RestartLevelOnLoseLife")) {
        AcceptMessage(Message("UnblockFieldAndHideFaerie"));
        PutScriptMessage(Message("RestartLevel"));
    }
    if (m.is("ShowStat")) {
        soundSystem.PlaySample("ShowStat");
        VariableSet variables = m.getVariables();
        LayOutStatistics(variables.Contains("Shift") ? variables.getPoint("Shift") : Point(0, 0));
        StartTimeBonus();
    }
    // Controllers are paused by name through the kernel. The music volume controller is resumed
    // straight after the loop, so a running fade goes on during the pause.
    if (m.is("Pause")) {
        paused = true;
        for (FieldController* c : controllers)
            kernel.PauseController(c->name);
        kernel.ResumeController("MusicVolumeController");
    } else if (m.is("Continue")) {
        paused = false;
        for (FieldController* c : controllers)
            kernel.ResumeController(c->name);
    }
    // Blocks add up but one unblock clears them: after two BlockField messages the count is 2, and
    // a single UnblockField sets it to 0, not 1.
    if (m.is("BlockField")) {
        BlockField();
    } else if (m.is("UnblockField")) {
        gameLog.Write("Разблокировали поле");
        blockCount = 0;
    } else if (m.is("UnblockFieldAndHideFaerie") || m.is("UnblockFieldAndHideFaerieAndShowHints")) {
        gameLog.Write("Разблокировали поле и спрятали фею");
        blockCount = 0;
        faerie.Hide(false, false);
        if (m.is("UnblockFieldAndHideFaerieAndShowHints"))
            ShowNextTip();
    }
    if (m.is("ShowMap")) {
        if (mapShown) {
            ClosePauseMap();
        } else {
            gameInfo.MarkHintShown("THIS_IS_MAP_BUTTON");
            OpenPauseMap();
        }
    }
    if (m.is("HideMap"))
        ClosePauseMap();
    if (m.is("MouseDown")) {
        MouseDown(input.getMousePos());
    } else if (m.is("ShowHint")) {
        if (Widget* hint = FindWidget("Hint", "Hint")) {
            hint->AcceptMessage(Message("Show", m.data));
            // Other hints report back with HideFaerie when they end. The energy hint does not,
            // because ShowFirstLevelEnergyTour has further fairy jobs queued behind it.
            if (m.data != "THIS_IS_ENERGY") {
                Message end("SetEndMessage");
                end.getVariables().setString("destLayer", "GameLayer");
                end.getVariables().setString("destWidget", "GameField");
                end.getVariables().setString("message", "HideFaerie");
                hint->AcceptMessage(end);
            }
        }
    } else if (m.is("HideFaerie")) {
        faerie.Hide(false, false);
    } else if (m.is("HideFaerieAfterNoMovesReshuffle")) {
        // Besides hiding the fairy, this clears the round's tip flag, which a plain HideFaerie
        // leaves as it is.
        faerie.Hide(false, false);
        tipShownThisRound = false;
    }
    // A message the editor handles ends here, so the level, state and cheat branches below do not
    // see it.
    if (AcceptEditorMessage(m))
        return;
    if (m.is("LoadLevel"))
        LoadLevel(m.data);
    if (m.is("StartDemoLevel")) {
        StartDemoLevel();
        return;
    }
    if (m.is("SaveState"))
        SaveStateToPlayerFile();
    else if (m.is("LoadState"))
        LoadStateFromPlayerFile();
    // The editor flag goes off before the load. If the player's file is missing or rejected, the
    // load itself falls back to StartLevel, so no second start is needed here.
    if (m.is("StartSavedGame")) {
        faerie.Hide(true, false);
        editorMode = false;
        LoadStateFromPlayerFile();
    }
    // The old counters are read before StartLevel wipes them. With NumRestart at "2" the restarted
    // level carries "3"; the saturating addition keeps a huge count from overflowing.
    if (m.is("RestartLevel")) {
        const std::string trys = statistics["NumTrys"], restarts = statistics["NumRestart"];
        StartLevel();
        statistics["NumTrys"] = trys;
        statistics["NumRestart"] = IntToString(SaturatingAdd(StringToInt(restarts), 1));
    }
    if (m.is("PlayEnergyTrack"))
        gameInfo.StartEnergyTrack();
    if (m.is("StartLevel")) {
        StartLevel();
        return;
    }
    if (m.is("KeyPress") && gameInfo.isCheatMode())
        HandleCheatKey(StringToInt(m.data));
}

// Builds a preset name from a screen position, with left and right split at 400 and a suffix near
// the top or bottom. For example, (500, 60) gives HintRightDown_js and (399, 450) gives
// HintLeft_js, since 450 itself is not past the limit.
std::string GameField::ChooseHintSide(int x, int y)
{
    std::string side = x > 399 ? "HintRight" : "HintLeft";
    if (y < 80)
        side += "Down";
    if (y > 450)
        side += "Up";
    return side + "_js";
}

// Fills the fairy's job queue from scratch: the energy hint, a flight to the last receiver with
// its hint, then a flight to a fixed spot with the closing hint. The jobs are queued here, not
// run, so positions are worked out in advance, and tx, ty carry the end of one flight to the start
// of the next.
void GameField::ShowFirstLevelEnergyTour()
{
    faerie.ClearJobs();
    faerie.QueueJobPreset("ShowEnergyMoving");
    faerie.QueueJobPreset("ShowEnergyMovingEnd");
    if (!faerie.jobs.empty()) {
        FaerieJob& job = faerie.jobs.back();
        job.SetHint("THIS_IS_ENERGY", true, 0, nullptr, Message());
        job.SetHintShift(20, 0);
        job.waitHintClose = true;
    }
    // A level without receivers skips the receiver's stop; the last word
    // still comes, so that its window frees the field.
    float tx = faerie.position.x, ty = faerie.position.y;
    if (!receivers.empty()) {
        const EnergyReceiver& r = receivers.back();
        // Takes the receiver's middle cell to screen pixels, 44 to a cell, with y one cell further
        // down. A receiver at x 10, width 3, with cameraX 100 gives (10 + 1) * 44 - 100 = 384.
        const float px = float((r.x + r.width / 2) * 44) - cameraX;
        const float py = float((r.y + r.height / 2) * 44) - cameraY + 44;
        const std::string side = ChooseHintSide(int(px), int(py));
        // The target is where the wand must point, so the wand's offset in the chosen animation is
        // subtracted to get the fairy's own position.
        const Vec3 wand = faerie.GetWandPointInAnimation(side, 1.0f);
        tx = px - wand.x, ty = py - wand.y;
        FaerieJob move;
        move.type = FaerieJob::kMove;
        move.AddMovePoint(faerie.position.x, faerie.position.y);
        move.AddMovePoint(tx, ty);
        move.time = 0.75f;
        faerie.jobs.push_back(move);
        faerie.QueueJobPreset(side);
        if (!faerie.jobs.empty()) {
            FaerieJob& job = faerie.jobs.back();
            // The px test matches ChooseHintSide: below 400 the side chosen is HintLeft, from 400
            // on HintRight. Change both limits together.
            job.SetHint("THIS_IS_ENERGY_RECEIVER", px < 400, 0, nullptr, Message());
            job.waitHintClose = true;
        }
    }
    FaerieJob back;
    back.type = FaerieJob::kMove;
    back.AddMovePoint(tx, ty);
    // The middle point of the flight is the midpoint moved 30 to 50 pixels towards smaller y, so
    // the path bends. From (155, 330) with a dip of -40 it is (255, 190).
    const float dip = RandomFloat(-50.0f, -30.0f);
    back.AddMovePoint((tx + 355) / 2, (ty + 130) / 2 + dip);
    back.AddMovePoint(355, 130);
    back.time = 1.0f;
    faerie.jobs.push_back(back);
    faerie.QueueJobPreset("ShowEnergyAndReceiver");
    if (!faerie.jobs.empty()) {
        FaerieJob& job = faerie.jobs.back();
        // Closing this last hint sends the message back to this field, where AcceptMessage zeroes
        // the block count.
        job.SetHint("DRIVE_ENERGY_AND_FINISH_LEVEL", true, 0, this, Message("UnblockFieldAndHideFaerie"));
        job.SetHintShift(25, -10);
        job.waitHintClose = true;
    }
}

void GameField::HandleCheatKey(int key)
{
    if (key == 32) {
        // The key is ignored while the mover runs or once the level is complete; setting
        // levelComplete afterwards makes a second press do nothing.
        if (!levelComplete && !moverRunning) {
            gameLog.Write("level " + levelName + "complete after space pressing");
            OnLevelComplete();
            levelComplete = true;
        }
        return;
    }
    if (HandleEditorCheatKey(key))
        return;
    if (key == 'm') {
        if (mapShown) {
            ClosePauseMap();
        } else {
            // The used bounds come first because they size the overview map that BuildMap draws.
            ComputeUsedBounds();
            BuildMap();
            OpenPauseMap();
        }
    }
    // The file is written only for this key, and the message appears only if the write succeeded.
    if (key == 's' && SaveStateToFile("state.bin"))
        platform::ShowErrorMessageBox("", "State Saved!");
    if (key == 27)
        messageManager.putMessage(Message("ExitGame"));
    if (editorMode && HandleEditorKey(key))
        return;
    if (key == -33 || key == -34) {
        if (!editorMode)
            ClearDecorations();
        // Adding kStyleCount before the remainder keeps the index in 0..15 both ways: 15 forward
        // is 32 % 16 = 0, and 0 backward is 15. A negative styleIndex, no style yet, counts as 0.
        const int next = ((styleIndex < 0 ? 0 : styleIndex) + (key == -33 ? 1 : -1) + kStyleCount) % kStyleCount;
        LoadStyleVisuals(next);
        gameLog.Write("Стиль поля " + IntToString(next) + ": " + styles[next].name);
    }
}

void GameField::StartLevel()
{
    // Every fifth level is a bonus level without a match-3 level.
    const int level = gameInfo.getLevel();
    // Bonus levels take no name from the list, so one is subtracted for each five levels: level 6
    // maps to 5 and level 12 to 10. LoadState uses the same formula and must keep doing so, or a
    // saved level would reopen under another name.
    StartNamedLevel(gameInfo.GetLevelName(level - level / 5));
}

// Rebuilds the field in dependent steps: old controllers go, the level is read, chips and energy
// are set up, and then the tables derived from the squares and receivers are built. A failed load
// does not stop the start; the later steps run on the emptied field.
void GameField::StartNamedLevel(const std::string& name)
{
    gameLog.Write("level " + name + " start");
    ResetLevelStatistics();
    gameInfo.setSavedInfo(2);
    if (Widget* books = FindWidget("BooksLayer", "Books"))
        books->AcceptMessage(Message("UpdateView"));
    // A removal still running from the previous try would score squares of
    // this one: the field's own controllers go before the level is rebuilt.
    KillFieldControllers();
    // The grid holds addresses of squares that loading replaces, so its cells point at the
    // sentinel before the old squares go.
    squareGrid.fill(&sentinel);
    const int level = gameInfo.getLevel();
    if (!LoadLevel(name)) {
        // Nothing of the previous level stays half in place: the field is empty.
        squares.clear();
        ClearReceivers();
        width = height = 0;
        hasEnergySource = false;
    }
    for (PanelButtonRecord& b : panelButtons)
        b.state = 256;
    DealLevelChips();
    ResetEnergy(false);
    BuildBorderTiles();
    ResetLevelUi();
    editorMode = false;
    ResetSquareLogCounters();
    // Copied after the deal and the energy reset, so the copy carries what those steps left in the
    // squares.
    squareCopy = squares;
    // Counts starting debris per column; the range test keeps a square with a column outside the
    // field limit from indexing past the table.
    std::fill(std::begin(debrisCount), std::end(debrisCount), 0);
    for (const Square& s : squares)
        if (s.startsWithDebris && s.column >= 0 && s.column < kMaxFieldSize)
            ++debrisCount[s.column];
    ChooseEnergyColors();
    BuildReceiverDistanceMaps();
    if (level == 0) {
        firstLevelDemo = true;
        SetupFirstLevelDemo();
    }
    StartController<MoveFieldOnStart>(this);
    StartLevelTitle();
    // Both delayed messages come back to AcceptMessage: the start sound after 4.2, then the music
    // after 6.2.
    StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                      std::string("PlayStartSound"), 4.2f, this);
    StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                      std::string("StartLevelMusic"), 6.2f, this);
}

// Does nothing on a finished or lost level or with the map already up, so the pause is not applied
// twice.
void GameField::OpenPauseMap()
{
    if (levelComplete || levelLost || mapShown)
        return;
    AcceptMessage(Message("Pause"));
    BuildPauseMap();
    mapShown = true;
    mapProgress = 0;
    mapDirection = 1;
    // Books 2 and 3 swap their glows.
    const int book = std::min(3, std::max(0, gameInfo.getLevel() / 20));
    // Level 45 is book 2 and gets glow 4, level 65 is book 3 and gets glow 3, level 25 is book 1
    // and gets glow 2. Levels from 80 on stay at book 3.
    const int n = (book == 2 ? 3 : book == 3 ? 2 : book) + 1;
    EffectRecord* glow = mapEffects.Attach("BookGlow" + IntToString(n));
    mapGlow = ScriptRef<EffectRecord>(glow);
    if (glow && glow->effect) {
        glow->effect->SetPosition(74, 429);
        glow->effect->Start();
    }
}

// The field runs again at once, while the map is set to play backwards from fully open. mapShown
// stays set here, which keeps OpenPauseMap from starting over during the closing.
void GameField::ClosePauseMap()
{
    if (!mapShown)
        return;
    AcceptMessage(Message("Continue"));
    mapProgress = 1;
    mapDirection = -1;
}

// Leaves the pause without the closing movement: the map flag and progress are cleared directly
// and the glow is ended here. It also handles a pause with no map shown.
void GameField::RunFromPause()
{
    if (paused)
        AcceptMessage(Message("Continue"));
    if (!mapShown)
        return;
    mapShown = false;
    mapProgress = 0;
    EndMapGlow();
}

// The reference may hold no record, or a record without an effect; both are skipped, and the
// reference is emptied in either case.
void GameField::EndMapGlow()
{
    if (EffectRecord* glow = mapGlow.Pointer())
        if (glow->effect)
            glow->effect->Finish();
    mapGlow = ScriptRef<EffectRecord>();
}

void GameField::BlockField()
{
    // The chain is emptied before the release is simulated, so MouseUp finds no chain to play and
    // the player's half-drawn selection is dropped.
    if (!chain.empty()) {
        chain.clear();
        MouseUp(input.getMousePos());
    }
    ++blockCount;
}

void GameField::KillController(const std::string& name)
{
    kernel.KillController(name);
}

void GameField::KillFieldControllers()
{
    // Removed at once, those started in this very frame included, so that
    // none of them acts on the field again.
    for (const char* kind : kFieldControllerKinds) {
        // Deleting a controller erases it from this list through its destructor. Walking from the
        // end means that only entries already visited shift: removing index 3 of 5 leaves index 2
        // next, in place. The bounds test covers a deletion that shortens the list by more than
        // one.
        for (size_t i = controllers.size(); i-- > 0;) {
            if (i >= controllers.size() || controllers[i]->name != kind)
                continue;
            FieldController* c = controllers[i];
            // The kernel must let go of the controller before the delete, or it would keep a dead
            // pointer to update.
            kernel.RemoveController(c);
            delete c;
        }
    }
    // The movements behind these flags were just deleted and can no longer clear them; a
    // moverRunning left set would, for one, keep the space cheat from working.
    moverRunning = false;
    startMoveRunning = false;
}
