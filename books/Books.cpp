/*
 * Runs the books screen frame by frame. The constructor loads the pictures and builds the page
 * texts; Update then drives the timers and a chain of view states: shelf, flying in, opening,
 * open, closing, flying back and shelf again. UpdateFlight moves flightTime and UpdateBooks the
 * covers, and both pass the state on when their part ends. openBook tells which book they work on
 * and is -1 on the shelf. Messages tie the screen to the bonus level and the layers.
 */
#include "books/Books.h"

#include <algorithm>
#include <cmath>

#include "books/BookOpenController.h"
#include "engine/Controller.h"
#include "engine/CursorSet.h"
#include "engine/GUIManager.h"
#include "engine/GameScreens.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"
#include "progress/ProgressRules.h"

namespace {

// A uniform number in 0..1 from the game's generator.
float Unit()
{
    const int r = platform::Random15();
    return float(r) / 32767.0f;
}

bool TopIsBooksOrHint()
{
    const std::string top = screen.getMainLayerName();
    return top == "BooksLayer" || top == "Hint";
}

}  // namespace

Books::Books(const std::string& name_, const TiXmlElement*) : Widget(name_)
{
    screenTime = 99.999f * Unit();

    BuildPageTexts();
    textBox.setSpeed(5.0f);

    lockAnchors[0] = Point(252, 397);
    lockAnchors[1] = Point(652, 395);
    lockAnchors[2] = Point(653, 106);
    lockAnchors[3] = Point(251, 105);

    LoadIconButtons();

    darkMask = LookUp("#DarkMask", false);
    // Its colour is added to the picture's, not multiplied.
    if (darkMask)
        darkMask->modulate = false;

    lights.resize(kLightCount);
    for (ShelfLight& light : lights) {
        // Scatters the lights over a ring from 96 to about 165 around the point (400, 300), each
        // with its own wave.
        const float r = 96.0f + 68.999f * Unit();
        const float a = 6.28218f * Unit();
        light.baseX = 400.0f + r * std::cos(a);
        light.baseY = 300.0f + r * std::sin(a);
        light.amplitudeX = 0.999f * Unit();
        light.amplitudeY = 0.999f * Unit();
        light.frequency1 = 0.5f + 2.499f * Unit();
        light.frequency2 = 0.5f + 2.499f * Unit();
        light.phase = 9.999f * Unit();
        light.phaseSpeed = 1.0f + 1.999f * Unit();
    }

    // Made with new here, not looked up, so the destructor deletes it.
    lightTexture = new Texture("textures\\particles\\light.jpg", false, 1);
    lightTexture->linearFilter = true;
    lightTexture->Upload(true);

    centerRing = LookUp("#BooksCenterRing", false);
    bookStrap = LookUp("#bookStrap", true);
    bookLock = LookUp("#bookLock", true);
    bookLockShadow = LookUp("#bookLockShadow", true);
    bookLockStuff = LookUp("#bookLockStuff", true);
    bookBackground = LookUp("#bookBG1", false);
    booksFront = LookUp("#booksFront", false);
    leftPageTexture = LookUp("#LeftPage", true);
    rightPageTexture = MakePageTexture(0, 0, false, false);
    // A texture of its own, not shared: ReplaceRightPage deletes the right page, and the
    // destructor deletes both.
    backPageTexture = MakePageTexture(0, 0, false, false);
    rightBottomPocket = LookUp("#rightBottomPocket", true);
    bookmarkPaper = LookUp("#bookmarkPaper", true);
    bookmarkShadow = LookUp("#bookmarkShadow", true);
    lockPiecesTexture = LookUp("#LockPieces", true);
    bookLight = LookUp("#bookLight", true);
    strapUp = LookUp("#StrapUp", true);
    strapDown = LookUp("#StrapDown", true);
    skobaUp = LookUp("#SkobaUp", true);
    skobaDown = LookUp("#SkobaDown", true);
    layerProgressTextures[0] = LookUp("#InBookLayerProgress", true);
    layerProgressTextures[1] = LookUp("#InBookLayerProgressOn", true);
    layerProgressTextures[2] = LookUp("#InBookLayerProgressOff", true);
    for (int i = 0; i < 4; ++i)
        bookmarkSuits[i] = LookUp("#bookmarkSuit" + IntToString(i + 1), true);

    LoadBooksData();
    for (size_t i = 0; i < books.size(); ++i)
        books[i]->unlocked = i == 0;

    if (Layer* layer = GUI.getLayer("BonusLevel"))
        bonusLevelWidget = layer->getWidget("BonusLevel");
    // Must follow the lookup: with no widget SendToBonusLevel drops the message.
    SendToBonusLevel(Message("LoadCard", 0));

    pageMesh.Load(".\\meshes\\page.ase");
    pageCurve.addKey(0.0f);
    pageCurve.addKey(0.0f);
    pageCurve.addKey(1.0f);
    pageCurve.CalculateGradient(false);
}

