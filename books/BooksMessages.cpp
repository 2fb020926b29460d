// The books screen's messages: from the layer scripts, the fairy's jobs,
// the other screens and the screen itself. The names are tested in a fixed
// order; a message that completes a waiting level-complete step may be
// swallowed there, before the names tested after it.
#include <algorithm>

#include "books/BookOpenController.h"
#include "books/Books.h"
#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

namespace {

// For the whole run, not per screen: the presentation steps through them.
int lastPresentationLock = -1;
// Holds the last card layer shown, so the same number sent again doesn't restart its effect. The
// start value -1 matches no accepted number, since negatives are refused.
int lastPresentationLayer = -1;

// In book order: StartKeyFlight builds the key texture's name from it, so book 1 gives
// #ISpyFireKeySmall.
const char* const kElements[Books::kBookCount] = {"Earth", "Fire", "Air", "Water"};

// Without an active player nothing is stored. The cheat keys use it to keep the count in step with
// the level they jump to.
void SetCompletedISpyLevels(int n)
{
    if (PlayerInfo* player = gameInfo.ActivePlayer())
        player->variables.setInt("CompleteISpyLevels", n);
}

// The key's path to the lock of each book: x keys (less the lock shift) and y keys.
const float kKeyPathX[Books::kBookCount][3] = {
    {324, 153, 237}, {324, 547, 638}, {324, 547, 638}, {324, 153, 237}};
// Each row pairs with the same row of kKeyPathX: book 0 goes from (324, 250) by (153, 218) to
// (237, 405), with the lock shift added to x.
const float kKeyPathY[Books::kBookCount][3] = {
    {250, 218, 405}, {250, 238, 405}, {250, 238, 115}, {250, 218, 115}};

}  // namespace

// Passes the Hint widget the layer and name of the back button; if the layer or the widget is
// missing, nothing is sent. ResetMenuButton is the counterpart.
void Books::SetMenuButton()
{
    Message m("SetMenuButton");
    m.getVariables().setString("Layer", "BooksLayer");
    m.getVariables().setString("Widget", "1_BackToMenu");
    if (Layer* layer = GUI.getLayer("Hint"))
        if (Widget* hint = layer->getWidget("Hint"))
            hint->AcceptMessage(m);
}

void Books::ResetMenuButton()
{
    if (Layer* layer = GUI.getLayer("Hint"))
        if (Widget* hint = layer->getWidget("Hint"))
            hint->AcceptMessage(Message("ResetMenuButton"));
}

