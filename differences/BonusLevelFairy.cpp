// The fairy on the differences screen: the hint (she flies beside the first
// difference not found, in the left picture and then in the right one), the
// help of the first card, the introduction and the word about the lights.
#include "differences/BonusLevel.h"
#include "fairy/Faerie.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// base + rand() x span / 32767: each call is one draw of the generator.
float Roll(float base, float span)
{
    return base + float(platform::Random15()) * span / 32767.0f;
}

struct Key {
    float x, y;
};

// A flight of `time` seconds through the keys, the first being where she starts.
FaerieJob Move(float time, std::initializer_list<Key> keys)
{
    FaerieJob job;
    job.type = FaerieJob::kMove;
    job.time = time;
    for (const Key& k : keys)
        job.AddMovePoint(k.x, k.y);
    return job;
}

}  // namespace

void BonusLevel::PrepareFaerie(float x, float y)
{
    faerie.position = FaeriePlace{x, y};
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    faerie.ClearJobs();
}

void BonusLevel::FlyWithHint(const FaerieJob& flight, const std::string& preset, const std::string& hint,
                             bool leftToRight, const Message& end)
{
    faerie.jobs.push_back(flight);
    faerie.QueueJobPreset(preset);
    AttachHint(hint, leftToRight, end);
    faerie.StartNextJob();
}

void BonusLevel::AttachHint(const std::string& id, bool leftToRight, const Message& end)
{
    FaerieJob& last = faerie.jobs.back();
    if (gameInfo.FindHintMessage(id)) {
        last.SetHint(id, leftToRight, 0.0f, this, end);
        return;
    }
    // Without its text the hint window would never open, and its end would
    // never come: the end comes with the job's end instead.
    ReportOnce("нет подсказки " + id);
    last.SetMessage(end, 1.0f, this);
}

void BonusLevel::ShowHint()
{
    gameInfo.MarkHintShown("BonusLevelHint2");
    DifferenceCard* current = CurrentCard();
    const Difference* d = nullptr;
    if (current)
        for (const Difference& candidate : current->differences)
            if (!candidate.found) {
                d = &candidate;
                break;
            }
    if (!d)
        return;
    fairyBusy = true;
    const float x = Roll(200.0f, 399.999f);
    const float y = Roll(50.0f, 49.999f);
    PrepareFaerie(x, y);
    // Beside the difference's centre: in the left picture, then in the right.
    const int centreX = d->x + d->width / 2, centreY = d->y + d->height / 2;
    const float leftX = float(leftPos.x + centreX + 86), leftY = float(leftPos.y + centreY - 21);
    const float rightX = float(rightPos.x + centreX - 72), rightY = float(rightPos.y + centreY - 33);
    float midX = Roll(350.0f, 99.999f);
    float midY = Roll(250.0f, 99.999f);
    faerie.jobs.push_back(Move(1.5f, {{x, y}, {midX, midY}, {leftX, leftY}}));
    faerie.QueueJobPreset("BonusHintLeft");
    midX = Roll(350.0f, 99.999f);
    midY = Roll(250.0f, 99.999f);
    faerie.jobs.push_back(Move(1.5f, {{leftX, leftY}, {midX, midY}, {rightX, rightY}}));
    faerie.QueueJobPreset("BonusHintRight");
    faerie.QueuePlayJob("Idle", 1);
    faerie.jobs.back().SetMessage(Message("FaerieBonusLevelHide"), 1.0f, this);
    faerie.StartNextJob();
    faerie.Show(false, false);
    hintTimer = 60.0f;
    if (Widget* button = hintButton.Pointer())
        button->AcceptMessage(Message("Active", 0));
}

void BonusLevel::FaerieLeave()
{
    faerie.StartFreeFly();
    faerie.Hide(false, false);
    fairyBusy = false;
}

void BonusLevel::FaerieIntroduction()
{
    PrepareFaerie(300.0f, Roll(50.0f, 49.999f));
    // The y of each middle point is drawn before its x.
    const float y1 = Roll(150.0f, 49.999f);
    const float x1 = Roll(200.0f, 99.999f);
    const float y2 = Roll(300.0f, 49.999f);
    const float x2 = Roll(500.0f, 99.999f);
    FlyWithHint(Move(3.0f, {{faerie.position.x, faerie.position.y}, {x1, y1}, {x2, y2}, {400.0f, 420.0f}}),
                "BonusStart", "BonusLevelHint1", true, Message("FaerieBonusLevelHide"));
    faerie.Show(false, false);
    fairyBusy = true;
}

void BonusLevel::FaerieLightsTip()
{
    const float x = Roll(350.0f, 99.999f);
    const float y = Roll(450.0f, 99.999f);
    PrepareFaerie(x, y);
    const float midY = Roll(250.0f, 99.999f);
    const float midX = Roll(550.0f, 149.999f);
    FlyWithHint(Move(2.0f, {{x, y}, {midX, midY}, {510.0f, 165.0f}}), "BonusLightsTip", "BonusLevelHint3", true,
                Message("FaerieBonusLevelHide"));
    faerie.Show(false, false);
    fairyBusy = true;
}

void BonusLevel::StartHelp()
{
    helpStep = 0;
    if (card != 0)
        return;
    PlayerInfo* player = gameInfo.ActivePlayer();
    SavedVariables* variables = player ? &player->variables : nullptr;
    const int stored = variables && variables->Has("BonusLevelHelp") ? variables->getInt("BonusLevelHelp") : -1;
    if (stored >= 0 && stored <= 2) {
        helpStep = stored;
    } else {
        // Never asked yet, or a value the help does not know: from the start.
        helpStep = 1;
        if (variables)
            variables->setInt("BonusLevelHelp", 1);
    }
    if (helpStep != 0) {
        HelpStep(helpStep);
        faerie.Show(false, false);
    }
}

void BonusLevel::HelpStep(int which)
{
    if (which == 1) {
        const float x = Roll(200.0f, 399.999f);
        const float y = Roll(50.0f, 49.999f);
        PrepareFaerie(x, y);
        const float midX = Roll(300.0f, 99.999f);
        const float midY = Roll(100.0f, 99.999f);
        FlyWithHint(Move(2.0f, {{x, y}, {midX, midY}, {400.0f, 420.0f}}), "BonusStart", "BonusLevelHint1", true,
                    Message("HelpOk"));
    } else if (which == 2) {
        const FaeriePlace at = faerie.position;
        PrepareFaerie(at.x, at.y);
        const float midX = Roll(550.0f, 149.999f);
        const float midY = Roll(200.0f, 49.999f);
        FlyWithHint(Move(2.0f, {{at.x, at.y}, {midX, midY}, {485.0f, 125.0f}}), "BonusHintTip", "BonusLevelHint2",
                    false, Message("HelpOk"));
    }
}

void BonusLevel::NextHelpStep()
{
    PlayerInfo* player = gameInfo.ActivePlayer();
    if (helpStep == 2) {
        helpStep = 0;
        if (player)
            player->variables.setInt("BonusLevelHelp", 0);
        AcceptMessage(Message("FaerieBonusLevelHide"));
    } else if (helpStep == 1) {
        helpStep = 2;
        HelpStep(2);
        if (player)
            player->variables.setInt("BonusLevelHelp", 2);
    }
}
