// The scene that ends a level, step by step, and the texts around it: the
// level title at the start, the level-complete letters, the dimmed screen,
// the statistics tally and the fairy's wise tip after a win; the shrinking
// chips, the lose-life words and the fairy's announcement after a loss.
#include "field/view/EndScene.h"

#include <algorithm>
#include <cmath>

#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "engine/Singletons.h"
#include "fairy/Faerie.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "field/rules/ViewControllers.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

namespace {

// The wise tip's hint id and the size of its window's text; false (logged)
// when no hint file defines it.
bool FindWiseTip(int index, std::string& id, int& w, int& h)
{
    // The index counts from zero and the ids from one: index 0 looks up WISE_TIP1. The id is
    // filled in even when the lookup fails, but w and h are then left as the caller set them.
    id = "WISE_TIP" + IntToString(index + 1);
    const HintMessage* hint = gameInfo.FindHintMessage(id);
    if (!hint) {
        LogError("Нет подсказки " + id + ": уровень завершается без мудрого совета");
        return false;
    }
    w = hint->text.width;
    h = hint->text.height;
    return true;
}

// The fairy's last queued job gets the wise tip, whose closing leaves the level.
void AttachWiseTip(GameField& field, const std::string& id)
{
    // back() on an empty list is undefined, so without a queued job no tip is attached. Callers
    // must queue their jobs first.
    if (faerie.jobs.empty())
        return;
    FaerieJob& job = faerie.jobs.back();
    job.waitHintClose = true;
    job.SetHint(id, true, 0, &field, Message("CompleteLevelCrossToBooks"));
    job.SetHintShift(10, -15);
}

}  // namespace

EndSceneParts::EndSceneParts(GameField& field)
    : title(field.hasLevelNameScale ? field.levelNameScale : 0.8f),
      statistics(GetGlobalFormattedText("Statistics"), 400, 465, &field)
{
}

// Deleting needs the complete type, which this file has, so code that only knows the name
// EndSceneParts can still own one through this deleter.
void EndScenePartsDeleter::operator()(EndSceneParts* parts) const
{
    delete parts;
}

void GameField::CreateEndScene()
{
    // The font name is set before the parts are built, so the level's own font is in place when
    // the constructor of the letters runs.
    if (!levelCompleteFont.empty())
        LevelCompleteFontName = levelCompleteFont;
    endScene.reset(new EndSceneParts(*this));
}

void GameField::ResetEndScene()
{
    cameraToReceiver = false;
    // Messages still held back behind a hint belong to the scene being left and are dropped, not
    // delivered later.
    scriptMessages.clear();
    levelCompleteShown = false;
    loseLifeShown = false;
    // A scene left before the fairy came leaves no receiver loop behind.
    if (!endLoopTrack.empty()) {
        soundSystem.FadeOutTrack(endLoopTrack, 1.0f);
        endLoopTrack.clear();
    }
}

void GameField::CheckLevelEnd()
{
    // Moves to the next step and does its one-time start; UpdateEndSequence then runs the step and
    // calls here again when it is done. The index is raised first, so it has to stand at -1 for
    // step 0 to be played. Running past the last step clears levelOver, which stops the sequence.
    ++endStepIndex;
    if (endStepIndex >= int(endSteps.size())) {
        levelOver = false;
        return;
    }
    switch (endSteps[size_t(endStepIndex)].kind) {
    case 1:
        WakeReceiver();
        break;
    case 2:
        screenDim = true;
        screenDimAlpha = 0;
        break;
    case 4:
        StartController<MusicVolumeController>(gameInfo.CurrentTrack(), 7.0f, -2.0f, 1.0f, this);
        soundSystem.PlaySample("LevelComplete");
        endScene->levelComplete.Start();
        levelCompleteShown = true;
        break;
    case 5:
        BringStatistics();
        break;
    case 6:
        OfferWiseTip();
        break;
    case 9:
        cameraToReceiver = true;
        break;
    case 10:
        shrinkChips = true;
        break;
    case 11:
        soundSystem.PlaySample("LevelLose");
        endScene->loseLife.Start();
        loseLifeShown = true;
        break;
    case 12:
        AnnounceLostLife();
        break;
    default:
        break;
    }
}

void GameField::PutScriptMessage(const Message& message)
{
    // While the hint layer is the main one, messages wait in arrival order; FlushScriptMessages
    // sends them on once it is gone.
    if (screen.getMainLayerName() == "Hint") {
        scriptMessages.push_back(message);
        return;
    }
    messageManager.putMessage(message);
}

void GameField::FlushScriptMessages()
{
    if (scriptMessages.empty() || screen.getMainLayerName() == "Hint")
        return;
    for (const Message& m : scriptMessages)
        messageManager.putMessage(m);
    scriptMessages.clear();
}