// Runs in stages: a first chain of names, then WaitStepMessage, then the remaining names. Branches
// that return early keep their message from the waiting step. It calls itself for follow-up
// messages, so a nested call may change the view or the step queue before the outer one goes on.
void Books::AcceptMessage(const Message& m)
{
    if (m.is("CheckFinalScene") && gameInfo.getLevel() == kLastLevel) {
        StartFinalScene();
        return;
    }
    if (m.is("CrossToFinalScreen")) {
        HideFaerie();
        finalScreenPending = true;
    } else if (m.is("BlockAndEnableMenuButton") || m.is("UnblockAndEnableMenuButton")) {
        SetMenuButton();
        menuBlocked = true;
    } else if (m.is("InitViewForInBonusLevelState")) {
        // With the bonus level under way, the queue for a card's last two levels starts right at
        // the wait for BonusLevelCompleted.
        RunCompleteLevelProcess(true, true);
        return;
    } else if (m.is("Block")) {
        menuBlocked = true;
    } else if (m.is("EnableStart")) {
        SetStatic("1_LevelStart", false);
    } else if (m.is("ShowWandAndEnableMenuButton")) {
        SetMenuButton();
        faerie.drawWand = true;
    } else if (m.is("ShowWand")) {
        faerie.drawWand = true;
    } else if (m.is("DrawPresentation")) {
        presentationShown = true;
        DrawPresentation();
    } else if (m.is("PresentationUpdate")) {
        // Capped from above, so 7 breaks lock 3. Negatives and the number handled last are
        // ignored, which lets repeated updates break a lock just once.
        const int n = std::min(m.intParam, 3);
        presentationShown = true;
        if (n >= 0 && n != lastPresentationLock && n < int(books.size())) {
            DestroyLock(n, true);
            lastPresentationLock = n;
        }
    } else if (m.is("DrawCardsPresentation")) {
        DrawCardsPresentation();
    } else if (m.is("StartCardsPresentation")) {
        presentationShown = true;
        // The code below is fixed to book 2 and its first card: 8 / 4 = 2 and 8 % 4 = 0.
        if (books.size() > 2) {
            openBook = 2;
            books[2]->visibility = 0;
            FlyAndOpenBook(2);
            // Flight and cover go straight to their end values, so the book stands open without
            // the flight being played.
            flightTime = 1;
            books[2]->coverOpen = 1;
            viewState = kOpen;
            ContinueActive(true);
            openPhase = kRevealing;
            openProgress = 0;
            shownLayers = 0;
            targetCard = shownCard = 8;
        }
    } else if (m.is("CardsPresentationUpdate")) {
        const int n = std::min(m.intParam, 3);
        presentationShown = true;
        if (n >= 0 && n != lastPresentationLayer) {
            Message effect("RunLayerAppearEffect");
            effect.getVariables().setInt("card", 8);
            effect.getVariables().setInt("layer", n);
            effect.getVariables().setPoint("pos", Point(125, 106));
            SendToBonusLevel(effect);
            lastPresentationLayer = n;
            layerAppearActive = true;
            layerAppearProgress = 0;
            layerAppearSpeed = 1.0f;
            // Layers count from 0: n = 0 shows one layer, n = 3 all four.
            shownLayers = n + 1;
        }
    } else if (m.is("Book3DScale")) {
        presentationShown = true;
        // Fixed-point scale: 256 is full size, 128 gives 0.5.
        book3DScale = float(m.intParam) / 256.0f;
    } else if (m.is("BonusLevelCompleted")) {
        // Reveals the card's text at index 4; indexes 0 to 3 go with the layers, as
        // RunCompleteLevelProcess picks them. The message then also ends the waiting step further
        // down.
        ReplaceRightPage(targetCard, 0, false, false);
        soundSystem.PlaySample("AddNewText");
        textRevealRunning = true;
        textRevealArmed = true;
        if (targetCard >= 0 && targetCard < kCardCount)
            textRevealLetters = pageTexts[targetCard][4];
        else
            textRevealLetters.clear();
        ResetRevealLetters();
        ContinueActive(false);
        const bool messageDue = ShouldShowFaerieSit(3) || ShouldShowFaerieSit(12) || ShouldShowFaerieSit(14) ||
                                ShouldShowFaerieSit(13) || ShouldShowFaerieSit(8) || ShouldShowFaerieSit(9) ||
                                ShouldShowFaerieSit(10) || ShouldShowFaerieSit(11);
        // Exactly one of the two flags is set, so a due story message takes precedence over
        // Continue. RunCompleteLevelProcess makes the same choice for messages 0, 2, 5 and 4.
        continueAfterReveal = !messageDue;
        messageAfterReveal = messageDue;
    } else if (m.is("BonusLevelCardAppear")) {
        if (ParticleEffect* effect = cardArriveEffects.AddEffect("BooksCardArrive")) {
            effect->SetPosition(-150, 0);
            effect->Start();
        }
    } else if (m.is("EnableContinue")) {
        ContinueActive(true);
    } else if (m.is("EnableContinueAndHideFaerie")) {
        ResetMenuButton();
        ContinueActive(true);
        HideFaerie();
    } else if (m.is("UnblockAndSetContinueActive2") || m.is("UnblockAndSetContinueActive")) {
        ResetMenuButton();
        ContinueActive(true);
        HideFaerie();
        menuBlocked = false;
        // Only this one of the two names starts the idle timer; UpdateView stops it again.
        if (m.is("UnblockAndSetContinueActive2")) {
            idleTime = 0;
            idleTimerOn = true;
        }
    } else if (m.is("Unblock")) {
        // Returns before the waiting step and the names below, so nothing but this flag changes.
        menuBlocked = false;
        return;
    } else if (m.is("HideFaerie")) {
        ResetMenuButton();
        HideFaerie();
    } else if (m.is("KeyPress")) {
        const int key = StringToInt(m.data);
        if (key == 27) {
            messageManager.putMessage(Message("1_BackToMenu", "press"));
            return;
        }
        if ((key == -33 || key == -34) && gameInfo.isCheatMode()) {
            const int level = gameInfo.getLevel();
            // Never past the last level nor below the first.
            if (key == -33 && level >= kLastLevel - 1)
                return;
            if (key == -34 && level <= 0)
                return;
            const int next = key == -33 ? level + 1 : level - 1;
            // A book spans twenty levels, so the count has to follow the level: next = 40 gives 40
            // / 20 + 1 = 3, which unlocks books 0 to 2.
            SetCompletedISpyLevels(next / 20 + 1);
            gameInfo.setLevel(next);
            // Level and saved info must be set before the view is rebuilt, which reads both. With
            // 2 instead of 3, a bonus level is treated as not yet under way.
            gameInfo.setSavedInfo(2);
            AcceptMessage(Message("InitViewFromMainMenu"));
        }
    } else if (m.is("DestroyLockAfterISpy")) {
        KeyToTheLock();
    } else if (m.is("PlayKeyApplySound")) {
        soundSystem.PlaySample("KeyApply");
    } else if (m.is("DestroyLockAfterFaerie")) {
        DestroyLockAfterFaerie();
    } else if (m.is("BooksFaerieHide")) {
        HideFaerie();
    }

    // Comes after the names above but before CloseBook below. So the first CloseBook on a card's
    // last levels is swallowed and leads to the bonus level with the book still open, while the
    // final one is passed on and closes it.
    if (WaitStepMessage(m))
        return;

    if (m.is("InitViewFromMainMenu")) {
        InitViewFromMainMenu();
    } else if (m.is("RunCompleteLevelProcess")) {
        RunCompleteLevelProcess(false, false);
    } else if (m.is("IconPress")) {
        OpenCard(m.intParam);
    } else if (m.is("UpdateView")) {
        UpdateView();
    } else if (m.is("LightLastInLayerProgress")) {
        soundSystem.PlaySample("NewProgressLight");
        ringQuarterAppearing = true;
        ringQuarterTime = 0;
        ringQuarterSpeed = 1.0f;
    } else if (m.is("Draw")) {
        Draw();
        return;
    }

    if (m.is("Init")) {
        continueButton = BooksLayerWidget("z_Continue");
        backButton = BooksLayerWidget("1_BackToMenu");
        revealTime = 1.0f;
    } else if (m.is("CloseBook")) {
        if (viewState == kOpen) {
            openPhase = kLeaving;
            // The fairy leaves only if nothing is queued and her current job has given both its
            // message and its hint; hiding her earlier would cut them short.
            if (faerie.jobs.empty() && faerie.currentJob.messageDelivered && faerie.currentJob.hintShown)
                HideFaerie();
        }
    } else if (m.is("SetWhiteScreen")) {
        whiteScreenTime = 0.75f;
        whiteScreenDone = false;
    } else if (m.is("UpdateHints")) {
        UpdateHints();
    }

    if (m.is("UnblockAndHideFaerie")) {
        HideFaerie();
        AcceptMessage(Message("Unblock"));
        // The first key's flight holds the start button while the fairy
        // speaks of the opened book; once her words are closed the shelf
        // answers its start again (no script frees it, and a start that
        // shows its tip but takes no press reads as broken).
        if (!stepsRunning && openBook < 0)
            SetStatic("1_LevelStart", false);
    }
}