Books::~Books()
{
    FinishGlowEffects();
    for (const std::unique_ptr<BookRecord>& book : books)
        book->effects.DetachAll();
    // The references are weak, so an effect that has already gone yields null and is passed over.
    for (LockPiece& piece : lockPieces)
        if (EffectRecord* record = piece.effect.Pointer())
            record->effect->Finish();
    // Only what was made with new or by MakePageTexture is deleted here, not the textures that
    // came from LookUp.
    delete lightTexture;
    delete rightPageTexture;
    delete backPageTexture;
}

Texture* Books::LookUp(const std::string& textureName, bool smooth)
{
    if (textureName.empty())
        return nullptr;
    Texture* texture = resourceManager.GetTexture(textureName, smooth);
    // A file (not "#id") is ours to delete.
    if (texture && textureName[0] != '#')
        ownedTextures_.emplace_back(texture);
    return texture;
}

// A negative level stands for the current progressLevel.
int Books::CardOfLevel(int level) const
{
    return BookCardOfLevel(level < 0 ? progressLevel : level);
}

Widget* Books::BooksLayerWidget(const std::string& widget) const
{
    Layer* layer = GUI.getLayer("BooksLayer");
    return layer ? layer->getWidget(widget) : nullptr;
}

void Books::SetStatic(const std::string& widget, bool on)
{
    if (Widget* w = BooksLayerWidget(widget))
        w->disabled = on;
}

void Books::ContinueActive(bool on)
{
    if (continueButton)
        continueButton->AcceptMessage(Message("Active", on ? 1 : 0));
}

void Books::SendToBonusLevel(const Message& m)
{
    if (bonusLevelWidget)
        bonusLevelWidget->AcceptMessage(m);
}

void Books::HideFaerie()
{
    faerie.Hide(false, false);
}

void Books::ShowFaerieWithWings()
{
    faerie.Show(false, false);
    faerie.EnableWingSound(true);
}