void GameField::UpdateEndSequence(float dt)
{
    // This comes before the levelOver check, so held messages also get out when no end sequence is
    // running.
    FlushScriptMessages();
    if (!levelOver || endStepIndex < 0 || endStepIndex >= int(endSteps.size()))
        return;
    EndStep& step = endSteps[size_t(endStepIndex)];
    switch (step.kind) {
    case 0:
        // Progress runs from 0 to 1, so a rate of 0.5 makes the pause last 2 units of dt. It is
        // zeroed at the end so the same step can be played again.
        step.progress += dt * step.rate;
        if (step.progress < 1)
            return;
        step.progress = 0;
        break;
    case 1: {
        step.progress += dt * step.rate;
        const bool done = step.progress >= 1;
        if (!receivers.empty()) {
            EnergyReceiver& r = receivers.back();
            r.glowOn = 1;
            // The glow eases in along a quarter cosine: progress 0.5 gives 1 - cos(45°), about
            // 0.29. The last frame sets exactly 1, because a progress beyond 1 would push the
            // strength above it.
            r.glowStrength = done ? 1.0f : 1 - std::cos(step.progress * 1.570795f);
        }
        if (!done)
            return;
        step.progress = 0;
        break;
    }
    case 2:
        step.progress += dt * step.rate;
        if (step.progress < 1) {
            screenDimAlpha = 0.65f * step.progress;
            return;
        }
        screenDimAlpha = 0.65f;
        break;
    default:
        break;
    }
    // Kinds without a case above reach this on the first update after their start, so they take no
    // time of their own. A pause after them has to be a separate step of kind 0.
    CheckLevelEnd();
}

void GameField::WakeReceiver()
{
    receiverActivating = true;
    receiverActivation = 0;
    // The book of the level that was won: the player's Level has already
    // moved on to the next one, which may lie in the next book.
    const int book = std::min(3, std::max(0, levelNumber / 20));
    std::string effect;
    // Twenty levels make a book: level 45 gives 45 / 20 = 2, and levels from 80 on are held at 3.
    // Books 1 to 3 note their track in endLoopTrack, by which BringStatistics or ResetEndScene
    // fades it out; book 0 plays a single sample and notes nothing.
    switch (book) {
    case 0:
        soundSystem.PlaySample("RecTree");
        effect = "RecTree";
        break;
    case 1:
        soundSystem.FadeInTrack("RecFire", 1.0f, true);
        endLoopTrack = "RecFire";
        effect = "RecFire";
        break;
    case 2:
        effect = "RecAir";
        break;
    default:
        soundSystem.FadeInTrack("WaterFall", 1.0f, true);
        endLoopTrack = "WaterFall";
        effect = "RecWaterFall";
        break;
    }
    ParticleEffect* added = nullptr;
    if (!receivers.empty() && receivers.front().effects) {
        added = receivers.front().effects->AddEffect(effect);
        receivers.front().effect = added;
    }
    if (added) {
        added->SetPosition(0, 0);
        added->Start();
    }
    if (book == 2) {
        soundSystem.FadeInTrack("RecAir", 1.0f, true);
        endLoopTrack = "RecAir";
    }
}

void GameField::LayOutStatistics(const Point& shift)
{
    // From here on UpdateLevelTexts and DrawStatistics run the tally, so endOfLevelLines must be
    // filled before this call.
    statisticsShown = true;
    endScene->statistics.SetLines(endOfLevelLines);
    endScene->statistics.Layout(shift);
}

void GameField::BringStatistics()
{
    if (!endLoopTrack.empty()) {
        soundSystem.FadeOutTrack(endLoopTrack, 2.0f);
        endLoopTrack.clear();
    }
    // Stays set until OfferWiseTip or ShowWiseTip takes the tip over.
    wiseTipPending = true;
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    const float sx = float(completeTextOffset.x), sy = float(completeTextOffset.y);
    // The fairy starts up to 80 pixels off her resting place on both axes: with a zero offset, x
    // lies between 545 and 705 and y between 145 and 305.
    const float startX = sx + 625 + RandomFloat(-80, 80);
    const float startY = sy + 225 + RandomFloat(-80, 80);
    FaerieJob move;
    move.type = FaerieJob::kMove;
    move.time = 0.5f;
    move.AddMovePoint(startX, startY);
    move.AddMovePoint(sx + 625, sy + 225);
    // She is put on the first point of the path before being shown, so she does not jump when the
    // move begins.
    faerie.position.x = startX;
    faerie.position.y = startY;
    faerie.Show(false, false);
    faerie.ClearJobs();
    faerie.jobs.push_back(move);
    faerie.QueueJobPreset("StartStat");
    Message show("ShowStat");
    show.getVariables().setPoint("Shift", completeTextOffset);
    // The message goes on whichever job is last once the preset is queued, so this must stay after
    // QueueJobPreset. It carries the offset for the tally's layout.
    faerie.jobs.back().SetMessage(show, 0.4f, this);
}

