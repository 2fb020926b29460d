// The level-complete sequence: after a level the book of the current card
// opens at once and a queue of steps shows the card's new layer and text,
// lets the fairy tell her part of the story, waits for Continue or hands
// over to the card's bonus level, moves the progress ring on and closes the
// book. Also the fairy's story messages, her hints about the next
// hidden-object level and the final scene.
#include <initializer_list>

#include "books/Books.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// A play job, looping for ever unless a count is given.
FaerieJob& Play(const std::string& animation, int loops = -1)
{
    // The job is queued first and then returned for its hint and message, which callers set before
    // they queue the next job.
    faerie.QueuePlayJob(animation, loops);
    return faerie.jobs.back();
}

// A play job that keeps its animation until its hint is closed.
FaerieJob& PlayHintBound(const std::string& animation)
{
    FaerieJob& job = Play(animation);
    job.waitHintClose = true;
    return job;
}

void MoveTo(int x, int y, float seconds)
{
    faerie.QueueMoveJob(x, y, seconds);
}

// Unlike MoveTo, which names just the goal, this job carries its whole path, so the first point
// should be where the fairy already is.
FaerieJob& MoveAlong(std::initializer_list<Point> points, float seconds)
{
    FaerieJob job;
    job.type = FaerieJob::kMove;
    for (const Point& p : points)
        job.AddMovePoint(float(p.x), float(p.y));
    job.time = seconds;
    faerie.jobs.push_back(job);
    return faerie.jobs.back();
}

// Takes effect at once, outside the job queue, so it sets the start for the moves queued after it.
void Place(int x, int y)
{
    faerie.position = FaeriePlace{float(x), float(y)};
}

// No receiver and an empty end message: closing such a hint reports nothing to the screen.
void SetHint(FaerieJob& job, const std::string& hint, bool leftToRight, float time)
{
    job.SetHint(hint, leftToRight, time, nullptr, Message());
}

}  // namespace

// Leaves currentStep and stepsRunning as they are; the caller has to set them for the new queue.
void Books::ClearSteps()
{
    steps.clear();
}

// The speed is progress per unit of dt, so a step lasts 1 / speed: 0.2857143 gives 3.5, 0.5 gives
// 2. Kinds 0 and 15 use it; the others ignore it.
void Books::AddStep(int kind, float speed)
{
    BookStep step;
    step.kind = kind;
    step.speed = speed;
    steps.push_back(step);
}

// Kind 7 holds the queue until the named message arrives. passOn decides whether AcceptMessage
// goes on handling that message or drops it.
void Books::AddWaitStep(const std::string& message, bool passOn)
{
    BookStep step;
    step.kind = 7;
    step.message = Message(message);
    step.passOn = passOn;
    steps.push_back(step);
}