// Rebuilds the screen from the stored progress: either an open book at a bonus level or the shelf
// with closed books. At level 9, 9 % 5 = 4, so progressLevel drops to 8 and the sequence is
// resumed; level 7 gives the shelf.
void Books::InitViewFromMainMenu()
{
    EndPresentation();
    textRevealArmed = false;
    textRevealRunning = false;
    SetStatic("1_LevelStart", false);
    SetStatic("1_BackToMenu", false);
    // Must run before the bonus test, because it loads progressLevel; an old value could choose
    // the wrong view.
    AcceptMessage(Message("UpdateView"));
    if (progressLevel % 5 == 4) {
        // At a bonus level: the open book shows the last match-3 level's
        // completion and leads on to the bonus level.
        progressLevel -= 1;
        RunCompleteLevelProcess(true, gameInfo.getSavedInfo() == 3);
    } else {
        stepsRunning = false;
        const int completed = gameInfo.getCompletedISpyLevels();
        for (size_t i = 0; i < books.size(); ++i) {
            BookRecord& book = *books[i];
            // With two levels completed, books 0 and 1 are unlocked, except one whose key is still
            // pending or flying.
            book.unlocked = int(i) < completed && !KeyOnItsWay(int(i));
            book.coverOpen = 0;
            book.lockBreaking = false;
            book.hoverLift = 0;
        }
        flightTime = 0;
        openBook = -1;
        viewState = kShelf;
        shownPage = -1;
    }
    revealTime = 1.0f;
    // Level 45 gives 3. Stored here, these books count as revealed already, and step 16 starts a
    // reveal only when the number changes.
    revealedBooks = gameInfo.getLevel() / 20 + 1;
}

