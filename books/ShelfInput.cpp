// The mouse on the books screen: a press on a book (open it, or shake it
// when it is locked) or on a bookmark of the open book (turn to its page),
// the hover over the books (focus sounds, the locked book's rattle, the
// glow) and over the bookmarks, and the card icons.
#include "books/BookOpenController.h"
#include "books/Books.h"
#include "engine/Controller.h"
#include "engine/CursorSet.h"
#include "engine/Input.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"

namespace {

// Where the hover glow sits on each book.
const Point kGlowOnHover[Books::kBookCount] = {Point(0, 0), Point(16, -2), Point(24, -8), Point(4, -10)};

// Hovering works under the hint layer as well as on the bare screen. With another layer in front
// MouseMove does nothing and UpdateHover plays no focus sounds.
bool TopIsBooksOrHint()
{
    const std::string top = screen.getMainLayerName();
    return top == "BooksLayer" || top == "Hint";
}

}  // namespace

// Books are hit through hoveredBook from UpdateHover and bookmarks through hoveredBookmark from
// MouseMove; p itself reaches just the card icons. While a book controller is alive, no second
// book can be opened.
bool Books::MouseDown(const Point& p)
{
    if (menuBlocked)
        return false;
    if (viewState == kShelf)
        for (BookIconButton& button : iconButtons)
            button.MouseDown(p);
    // The icons above have already had the press; a right click goes no further.
    if (input.rightButton)
        return true;

    if (hoveredBook >= 0 && hoveredBook < int(books.size()) && viewState == kShelf && !bookControllerAlive) {
        const int k = hoveredBook;
        BookRecord& book = *books[size_t(k)];
        if (book.unlocked) {
            // The default suits a finished book: first page, all four layers. The book that holds
            // the current card opens there instead: card 6 gives book 1 and page 2.
            targetPage = 0;
            targetCard = 4 * k;
            targetLayers = 4;
            if (k == CardOfLevel(progressLevel) / 4) {
                targetPage = CardOfLevel(progressLevel) % 4;
                targetCard = 4 * k + targetPage;
                targetLayers = progressLevel % 5;
            }
            // With no page counted as shown, no bookmark can match it in the test below.
            shownPage = -1;
            shownCard = targetCard;
            shownLayers = targetLayers;
            SetStatic("1_LevelStart", true);
            SetStatic("1_BackToMenu", true);
            if (gameInfo.getLevel() == 0 && !gameInfo.IsHintShown("BooksFaerieSit7"))
                HideFaerie();
            soundSystem.PlaySample("MouseOnBook");
            AddController(new BookOpenController(this, true, k));
        } else {
            soundSystem.PlaySample("ClickLockedBook");
            // Starts the lock's swing and the book's wobble in DrawClosedBooks.
            book.clickPulse = 1;
            book.shake = 1;
        }
        return true;
    }

    const int b = hoveredBookmark;
    if (b < 0 || pageTurning || b == shownPage || textRevealArmed || openBook < 0 ||
        (progressLevel % 5 == 4 && stepsRunning))
        return true;
    // The page shown now is the one that turns away.
    delete backPageTexture;
    // The pointer changes hands and the old holder is cleared, so no page is deleted twice.
    backPageTexture = rightPageTexture;
    rightPageTexture = nullptr;
    soundSystem.PlaySample("ListingPage");
    targetPage = b;
    targetCard = b + 4 * openBook;
    pageTurnProgress = 0;
    pageTurning = true;
    shownPage = -1;
    // MouseMove offers no bookmark beyond the current card, so a different card is an earlier one
    // with all four layers.
    const bool finished = targetCard != CardOfLevel(progressLevel);
    targetLayers = finished ? 4 : gameInfo.getLevel() % 5;
    rightPageTexture = MakePageTexture(targetCard, targetLayers, true, finished);
    return true;
}

void Books::MouseMove(const Point& p)
{
    if (!TopIsBooksOrHint())
        return;
    if (viewState == kShelf)
        for (BookIconButton& button : iconButtons)
            button.MouseMove(p);
    hoveredBookmark = -1;
    if (viewState != kOpen || openPhase != kIdle)
        return;
    const int current = CardOfLevel(progressLevel);
    // A book before the current one shows all four bookmarks; with current card 6, book 1 shows 3.
    const int shown = openBook < current / 4 ? 4 : current % 4 + 1;
    for (int i = 0; i < shown; ++i) {
        // The strips are 70 high and 90 apart going down, so at most one can match: strip 2 lies
        // between 250 and 320.
        if (p.x >= 0 && p.x < 53 && p.y > 430 - 90 * i && p.y < 500 - 90 * i) {
            if (currentCursorSet)
                currentCursorSet->SetActive();
            hoveredBookmark = i;
            break;
        }
    }
}

void Books::UpdateHover(const Point& p)
{
    if (!hoverTracking)
        return;
    // rfind at position 0 is a prefix test. Under these hints the hovered book stays as it was.
    if (gameInfo.HintWindowShown && gameInfo.ShownHintId.rfind("BooksISpyHint", 0) == 0)
        return;
    const int before = hoveredBook;
    hoveredBook = -1;
    for (size_t i = 0; i < books.size(); ++i) {
        const BookRecord& book = *books[i];
        if (!book.texture)
            continue;
        // There is no break, so the last book wins where two overlap.
        if (p.x >= book.x && p.x < book.x + book.texture->pictureWidth && p.y >= book.y &&
            p.y < book.y + book.texture->pictureHeight)
            hoveredBook = int(i);
    }

    if (hoveredBook != before && TopIsBooksOrHint()) {
        if (before >= 0 && before < int(books.size())) {
            if (books[size_t(before)]->unlocked)
                soundSystem.PlaySample("BookOnLoseFocus");
            else
                soundSystem.FadeOutTrack("LockedBookSnake", 0.3f);
        }
        if (hoveredBook >= 0) {
            if (books[size_t(hoveredBook)]->unlocked)
                soundSystem.PlaySample("BookOnFocus");
            else
                soundSystem.FadeInTrack("LockedBookSnake", 0.8f, true);
        }
    }

    // Leaving the books altogether ends the live glows and drops the references, so a later hover
    // can attach a fresh one.
    if (hoveredBook < 0) {
        for (size_t i = 0; i < books.size(); ++i) {
            if (EffectRecord* glow = bookGlowEffects[i].Pointer()) {
                glow->effect->Finish();
                books[i]->glowTimer = 0;
            }
            bookGlowEffects[i] = ScriptRef<EffectRecord>();
        }
        return;
    }
    const int k = hoveredBook;
    // Waits until glowTimer has passed 1 and starts no second glow while one is alive. Effect
    // names count from 1, so book 0 gets BookGlow1.
    if (!bookGlowEffects[k].IsAlive() && books[size_t(k)]->glowTimer > 1) {
        if (EffectRecord* glow = books[size_t(k)]->effects.Attach("BookGlow" + IntToString(k + 1))) {
            bookGlowEffects[k] = ScriptRef<EffectRecord>(glow);
            glow->effect->SetPosition(float(kGlowOnHover[k].x), float(kGlowOnHover[k].y));
            glow->effect->Start();
        }
    }
}