// Opens the book of progressLevel's card and builds the step queue. resume leaves out the intro
// and the new layer, as the card already has it; bonusUnderWay also leaves out the story message
// and the start of the bonus level. Without a valid card it logs and changes nothing.
void Books::RunCompleteLevelProcess(bool resume, bool bonusUnderWay)
{
    const int level = progressLevel;
    const int card = CardOfLevel(level);
    if (card < 0 || card >= kCardCount || card / 4 >= int(books.size())) {
        LogError("Книги: нет карточки для уровня " + IntToString(level));
        return;
    }
    EndPresentation();
    if (!resume)
        StartBookIntro();
    SetStatic("1_LevelStart", true);
    SetStatic("1_BackToMenu", true);

    ringLevel = level;
    targetCard = shownCard = card;
    // Level 7 gives 7 % 5 + 1 = 3 layers. The cap matters at a bonus level, where 4 + 1 would name
    // a fifth layer.
    targetLayers = shownLayers = std::min(level % 5 + 1, 4);
    targetPage = card % 4;
    openBook = card / 4;
    shownPage = -1;

    FinishGlowEffects();
    books[size_t(openBook)]->visibility = 0;
    FlyAndOpenBook(openBook);
    flightTime = 1;
    viewState = kOpen;
    books[size_t(openBook)]->coverOpen = 1;
    openPhase = kRevealing;
    openProgress = 1;

    // When a layer is about to be added, the page starts one short: level 7 shows two of its
    // three, and step 3 brings in the third.
    ReplaceRightPage(card, level % 5 == 4 || resume ? targetLayers : targetLayers - 1, true, false);

    stepsRunning = true;
    const bool late = level % 5 >= 3;
    const bool skipLayer = level % 5 == 4 || resume;
    ClearSteps();
    continueAfterReveal = true;
    messageAfterReveal = false;
    // The same four messages that step 5 tries. If one is due, Continue must wait for the fairy,
    // whose job later sends the message that enables it.
    if (ShouldShowFaerieSit(0) || ShouldShowFaerieSit(2) || ShouldShowFaerieSit(5) || ShouldShowFaerieSit(4)) {
        menuBlocked = true;
        continueAfterReveal = false;
        messageAfterReveal = true;
    }
    ContinueActive(skipLayer);

    if (!bonusUnderWay) {
        if (!skipLayer) {
            ReplaceRightPage(card, 0, false, false);
            textRevealRunning = false;
            textRevealArmed = true;
            // The text goes with the newest layer: three layers give index 2. It stays hidden
            // until step 4 starts the reveal.
            textRevealLetters = pageTexts[card][std::max(targetLayers - 1, 0)];
            ResetRevealLetters();
            AddStep(0, 0.6666667f);
            // StartBookIntro queues the job that sends this message under the same level test. It
            // has run whenever this branch is reached, because skipLayer is false only without
            // resume; otherwise the queue would wait for ever.
            if (gameInfo.getLevel() == 1) {
                AddWaitStep("AddFirstLayerAndText", false);
                AddStep(0, 1.0f);
            }
            AddStep(3);
            AddStep(4);
            AddStep(0, 0.2857143f);
        }
        AddStep(5);
    }
    if (late) {
        if (!bonusUnderWay) {
            // Not passed on: here Continue leads to the bonus level, and the book must stay open
            // for the return.
            AddWaitStep("CloseBook", false);
            AddStep(12);
            AddStep(6);
        }
        AddWaitStep("BonusLevelCompleted", false);
        AddStep(15, 1.0f);
    }
    // Passed on, so the one message both ends the wait and lets AcceptMessage close the book.
    AddWaitStep("CloseBook", true);
    AddStep(0, 0.33333334f);
    AddStep(1);
    if (late) {
        AddStep(0, 0.5f);
        AddStep(10);
    }
    AddStep(16);

    // StartNextStep counts up first, so -1 makes it begin with step 0.
    currentStep = -1;
    StartNextStep();

    // Speed 0 holds the new ring quarter at its start until step 1 sends LightLastInLayerProgress,
    // which sets it going.
    ringQuarterAppearing = true;
    ringQuarterTime = 0;
    ringQuarterSpeed = 0;
    if (!skipLayer) {
        // Held at progress 0 in the same way; step 3 gives it its speed.
        layerAppearActive = true;
        layerAppearProgress = 0;
        layerAppearSpeed = 0;
    }
}

// Running past the last step ends the sequence, after which UpdateView may set the locks again.
void Books::StartNextStep()
{
    ++currentStep;
    if (currentStep >= int(steps.size())) {
        stepsRunning = false;
        return;
    }
    StartStep(steps[size_t(currentStep)]);
}

