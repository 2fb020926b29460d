// The help of the hidden-object levels: the earth level's tutorial of ten
// steps, in which the fairy flies to fixed places and the scene is locked
// so that only the step's one thing can be done, and the single greeting of
// the other three levels. The player variable "ISpyHelp" keeps the step to
// run at the next load (0: the tutorial is over).
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "hidden/ISpyFaerieJobs.h"
#include "hidden/ISpyLevel.h"
#include "progress/GameInfo.h"

namespace {

const char* const kPieces[] = {"lamp_1",         "lamp_2",         "key_1",          "key_2",
                               "key_3",          "key_4",          "key_5",          "axe_1",
                               "axe_2",          "axe_3",          "axe_4",          "axe_5",
                               "axe_6",          "watering_can_1", "watering_can_2", "watering_can_3",
                               "watering_can_4", "watering_can_5", "watering_can_6"};
const char* const kRegions[] = {"earth_dragon", "earth_chest", "earth_stones", "earth_bush"};

struct HelpStepRow {
    float startX, startY;
    bool clear;
    // A flight first (seconds 0: none), through a random middle point or not.
    float flightSeconds;
    bool randomMiddle;
    float targetX, targetY;
    const char* preset;     // or the animation of a play job
    int playLoops;          // 0: a preset
    bool leftToRight;
    float hintTime;
    bool endsWithOk;        // the hint's closing moves the tutorial on
};

// Steps 1 and 3 to 10 (step 2 only passes on to 3).
const HelpStepRow kSteps[11] = {
    {},
    {350, 300, true, 0.0f, false, 0, 0, "Idle", 0, true, 0.5f, true},
    {},
    {350, 300, true, 1.0f, false, 150, 330, "ISpyLeftRegionHint", 0, true, 0.0f, false},
    {150, 330, true, 2.0f, true, 500, 150, "ISpyRightRegionHint", 0, false, 0.0f, false},
    {500, 150, true, 2.0f, true, 280, 50, "ISpyLeftRegionHint", 0, true, 0.0f, true},
    {280, 50, false, 0.0f, false, 0, 0, "ISpyLeftRegionHint", 0, true, 0.0f, false},
    {280, 50, true, 2.0f, true, 614, 366, "ISpyRightRegionHint", 0, false, 0.0f, false},
    {614, 366, true, 1.0f, false, 450, 130, "ItemsShow", -1, false, 0.0f, true},
    {450, 130, true, 2.0f, true, 130, 100, "BonusHintTip", 0, true, 0.0f, true},
    {130, 100, true, 0.0f, false, 0, 0, "Hand", 2, true, 0.0f, true},
};

SavedVariables* PlayerVariables()
{
    PlayerInfo* player = gameInfo.ActivePlayer();
    return player ? &player->variables : nullptr;
}

void StoreHelpStep(int step)
{
    if (SavedVariables* v = PlayerVariables())
        v->setInt("ISpyHelp", step);
}

}  // namespace

void ISpyLevel::StartHelp()
{
    helpStep = 0;
    continueHelp = false;
    if (presentationMode)
        return;
    if (levelIndex == 0) {
        SavedVariables* v = PlayerVariables();
        if (v && v->Has("ISpyHelp")) {
            helpStep = v->getInt("ISpyHelp");
            if (helpStep < 0 || helpStep > 10) {
                LogError("ISpyHelp = " + IntToString(helpStep) + ": обучение начинается заново");
                helpStep = 1;
                StoreHelpStep(1);
            }
        } else {
            helpStep = 1;
            StoreHelpStep(1);
        }
        if (helpStep == 0)
            return;
        HelpStep(helpStep);
        faerie.Show(false, false);
        return;
    }
    static const char* const kGreetings[] = {nullptr, "ISpyFireHelp", "ISpyAirHelp", "ISpyWaterHelp"};
    if (levelIndex < 1 || levelIndex > 3)
        return;
    const std::string id = kGreetings[levelIndex];
    if (gameInfo.IsHintShown(id))
        return;
    faerie.position = FaeriePlace{350.0f, 300.0f};
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
    faerie.QueueJobPreset("Idle");
    ISpySetHint(ISpyLastJob(), id, true, 0.5f, this, Message("FaerieISpyLevelHide"));
    gameInfo.MarkHintShown(id);
    faerie.StartNextJob();
    faerie.Show(false, false);
}

void ISpyLevel::LockScene()
{
    for (const char* name : kPieces)
        if (ISpyObject* object = objects->Find(name))
            if (!object->found)
                object->isEnabled = false;
    for (const char* name : kRegions)
        if (ISpyRegion* region = regions->Find(name))
            region->isEnabled = false;
    if (hintButton) {
        hintButton->updateFlag = false;
        hintButton->disabled = true;
    }
}