void GameField::OfferWiseTip()
{
    wiseTipPending = false;
    std::string id;
    int w = 0, h = 0;
    if (!FindWiseTip(wiseTipIndex, id, w, h)) {
        // Closing the tip is what would leave the level; with no tip to close, the same message is
        // delivered directly.
        AcceptMessage(Message("CompleteLevelCrossToBooks"));
        return;
    }
    FaerieJob move;
    move.type = FaerieJob::kMove;
    move.time = 1.0f;
    move.AddMovePoint(faerie.position.x, faerie.position.y);
    move.AddMovePoint(600, 40);
    // The end point depends on the text size: a text of 200 by 60 puts her at x = 288 - 100 = 188
    // and y = 115 - 60 = 55.
    move.AddMovePoint(float(288 - w / 2), float(115 - h));
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
    faerie.jobs.push_back(move);
    faerie.QueueJobPreset("Idle");
    AttachWiseTip(*this, id);
}

// Cuts the sequence short and goes straight to the tip. Clearing levelOver keeps UpdateEndSequence
// from playing the remaining steps, which could bring the tally or the tip a second time.
void GameField::ShowWiseTip()
{
    wiseTipPending = false;
    levelOver = false;
    // The tally may not have been reached yet; it is laid out first so that Finish has lines to
    // work on.
    if (!statisticsShown)
        LayOutStatistics(Point(0, 0));
    endScene->statistics.Finish();
    faerie.Hide(false, false);
    std::string id;
    int w = 0, h = 0;
    if (!FindWiseTip(wiseTipIndex, id, w, h)) {
        AcceptMessage(Message("CompleteLevelCrossToBooks"));
        return;
    }
    // The same spot where the flight in OfferWiseTip ends; the two formulas have to change
    // together.
    faerie.position.x = float(288 - w / 2);
    faerie.position.y = float(115 - h);
    faerie.Show(false, false);
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
    faerie.QueueJobPreset("Idle");
    AttachWiseTip(*this, id);
}

void GameField::AnnounceLostLife()
{
    if (!gameInfo.FindHintMessage("YOU_LOSE_LIFE")) {
        // No window would ever close: the level starts again at once.
        LogError("Нет подсказки YOU_LOSE_LIFE: уровень начинается заново без неё");
        AcceptMessage(Message("RestartLevelOnLoseLife"));
        return;
    }
    // Built first but queued last: she holds the hint until it is closed, and only then does this
    // short move send the restart.
    FaerieJob move;
    move.type = FaerieJob::kMove;
    move.time = 0.5f;
    move.AddMovePoint(350, 270);
    move.AddMovePoint(350, 330);
    move.SetMessage(Message("RestartLevelOnLoseLife"), 0.5f, this);
    faerie.position.x = 350;
    faerie.position.y = 270;
    faerie.Show(false, false);
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
    faerie.QueueJobPreset("LoseLife");
    faerie.QueueJobPreset("Idle");
    if (!faerie.jobs.empty()) {
        FaerieJob& job = faerie.jobs.back();
        job.waitHintClose = true;
        // The hint carries an empty message because the move queued after it restarts the level,
        // unlike the wise tip, whose closing message does the work itself.
        job.SetHint("YOU_LOSE_LIFE", true, 0, nullptr, Message());
    }
    faerie.jobs.push_back(move);
}

void GameField::StartLevelTitle()
{
    endScene->title.Start();
    endScene->titleShown = true;
}

void GameField::EndLevelTitle()
{
    // Makes repeated calls harmless: only the first one after StartLevelTitle detaches the
    // effects.
    if (!endScene->titleShown)
        return;
    endScene->titleShown = false;
    endScene->title.finished = true;
    endScene->title.effects.DetachAll();
}

void GameField::UpdateLevelTexts(float dt)
{
    // CreateEndScene must have run, as endScene is used without a check. The letters and the title
    // stop by themselves once finished, while the tally and the lose-life words are updated as
    // long as their flags are set.
    EndSceneParts& s = *endScene;
    if (statisticsShown)
        s.statistics.Update(dt);
    if (loseLifeShown)
        s.loseLife.Update(dt);
    if (levelCompleteShown && !s.levelComplete.IsFinished())
        s.levelComplete.Update(dt);
    if (s.titleShown && !s.title.IsFinished())
        s.title.Update(dt);
}

void GameField::DrawStatistics()
{
    if (statisticsShown)
        endScene->statistics.Draw();
}

void GameField::DrawLevelTexts()
{
    // The conditions match those in UpdateLevelTexts, so a finished text disappears without its
    // flag being cleared. The title is drawn last and lies on top.
    EndSceneParts& s = *endScene;
    if (loseLifeShown)
        s.loseLife.Draw();
    if (levelCompleteShown && !s.levelComplete.IsFinished())
        s.levelComplete.Draw();
    if (s.titleShown && !s.title.IsFinished())
        s.title.Draw();
}