// Does what a step does on starting; UpdateSteps and WaitStepMessage decide when it ends. Kinds 0
// and 7 have nothing to do here.
void Books::StartStep(BookStep& step)
{
    switch (step.kind) {
    case 1:
        AcceptMessage(Message("LightLastInLayerProgress"));
        break;
    case 3: {
        soundSystem.PlaySample("AddNewLayer");
        const int place = progressLevel % 5;
        Message effect("RunLayerAppearEffect");
        effect.getVariables().setInt("card", CardOfLevel(progressLevel));
        // A bonus level has no layer of its own, so place 4 uses the last one, 3.
        effect.getVariables().setInt("layer", place == 4 ? 3 : place);
        effect.getVariables().setPoint("pos", Point(125, 106));
        SendToBonusLevel(effect);
        layerAppearActive = true;
        layerAppearProgress = 0;
        layerAppearSpeed = 1.0f;
        break;
    }
    case 4:
        soundSystem.PlaySample("AddNewText");
        textRevealRunning = textRevealArmed;
        break;
    case 5: {
        bool shown = false;
        // The order is the priority: the first due message is shown and the rest are left for
        // another time.
        for (int n : {0, 2, 5, 4})
            if (!shown && ShouldShowFaerieSit(n))
                shown = ShowBookMessage(n);
        if (!shown)
            HideFaerie();
        break;
    }
    case 6:
        HideFaerie();
        messageManager.putMessage(Message("StartBonusLevel", targetCard));
        break;
    case 10:
        if (gameInfo.getLevel() > kLastLevel - 1)
            break;
        soundSystem.PlaySample("ProgressFrameFly");
        // Must precede the ring flags, because UpdateView clears ringMoving and ringFlash.
        AcceptMessage(Message("UpdateView"));
        ringMoving = true;
        ringMoveTime = 0;
        ringFlash = true;
        ringFlashTime = 0;
        break;
    case 12:
        ContinueActive(false);
        break;
    case 15:
        // The fourth card is the last in its book, so there is no further page to fold to.
        if (CardOfLevel(progressLevel) % 4 != 3) {
            pageFoldActive = true;
            pageFoldProgress = 0;
        }
        break;
    case 16: {
        // Going from level 19 to 20 raises this from 1 to 2, and the newly reached book starts its
        // reveal at 0.
        const int reached = gameInfo.getLevel() / 20 + 1;
        if (reached != revealedBooks) {
            revealTime = 0;
            revealedBooks = reached;
        }
        break;
    }
    default:
        break;
    }
}

// Advances at most one step per call, so even steps that act at once take an update each.
void Books::UpdateSteps(float dt)
{
    if (!stepsRunning || currentStep < 0 || currentStep >= int(steps.size()))
        return;
    BookStep& step = steps[size_t(currentStep)];
    switch (step.kind) {
    case 0:
        step.progress += dt * step.speed;
        if (step.progress >= 1) {
            step.progress = 0;
            StartNextStep();
        }
        break;
    case 15:
        step.progress += dt * step.speed;
        pageFoldProgress = step.progress;
        if (step.progress >= 1) {
            step.progress = 0;
            // UpdateView would put the ring on the new level at once. The old one is kept so that
            // step 10 can show the move.
            const int ring = ringLevel;
            AcceptMessage(Message("UpdateView"));
            ringLevel = ring;
            const int level = gameInfo.getLevel();
            // At level 20 book 1 has just been reached: 20 / 20 = 1. It is locked here whatever
            // the update did.
            if (level < kLastLevel && level % 20 == 0 && level / 20 < int(books.size()))
                books[size_t(level / 20)]->unlocked = false;
            StartNextStep();
        }
        break;
    case 3:
        // Raised only after StartStep has used the old value for the effect's card and layer.
        progressLevel += 1;
        StartNextStep();
        break;
    // Time doesn't end a wait; only WaitStepMessage moves on from here.
    case 7:
        break;
    default:
        StartNextStep();
        break;
    }
}

// Returns true if the message was used up. It moves the queue on as a side effect, so it must be
// asked just once per message.
bool Books::WaitStepMessage(const Message& m)
{
    if (!stepsRunning || currentStep < 0 || currentStep >= int(steps.size()))
        return false;
    const BookStep& step = steps[size_t(currentStep)];
    if (step.kind != 7 || m.name != step.message.name)
        return false;
    // Data is compared only if the step names some, and AddWaitStep sets none, so the name
    // decides.
    if (!step.message.data.empty() && m.data != step.message.data)
        return false;
    const bool swallowed = !step.passOn;
    StartNextStep();
    return swallowed;
}