void Books::OpenCard(int card)
{
    // Only the sixteen cards.
    if (card < 0 || card >= kCardCount || card / 4 >= int(books.size()))
        return;
    // Never two fades of the shelf at once: a press while a book is still
    // taken off or put back opens its card once that is done.
    if (bookControllerAlive) {
        // One card is remembered, so a later press replaces an earlier one.
        pendingIconCard = card;
        return;
    }
    // Opening a card drops any remembered press. The number gives book and page: card 9 is book 9
    // / 4 = 2, page 9 % 4 = 1.
    pendingIconCard = -1;
    targetCard = card;
    targetLayers = 4;
    targetPage = card % 4;
    shownCard = card;
    shownLayers = 4;
    AddController(new BookOpenController(this, true, card / 4));
}

// Brings tips, ring, locks and icons in line with the current level. It also clears the ring
// animations, so a caller that wants one must start it after this call, as step 10 does.
void Books::UpdateView()
{
    idleTime = 0;
    idleTimerOn = false;
    tipTimer = 0;
    textBox.Hide();
    tipShown = false;
    ringLevel = gameInfo.getLevel();
    ringQuarterAppearing = ringMoving = ringFlash = false;
    ringQuarterTime = ringMoveTime = ringFlashTime = 0;
    progressLevel = gameInfo.getLevel();
    // While steps run the locks are left alone, so the lock that step 15 puts on a new book
    // outlasts the update in step 10.
    if (!stepsRunning) {
        const int completed = gameInfo.getCompletedISpyLevels();
        for (size_t i = 0; i < books.size(); ++i) {
            books[i]->unlocked = int(i) < completed && !KeyOnItsWay(int(i));
            if (books[i]->unlocked)
                books[i]->lockBreaking = false;
        }
    }
    pageFoldActive = false;
    // At a bonus level the current card counts as reached too: if CardOfLevel gives 2, buttons 0
    // to 2 are enabled there, but just 0 and 1 on the levels before.
    const int reached = CardOfLevel(progressLevel) + (progressLevel % 5 == 4 ? 1 : 0);
    for (BookIconButton& button : iconButtons)
        button.enabled = button.buttonId < reached;
}

// Does nothing unless a presentation message has set the flag, so the other views can call it
// without asking first.
void Books::EndPresentation()
{
    if (!presentationShown)
        return;
    presentationShown = false;
    hoverTracking = true;
    hoveredBook = -1;
    FinishGlowEffects();
    for (std::unique_ptr<BookRecord>& book : books) {
        book->visibility = 1;
        book->coverOpen = 0;
        book->lockBreaking = false;
        book->lockBreakTime = 0;
    }
    // The effects are finished before the list is cleared, as the list holds the handles that
    // reach them. A handle may yield null, hence the test.
    for (LockPiece& piece : lockPieces)
        if (EffectRecord* effect = piece.effect.Pointer())
            effect->effect->Finish();
    lockPieces.clear();
    book3DScale = 1.0f;
    layerAppearActive = false;
    openBook = -1;
    viewState = kShelf;
    openPhase = kInitial;
    ContinueActive(false);
}

// The completed count can already include this book, so without this test its lock would be gone
// before the key arrives.
bool Books::KeyOnItsWay(int book) const
{
    return (keyFlightPending || keyFlightActive) && book == keyFlightBook;
}

void Books::KeyToTheLock()
{
    // The book whose hidden-object level was just done; never outside the shelf.
    keyFlightBook = std::clamp(gameInfo.getCompletedISpyLevels() - 1, 0, kBookCount - 1);
    if (keyFlightBook < int(books.size())) {
        books[size_t(keyFlightBook)]->unlocked = false;
        books[size_t(keyFlightBook)]->lockBreaking = false;
    }
    // The flag keeps the book locked in UpdateView. If another layer is the main one, the flight
    // isn't started here and the flag stays set.
    keyFlightPending = true;
    if (screen.getMainLayerName() == "BooksLayer")
        StartKeyFlight();
}