void Books::Update(float dt)
{
    // The whole screen stands still under the in-game menu, timers included.
    if (gameInfo.MenuInGameOnScreen())
        return;

    // Just over twenty seconds on an open, idle page bring message 1 once; leaving that state
    // cancels the wait rather than pausing it.
    if (idleTimerOn) {
        if (viewState == kOpen && openPhase == kIdle) {
            idleTime += dt;
            if (idleTime > 20.0f) {
                idleTimerOn = false;
                ShowBookMessage(1);
            }
        } else {
            idleTimerOn = false;
        }
    }

    if (!(viewState == kShelf && screen.getMainLayerName() == "BooksLayer") &&
        soundSystem.IsTrackPlaying("LockedBookSnake"))
        soundSystem.FadeOutTrack("LockedBookSnake", 1.0f);

    UpdateTextReveal(dt);
    revealTime = std::min(revealTime + 0.5f * dt, 1.0f);
    UpdateLights(dt);
    UpdateTips(dt);
    screenTime += dt;
    if (keyFlightPending && screen.getMainLayerName() == "BooksLayer")
        StartKeyFlight();
    if (keyFlightActive)
        UpdateKeyFlight();

    if (screen.getMainLayerName() == "FaerieBlockFade" &&
        (faerie.showState == Faerie::kHidden || faerie.showState == Faerie::kHiding))
        messageManager.putMessage(Message("PopLayer"));
    // Only the shelf's script answers the request, and every change of layers
    // clears the queue: it goes once the fairy's hint and fade are gone.
    if (finalScreenPending && screen.getMainLayerName() == "BooksLayer") {
        finalScreenPending = false;
        messageManager.putMessage(Message("CrossToFinalScreen"));
    }

    // UpdateBooks comes first: a book whose covers have just shut starts its flight back in this
    // same frame, while one that has just landed begins to open in the next.
    UpdateBooks(dt);
    UpdateFlight(dt);
    UpdatePageTurn(dt);
    UpdateOpenBook(dt);
    for (BookIconButton& button : iconButtons)
        button.Update(dt);
    // An icon's card waits until the book controller is gone. If the screen has left the shelf by
    // then the request is dropped, not kept.
    if (pendingIconCard >= 0 && !bookControllerAlive) {
        if (viewState == kShelf)
            OpenCard(pendingIconCard);
        pendingIconCard = -1;
    }

    // Once run out, the timer dips below zero again frame after frame, so whiteScreenDone is what
    // keeps the upload to a single run.
    whiteScreenTime -= dt;
    if (whiteScreenTime < 0) {
        whiteScreenTime = 0;
        if (!whiteScreenDone) {
            whiteScreenDone = true;
            UploadBooksAndBonus(gameInfo);
        }
    }

    UpdateLockPieces(dt);
    UpdateSteps(dt);

    if (ringQuarterAppearing)
        ringQuarterTime += dt * ringQuarterSpeed;
    if (layerAppearActive) {
        layerAppearProgress += dt * layerAppearSpeed;
        if (layerAppearProgress >= 1)
            layerAppearActive = false;
    }
    if (ringFlash) {
        ringFlashTime += dt;
        if (ringFlashTime >= 1)
            ringFlash = false;
    }
    if (ringMoving) {
        ringMoveTime += 1.75f * dt;
        if (ringMoveTime >= 1) {
            ringMoving = false;
            ringQuarterAppearing = false;
            AcceptMessage(Message("UpdateView"));
            // A new book stays locked until its hidden-object level is done.
            const int level = gameInfo.getLevel();
            // Done after UpdateView so that the lock set here stands. Twenty levels make a book:
            // level 40 locks book 2, and with four books level 80 gives index 4 and is skipped.
            if (level % 20 == 0 && level / 20 < int(books.size()))
                books[size_t(level / 20)]->unlocked = false;
        }
    }

    if (TopIsBooksOrHint() && viewState == kShelf && currentCursorSet) {
        bool active = hoveredBook >= 0 && hoveredBook < int(books.size()) && books[size_t(hoveredBook)]->unlocked;
        const Point p = input.getMousePos();
        for (const BookIconButton& button : iconButtons)
            active = active || (button.enabled && button.Contains(p));
        if (active)
            currentCursorSet->SetActive();
    }
}