// Each message is marked as shown before its jobs are queued, so a second call returns false and
// leaves the fairy's current jobs alone.
bool Books::ShowBookMessage(int n)
{
    const std::string hint = "BooksFaerieSit" + IntToString(n);
    if (gameInfo.IsHintShown(hint))
        return false;
    gameInfo.MarkHintShown(hint);
    faerie.ClearJobs();
    switch (n) {
    case 0: {
        SetMenuButton();
        MoveTo(100, 100, 1.0f);
        FaerieJob& job = PlayHintBound("Idle");
        SetHint(job, "BookMessage1_1", true, 0);
        job.SetMessage(Message("UnblockAndSetContinueActive2"), 1.0f, this);
        ShowFaerieWithWings();
        break;
    }
    case 1: {
        Place(635, 185);
        FaerieJob& first = PlayHintBound("HintRightDown_js");
        SetHint(first, "BookMessage1_2", false, 0);
        // Continue is enabled with the first hint, while the Block message of the following flight
        // blocks the menu again.
        first.SetMessage(Message("EnableContinue"), 0.0f, this);
        MoveAlong({Point(635, 185), Point(800, 10), Point(400, 10), Point(290, 350)}, 2.2f)
            .SetMessage(Message("Block"), 0.0f, this);
        FaerieJob& last = PlayHintBound("HintRightDown_js");
        SetHint(last, "BookMessage1_4", true, 0);
        last.SetHintShift(20, 0);
        // Message 1 can follow on while the fairy is already there, so she is shown only if she
        // isn't.
        if (!faerie.IsShown())
            ShowFaerieWithWings();
        menuBlocked = true;
        break;
    }
    case 2:
    case 3: {
        // Message 3 follows the bonus text: Continue is switched off until her own job enables it,
        // and she starts nearer, so the move takes half as long.
        if (n == 3) {
            ContinueActive(false);
            Place(370, 250);
        }
        MoveTo(440, 300, n == 3 ? 0.5f : 1.0f);
        FaerieJob& job = PlayHintBound("Idle");
        SetHint(job, n == 3 ? "BookMessage2_2" : "BookMessage2_1", false, 0);
        job.SetMessage(Message("UnblockAndSetContinueActive"), 1.0f, this);
        ShowFaerieWithWings();
        break;
    }
    case 4: {
        MoveTo(85, 360, 1.0f);
        FaerieJob& job = PlayHintBound("HintLeftUp_js");
        SetHint(job, "BookMessage3_1", true, 0);
        job.SetHintShift(20, 0);
        job.SetMessage(Message("UnblockAndSetContinueActive"), 1.0f, this);
        ShowFaerieWithWings();
        break;
    }
    case 5: {
        MoveTo(450, 300, 0.6f);
        FaerieJob& job = PlayHintBound("Idle");
        SetHint(job, "BookMessage4_1", false, 0);
        job.SetMessage(Message("UnblockAndSetContinueActive"), 1.0f, this);
        ShowFaerieWithWings();
        break;
    }
    case 6: {
        Place(280, 400);
        MoveTo(140, 430, 1.0f);
        SetHint(PlayHintBound("ShowIcons"), "BookMessage5_1", true, 0);
        // The unblocking message sits on a second job, so it can't come before the ShowIcons hint
        // is closed.
        Play("Idle").SetMessage(Message("UnblockAndSetContinueActive"), 0.2f, this);
        ShowFaerieWithWings();
        menuBlocked = true;
        break;
    }
    case 7: {
        SetMenuButton();
        MoveTo(415, 330, 1.0f);
        SetHint(PlayHintBound("HintLeft_js"), "BookMessage6_1a", true, 0);
        MoveTo(410, 330, 0.1f);
        SetHint(PlayHintBound("HintRight_js"), "BookMessage6_1b", false, 0);
        MoveTo(635, 185, 1.0f);
        FaerieJob& point = PlayHintBound("HintRightDown_js");
        SetHint(point, "BookMessage6_2", false, 0);
        point.SetMessage(Message("EnableContinue"), 0.0f, this);
        MoveAlong({Point(635, 185), Point(800, 10), Point(400, 10), Point(290, 350)}, 2.2f)
            .SetMessage(Message("Block"), 0.0f, this);
        FaerieJob& last = PlayHintBound("HintRightDown_js");
        SetHint(last, "BookMessage6_3", true, 0);
        last.SetHintShift(20, 0);
        ShowFaerieWithWings();
        break;
    }
    // Messages 8 to 11 name the element in book order, 12 and 13 have their own texts, and what
    // remains, such as 14, gets BookMessage11.
    default: {
        const char* text = n == 8 ? "BookMessage7Earth" : n == 9 ? "BookMessage7Fire" : n == 10 ? "BookMessage7Air"
                         : n == 11 ? "BookMessage7Water" : n == 12 ? "BookMessage8" : n == 13 ? "BookMessage10"
                         : "BookMessage11";
        MoveTo(440, 300, 1.0f);
        FaerieJob& job = PlayHintBound("Idle");
        SetHint(job, text, false, 0);
        job.SetMessage(Message("UnblockAndSetContinueActive"), 1.0f, this);
        ShowFaerieWithWings();
        break;
    }
    }
    return true;
}