// Puts the key in place of the wand, queues the flight and ends with a hint. UpdateKeyFlight then
// follows the jobs, and DestroyLockAfterFaerie gives the wand back.
void Books::StartKeyFlight()
{
    keyFlightPending = false;
    const int k = keyFlightBook;
    const float s = k < int(books.size()) ? float(books[size_t(k)]->lockShift) : 0.0f;

    keyFlightActive = true;
    faerie.ClearJobs();
    keyPathX.Clear();
    keyPathY.Clear();
    if (k > 0)
        messageManager.putMessage(Message("PushFaerieBlockFade"));
    for (int i = 0; i < 3; ++i) {
        keyPathX.addKey(s + kKeyPathX[k][i]);
        keyPathY.addKey(kKeyPathY[k][i]);
    }
    keyPathX.CalculateGradient(false);
    keyPathY.CalculateGradient(false);
    faerie.position = FaeriePlace{keyPathX.getGlobalFrame(0), keyPathY.getGlobalFrame(0)};

    if (FaerieBone* wand = faerie.skeleton.FindBone("Wand")) {
        Texture* key = LookUp(std::string("#ISpy") + kElements[k] + "KeySmall", true);
        for (int i = 0; i < kWandSlots; ++i) {
            // Each slot is saved before it is overwritten; wandSaved records that there is
            // something to restore.
            savedWandTextures[i] = wand->variants[i].texture;
            savedWandFlags[i] = wand->variants[i].wh;
            wand->variants[i].texture = key;
            wand->variants[i].wh = true;
        }
        wandSaved = true;
    }

    // UpdateKeyFlight recognises the phases by these two animation names, so both places must
    // change together.
    faerie.QueuePlayJob("KeyMove", 1);
    faerie.QueuePlayJob("KeyApply", 1);
    faerie.jobs.back().SetMessage(Message("PlayKeyApplySound"), 0.5f, this);
    if (k > 0) {
        faerie.QueuePlayJob("Idle", -1);
        faerie.jobs.back().SetHint("BooksOpenBook" + IntToString(k), k == 3, 0.3f, this,
                                   Message("UnblockAndHideFaerie"));
    } else {
        // For the first book the menu stays blocked until the HintLeft_js job sends Unblock;
        // closing her hint then frees the start button.
        menuBlocked = true;
        FaerieJob move;
        move.type = FaerieJob::kMove;
        move.AddMovePoint(218, 405);
        move.AddMovePoint(365, 395);
        move.time = 0.75f;
        move.SetMessage(Message("ShowWandAndEnableMenuButton"), 1.0f, this);
        faerie.jobs.push_back(move);
        faerie.QueuePlayJob("HintLeft_js", -1);
        faerie.jobs.back().SetMessage(Message("Unblock"), 0.0f, this);
        faerie.jobs.back().SetHint("BooksOpenBook0a", true, 0.0f, this, Message("UnblockAndHideFaerie"));
        SetStatic("1_LevelStart", true);
    }

    faerie.Show(false, false);
    faerie.StartNextJob();
    faerie.Show(false, false);
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    faerie.hideWandEffect = true;
}

void Books::UpdateKeyFlight()
{
    // Outside play mode the name stays empty, so neither animation branch is taken.
    const std::string current = faerie.mode == Faerie::kPlay ? faerie.animationName : std::string();
    const float p = faerie.jobPhase;
    FaerieBone* wand = faerie.skeleton.FindBone("Wand");
    bool done = false;
    if (current == "KeyMove") {
        faerie.position = FaeriePlace{keyPathX.getGlobalFrame(p), keyPathY.getGlobalFrame(p)};
    } else if (current == "KeyApply") {
        // Stops at phase 0.8, where the second fade below has come down to about 0: 1 - 3.3333 *
        // 0.3.
        if (p >= 0.8f) {
            done = true;
        } else if (p >= 0 && wand) {
            // The key turns in the lock: it reddens, then darkens.
            for (FaerieBoneVariant& slot : wand->variants) {
                if (p < 0.5f) {
                    // Phase 0.25 gives 0.66 and phase 0.5 would give 0.32, the value held
                    // afterwards, so the tint doesn't jump.
                    slot.color[2] = 1.0f - 1.36f * p;
                } else {
                    slot.color[1] = 1.0f - 3.3333333f * (p - 0.5f);
                    slot.color[2] = 0.32f;
                }
            }
        }
    } else if (faerie.jobs.empty()) {
        // A way out if neither animation is playing and no job is left: the lock is still opened.
        done = true;
    }
    if (!done)
        return;
    faerie.drawWand = false;
    faerie.hideWandEffect = false;
    if (wand)
        for (FaerieBoneVariant& slot : wand->variants)
            slot.color[1] = slot.color[2] = 1.0f;
    // Cleared before the lock is destroyed, so KeyOnItsWay no longer holds the book locked.
    keyFlightActive = false;
    AcceptMessage(Message("DestroyLockAfterFaerie"));
}

void Books::DestroyLockAfterFaerie()
{
    // Restores only after a save; otherwise old textures would be put on the wand.
    if (wandSaved) {
        if (FaerieBone* wand = faerie.skeleton.FindBone("Wand"))
            for (int i = 0; i < kWandSlots; ++i) {
                wand->variants[i].texture = savedWandTextures[i];
                wand->variants[i].wh = savedWandFlags[i];
            }
        wandSaved = false;
    }
    if (keyFlightBook < int(books.size()))
        DestroyLock(keyFlightBook, false);
}