void Books::UpdateBooks(float dt)
{
    // With another layer on top everything below waits, the opening and closing covers included.
    if (!TopIsBooksOrHint())
        return;
    // Hover comes first, so the loop works with this frame's hoveredBook.
    if (viewState == kShelf)
        UpdateHover(input.getMousePos());

    for (size_t i = 0; i < books.size(); ++i) {
        BookRecord& book = *books[i];
        const bool hovered = int(i) == hoveredBook;
        book.glowTimer += dt;
        if (book.lockBreaking) {
            book.lockBreakTime += dt;
            if (book.lockBreakTime >= 1) {
                book.lockBreaking = false;
                book.lockBreakTime = 0;
            }
        }
        // A pulse of 1 dies away in about 1.67 s, a shake of 1 in 1.25 s.
        book.clickPulse = std::max(book.clickPulse - 0.6f * dt, 0.0f);
        book.shake = std::max(book.shake - 0.8f * dt, 0.0f);
        // Leaving a locked book drops its hover at once, while hoverLift below eases back over a
        // quarter of a second.
        if (!hovered)
            book.lockedHover = 0;
        else if (!book.unlocked)
            book.lockedHover = std::min(book.lockedHover + dt, 1.0f);
        // A click on the locked book holds its hover wobble while it shakes.
        if (book.clickPulse > 0)
            book.lockedHover = 0;
        if (hovered && book.unlocked && !book.lockBreaking)
            book.hoverLift = std::min(book.hoverLift + 4.0f * dt, 1.0f);
        else
            book.hoverLift = std::max(book.hoverLift - 4.0f * dt, 0.0f);
    }

    if (openBook < 0 || openBook >= int(books.size()))
        return;
    BookRecord& book = *books[size_t(openBook)];
    if (viewState == kOpening) {
        book.coverOpen += 2.0f * dt;
        if (book.coverOpen >= 1) {
            book.coverOpen = 1;
            viewState = kOpen;
            ContinueActive(true);
            openPhase = kRevealing;
            openProgress = 0;
            // At level 0 the button just switched on is switched off again if the fairy's message
            // 7 has not been shown yet.
            if (gameInfo.getLevel() == 0 && !gameInfo.IsHintShown("BooksFaerieSit7")) {
                ContinueActive(false);
                ShowBookMessage(7);
            }
        }
    } else if (viewState == kClosing) {
        book.coverOpen -= 2.0f * dt;
        if (book.coverOpen <= 0) {
            book.coverOpen = 0;
            viewState = kFlyingBack;
        }
    }
}

// flightTime is 0 on the shelf and 1 at the open place, and the way back runs the same value down.
void Books::UpdateFlight(float dt)
{
    if (openBook < 0 || openBook >= int(books.size()))
        return;
    if (viewState == kFlyingIn) {
        flightTime += dt;
        if (flightTime > 1) {
            flightTime = 1;
            viewState = kOpening;
            // The page is composed on landing, before the covers part. A card other than the one
            // in progress gets extraLayer: with 3 layers it shows stage 3 instead of 2.
            ReplaceRightPage(targetCard, targetLayers, true, targetCard != CardOfLevel(progressLevel));
        }
    } else if (viewState == kFlyingBack) {
        flightTime -= dt;
        if (flightTime < 0) {
            flightTime = 0;
            SetStatic("1_LevelStart", false);
            SetStatic("1_BackToMenu", false);
            viewState = kShelf;
            // Kept because openBook is cleared before the book is used again below.
            const int back = openBook;
            // Its constructor raises bookControllerAlive, which holds back a pending icon's card
            // until the controller is gone.
            AddController(new BookOpenController(this, false, back));
            ContinueActive(false);
            openBook = -1;
            // Comes after viewState and openBook are reset, so that it runs with the shelf state
            // in place.
            MouseMove(input.getMousePos());
            // A book not under the pointer lands with a small lift, which UpdateBooks takes down
            // in 0.3 / 4 = 0.075 s.
            if (back != hoveredBook) {
                soundSystem.PlaySample("DropBook");
                books[size_t(back)]->hoverLift = 0.3f;
            }
            AcceptMessage(Message("UpdateHints"));
            if (gameInfo.getLevel() >= 10 && gameInfo.isHintsEnabled() && !gameInfo.IsHintShown("BooksFaerieSit6"))
                ShowBookMessage(6);
            AcceptMessage(Message("CheckFinalScene"));
        }
    }
}

void Books::MouseUp(const Point& p)
{
    if (viewState != kShelf)
        return;
    // Goes to every icon, not just the one under the pointer: one pressed earlier must still clear
    // its pressed flag when the release falls elsewhere.
    for (BookIconButton& button : iconButtons)
        button.MouseUp(p);
}