void ISpyLevel::UnlockScene()
{
    if (!isLoaded)
        return;
    OpenHintButton();
    // The lamp and the dragon were done in the tutorial; the bush opens by
    // the chest's actions.
    for (size_t i = 2; i < sizeof kPieces / sizeof kPieces[0]; ++i)
        if (ISpyObject* object = objects->Find(kPieces[i]))
            if (!object->found)
                object->isEnabled = true;
    for (const char* name : {"earth_chest", "earth_stones"})
        if (ISpyRegion* region = regions->Find(name))
            region->isEnabled = true;
}

// In the steps that wait for the player's own action (a piece, the lamp in
// its slot, the dragon) the hint window closes without moving the tutorial
// on; the hint button then stays the way back to what is to be done.
void ISpyLevel::OpenHintButton()
{
    if (hintButton) {
        hintButton->updateFlag = true;
        hintButton->disabled = false;
    }
}

void ISpyLevel::HelpStep(int step)
{
    if (step < 1 || step > 10 || !isLoaded)
        return;
    if (step == 2) {
        helpStep = 3;
        HelpStep(3);
        return;
    }
    const HelpStepRow& row = kSteps[step];
    LockScene();
    faerie.position = FaeriePlace{row.startX, row.startY};
    faerie.EnableWingSound(true);
    if (row.clear)
        faerie.ClearJobs();
    if (row.flightSeconds > 0.0f) {
        float keys[3][2] = {{row.startX, row.startY}, {row.targetX, row.targetY}, {row.targetX, row.targetY}};
        int count = 2;
        if (row.randomMiddle) {
            const float y = RandomFloat(150.0f, 450.0f);
            const float x = RandomFloat(350.0f, 450.0f);
            keys[1][0] = x;
            keys[1][1] = y;
            count = 3;
        }
        ISpyQueueFlight(row.flightSeconds, keys, count);
    }
    if (row.playLoops != 0)
        faerie.QueuePlayJob(row.preset, row.playLoops);
    else
        faerie.QueueJobPreset(row.preset);
    FaerieJob& job = ISpyLastJob();
    if (step >= 3)
        job.SetMessage(Message("HelpUpdateTarget"), step == 10 ? 1.0f : 0.0f, this);
    // Without its text the hint cannot be closed: the step then goes on
    // when its target opens.
    helpHintMissing_ = !ISpySetHint(job, "ISpyHelp" + IntToString(step), row.leftToRight, row.hintTime,
                                    row.endsWithOk ? this : nullptr, row.endsWithOk ? Message("HelpOk") : Message());
    job.SetFreezeTime(0.0f);
    faerie.StartNextJob();
}

void ISpyLevel::ContinueHelp()
{
    continueHelp = false;
    const int s = helpStep;
    if (s == 0)
        return;
    if (s == 10) {
        // The scene opens however the last step ends: when "Hand" is over,
        // or when its hint is closed before, which drops the job's message.
        UnlockScene();
        helpStep = 0;
        StoreHelpStep(0);
        AcceptMessage(Message("FaerieISpyLevelHide"));
        return;
    }
    if (s == 7) {
        const ISpyRegion* dragon = regions ? regions->Find("earth_dragon") : nullptr;
        if (dragon && dragon->isEnabled)
            return;
    }
    helpStep = s + 1;
    HelpStep(s + 1);
    StoreHelpStep(helpStep);
}

void ISpyLevel::RestoreHelpStep()
{
    if (!isLoaded)
        return;
    auto enable = [this](const char* name) {
        if (ISpyObject* object = objects->Find(name))
            if (!object->found)
                object->isEnabled = true;
    };
    ISpyRegion* dragon = regions->Find("earth_dragon");
    switch (helpStep) {
    case 1:
    case 2:
        LockScene();
        break;
    case 3:
        enable("lamp_1");
        OpenHintButton();
        break;
    case 4:
        enable("lamp_2");
        OpenHintButton();
        break;
    case 6:
        OpenHintButton();
        break;
    case 7:
        if (dragon) {
            dragon->isEnabled = true;
            dragon->alwaysPulse = true;
            dragon->pulseTime = 0.0f;
        }
        OpenHintButton();
        break;
    case 8:
        if (dragon)
            dragon->isEnabled = false;
        break;
    case 10:
        ContinueHelp();
        return;
    default:
        break;
    }
    if (helpHintMissing_ && helpStep >= 1 && helpStep <= 10 && kSteps[helpStep].endsWithOk)
        continueHelp = true;
}