// Replaces the fairy's jobs with a short flight to the book and the animation for the new layer;
// at level 1 a hint comes between them.
void Books::StartBookIntro()
{
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    FaerieJob move;
    move.type = FaerieJob::kMove;
    // The path begins where she is now, so she doesn't jump.
    move.AddMovePoint(faerie.position.x, faerie.position.y);
    move.AddMovePoint(400, 350);
    move.time = 0.5f;
    faerie.ClearJobs();
    faerie.jobs.push_back(move);
    if (gameInfo.getLevel() == 1) {
        FaerieJob& job = PlayHintBound("Idle");
        SetHint(job, "BookMessage9", false, 0);
        job.SetMessage(Message("AddFirstLayerAndText"), 1.0f, this);
    }
    const int r = platform::Random15();
    // 1.999 keeps the result at 1 or 2: r = 0 gives 1, and r = 32767 gives 1 + int(1.999) = 2,
    // never 3.
    const int variant = 1 + int(1.999f * float(r) / 32767.0f);
    Play("AddNewLayer" + IntToString(variant), 1).time = 3.0f;
    faerie.Show(false, false);
}

// Picks the hint by the number of completed hidden-object levels, so a count of 2 uses
// BooksISpyHint2. It acts only with this screen in front and such a level due.
void Books::UpdateHints()
{
    if (screen.getMainLayerName() != "BooksLayer" || !gameInfo.NeedStartISpyLevel())
        return;
    const int c = gameInfo.getCompletedISpyLevels();
    const std::string hint = "BooksISpyHint" + IntToString(c);
    if (gameInfo.IsHintShown(hint))
        return;
    messageManager.putMessage(Message("post:PushFaerieBlockFade"));
    if (c < 0 || c > 3)
        return;
    faerie.ClearJobs();
    // Sent when the hint is closed; AcceptMessage then hides the fairy, unblocks the menu and may
    // free the start button.
    const Message end("UnblockAndHideFaerie");
    if (c >= 2) {
        faerie.drawWand = true;
        faerie.EnableWingSound(true);
    }
    switch (c) {
    case 0:
        Place(350, 175);
        MoveAlong({Point(350, 175), Point(450, 100), Point(600, 300), Point(400, 500), Point(200, 350)}, 3.5f);
        SetHint(PlayHintBound("Idle"), hint + "1", true, 0);
        Play("Idle").SetHint(hint + "2", true, 0, this, end);
        gameInfo.MarkHintShown(hint + "1");
        gameInfo.MarkHintShown(hint + "2");
        break;
    case 1:
        Place(350, 175);
        MoveAlong({Point(350, 175), Point(450, 100), Point(550, 200), Point(580, 390)}, 2.0f);
        Play("Idle").SetHint(hint, false, 0, this, end);
        gameInfo.MarkHintShown(hint);
        break;
    case 2:
        Place(400, 500);
        MoveAlong({Point(400, 500), Point(250, 400), Point(330, 100), Point(430, 130)}, 2.5f);
        Play("Idle").SetHint(hint, false, 0, this, end);
        gameInfo.MarkHintShown(hint);
        break;
    default:
        Place(400, 500);
        MoveAlong({Point(400, 500), Point(600, 300), Point(450, 100), Point(150, 345)}, 3.0f);
        Play("Idle").SetHint(hint, true, 0, this, end);
        gameInfo.MarkHintShown(hint);
        break;
    }
    faerie.Show(false, false);
    if (c < 2) {
        faerie.drawWand = true;
        faerie.EnableWingSound(true);
    }
}

// Two hints with a short move between them. The second job sends CrossToFinalScreen, on which
// AcceptMessage hides the fairy and sets finalScreenPending.
void Books::StartFinalScene()
{
    messageManager.putMessage(Message("post:PushFaerieBlockFade"));
    SetMenuButton();
    Place(300, 300);
    faerie.ClearJobs();
    SetHint(PlayHintBound("Idle"), "BookMessageFinal1", true, 0.5f);
    MoveAlong({Point(300, 300), Point(300, 350)}, 1.0f);
    FaerieJob& last = PlayHintBound("Idle");
    SetHint(last, "BookMessageFinal2", true, 0);
    last.SetMessage(Message("CrossToFinalScreen"), 1.0f, this);
    ShowFaerieWithWings();
}
