#pragma once
// The books screen: the level map and the story. Four 3D books (earth,
// fire, air, water) stand on a shelf under sixteen card icons; an unlocked
// book flies off the shelf, opens on the page of a card whose picture grows
// layer by layer with the levels won, and flies back when closed. Between
// two levels the screen plays a queue of steps that shows the card's new
// layer and text and hands over to the next level or to the card's bonus
// level; a book stays locked until the hidden-object level of its element
// is done, when the fairy carries a key to its lock and the lock bursts.
//
// The screen is the widget "Books" of the layer "BooksLayer"; the layer's
// scripts drive it by message (BooksMessages.cpp). Its pieces live in files
// of their own: the data files (BooksData.cpp), the level-complete steps
// and the fairy's story (BooksSteps.cpp), the picture and the 3D book
// (BooksDrawing.cpp), the shelf's drawing (ShelfDrawing.cpp), the flights
// and the locks (BookAnimations.cpp), the mouse (ShelfInput.cpp), the
// pages and their texts (BookPages.cpp) and the tips (BookTips.cpp).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "books/BookIconButton.h"
#include "books/BookRecords.h"
#include "books/PageLetter.h"
#include "engine/EffectList.h"
#include "engine/Widget.h"
#include "fairy/FaerieSkeleton.h"
#include "foundation/AseMesh.h"
#include "foundation/Mesh.h"
#include "foundation/SplinePath.h"
#include "widgets/DialogWindow.h"

class FormattedText;
class Texture;
class TiXmlElement;

class Books : public Widget {
public:
    static constexpr int kBookCount = 4;
    static constexpr int kCardCount = 16;
    static constexpr int kTextStages = 5;
    static constexpr int kLightCount = 32;
    static constexpr int kLastLevel = 80;  // every level done

    enum ViewState { kShelf = 0, kOpen = 1, kFlyingIn = 2, kFlyingBack = 3, kOpening = 4, kClosing = 5 };
    enum OpenPhase { kRevealing = 0, kLeaving = 1, kIdle = 2, kInitial = 3 };

    Books(const std::string& name, const TiXmlElement* element = nullptr);
    ~Books() override;

    bool MouseDown(const Point& p) override;
    void MouseDoubleClick(const Point&) override {}
    void MouseUp(const Point& p) override;
    void MouseMove(const Point& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // --- Levels, cards and books -----------------------------------------
    // (L - (L + 1) div 5) div 4; a negative level stands for progressLevel.
    int CardOfLevel(int level) const;

    // --- Per frame --------------------------------------------------------
    void UpdateBooks(float dt);
    void UpdateFlight(float dt);

    // --- Messages (BooksMessages.cpp) --------------------------------------
    void SetMenuButton();
    void ResetMenuButton();
    void InitViewFromMainMenu();
    void UpdateView();
    void OpenCard(int card);
    // The presentation borrows the shelf: bursts its locks, glows and holds
    // a book hovered, opens the air book, scales the 3D book. The player's
    // shelf comes back as it was before the presentation on its next entry.
    void EndPresentation();
    // "DestroyLockAfterISpy": the lock stays on while the key is on its way;
    // the flight itself waits for the shelf to be the top layer (the
    // message comes while the hidden-object level's layers still are).
    void KeyToTheLock();
    void StartKeyFlight();
    bool KeyOnItsWay(int book) const;
    void UpdateKeyFlight();
    void DestroyLockAfterFaerie();

    // --- Level-complete steps and the fairy's story (BooksSteps.cpp) -------
    void RunCompleteLevelProcess(bool resume, bool bonusUnderWay);
    void StartNextStep();
    void UpdateSteps(float dt);
    // True when the message completed a waiting step and is swallowed.
    bool WaitStepMessage(const Message& m);
    bool ShowBookMessage(int n);
    void StartBookIntro();
    void UpdateHints();
    void StartFinalScene();

    // --- Drawing (BooksDrawing.cpp) ----------------------------------------
    void DrawShelfBack();
    void DrawPresentation();
    void DrawCardsPresentation();
    void DrawOpenBook();
    void DrawBook3D(const BookRecord& b, float x, float y, float z, float rx, float ry, float rz);
    void UpdateTextReveal(float dt);

    // --- Data files (BooksData.cpp) -----------------------------------------
    void LoadIconButtons();
    void LoadBooksData();

    // --- The shelf's drawing (ShelfDrawing.cpp) -----------------------------
    void DrawIconButtons();
    void DrawIconShadows();
    void DrawShelfLights();
    void DrawClosedBooks();
    void DrawLayerRing();
    void DrawLockPieces();
    void DrawDarkMask();

    // --- Animations (BookAnimations.cpp) --------------------------------------
    void FlyAndOpenBook(int k);
    void UpdateOpenBook(float dt);
    void SpawnLockPiece(int cell, float x, float y, float ax, float ay, EffectRecord* effect);
    // withGlow: the book glows and becomes the hovered one (the presentation).
    void DestroyLock(int k, bool withGlow);
    // The lock of a locked book bursts: no glow, the hover left alone.
    void BreakLock(int k);
    void UpdateLockPieces(float dt);
    void UpdateLights(float dt);
    void FinishGlowEffects();

    // --- Input (ShelfInput.cpp) --------------------------------------------
    void UpdateHover(const Point& p);

    // --- Pages (BookPages.cpp) ---------------------------------------------
    // A new right-page texture, the caller's; null for a card outside 0..15.
    Texture* MakePageTexture(int card, int layers, bool withTexts, bool extraLayer);
    void BuildPageTexts();
    static void LayoutLetters(const FormattedText& text, std::vector<Point>& points);
    static void WriteLetters(FormattedText& text, const std::string& s);
    void ResetRevealLetters();
    void DrawRevealLetters();
    int BookmarksShown() const;
    void ForShownBookmarks(float tilt, const std::function<void(int)>& draw) const;
    void DrawBookmarkPapers(float tilt);
    void DrawBookmarkShadows(float tilt);
    void DrawBookmarkSuits(float tilt);
    void DrawBookmarkHighlights(float tilt);
    void UpdatePageTurn(float dt);
    // Releases the right page and composes it anew.
    void ReplaceRightPage(int card, int layers, bool withTexts, bool extraLayer);

    // --- Tips (BookTips.cpp) -------------------------------------------------
    void ShowTip(int kind, int arg);
    void UpdateTips(float dt);
    bool ShouldShowFaerieSit(int n);

    // --- Fields -------------------------------------------------------------
    int targetCard = 0;
    int targetLayers = 0;
    int shownCard = 0;
    int shownLayers = 0;
    Texture* darkMask = nullptr;
    Texture* bookBackground = nullptr;
    Texture* booksFront = nullptr;
    Texture* shadow = nullptr;
    Texture* texturePages = nullptr;
    Texture* leftPageTexture = nullptr;
    Texture* rightPageTexture = nullptr;  // owned
    Texture* backPageTexture = nullptr;   // owned
    Texture* rightBottomPocket = nullptr;
    Texture* bookmarkPaper = nullptr;
    Texture* bookmarkShadow = nullptr;
    Texture* bookmarkSuits[4] = {};
    Texture* strapUp = nullptr;
    Texture* strapDown = nullptr;
    Texture* skobaUp = nullptr;
    Texture* skobaDown = nullptr;
    Texture* bookStrap = nullptr;
    Texture* bookLock = nullptr;
    Texture* bookLockShadow = nullptr;
    Texture* bookLockStuff = nullptr;
    Texture* lockPiecesTexture = nullptr;
    Texture* bookLight = nullptr;
    Texture* centerRing = nullptr;
    Mesh backMesh, frontMesh, backPagesMesh, backPaperMesh;
    EffectList lockFlames;
    // The running "BookGlow" of each book; empty when none.
    ScriptRef<EffectRecord> bookGlowEffects[kBookCount];
    EffectList cardArriveEffects;
    float whiteScreenTime = 0;
    bool whiteScreenDone = false;
    std::vector<std::unique_ptr<BookRecord>> books;
    Point lockAnchors[kBookCount];
    int ringLevel = 0;
    SplinePath<float> flightSplines[6];
    int openBook = -1;
    float flightTime = 0;
    FramedTextBox textBox;
    float tipTimer = 0;
    bool tipShown = false;
    int tipKind = 0;
    int tipArg = -1;
    int viewState = kShelf;
    int hoveredBook = -1;
    bool pageFoldActive = false;
    float pageFoldProgress = 0;
    Widget* bonusLevelWidget = nullptr;
    Widget* continueButton = nullptr;
    Widget* backButton = nullptr;
    AseMesh pageMesh;
    bool pageTurning = false;
    float pageTurnProgress = 0;
    float openProgress = 0;
    int openPhase = kInitial;
    int shownPage = 0;
    int targetPage = 0;
    float pageHighlights[4] = {};
    int hoveredBookmark = -1;
    std::vector<BookIconButton> iconButtons;
    std::vector<BookStep> steps;
    int currentStep = 0;
    bool stepsRunning = false;
    std::vector<LockPiece> lockPieces;
    int progressLevel = 0;
    Texture* layerProgressTextures[3] = {};
    bool ringFlash = false;
    float ringFlashTime = 0;
    bool ringMoving = false;
    float ringMoveTime = 0;
    float ringQuarterTime = 0;
    float ringQuarterSpeed = 0;
    bool ringQuarterAppearing = false;
    SplinePath<float> pageCurve;
    bool layerAppearActive = false;
    float layerAppearProgress = 0;
    float layerAppearSpeed = 0;
    float screenTime = 0;
    bool keyFlightActive = false;
    // The fairy's wand as it was before she took the key: every texture
    // variant of its bone.
    static constexpr int kWandSlots = FaerieBone::kVariants;
    Texture* savedWandTextures[kWandSlots] = {};
    bool savedWandFlags[kWandSlots] = {};
    bool wandSaved = false;
    // The book the key flies to.
    int keyFlightBook = 0;
    // The key is due: the flight starts once the shelf is on top.
    bool keyFlightPending = false;
    SplinePath<float> keyPathX, keyPathY;
    Texture* lightTexture = nullptr;  // owned
    std::vector<ShelfLight> lights;
    bool menuBlocked = false;
    // The fairy's last words asked for the final screen; the request waits
    // for the shelf to be the top layer again.
    bool finalScreenPending = false;
    float revealTime = 0;
    int revealedBooks = 0;
    std::vector<PageLetter> pageTexts[kCardCount][kTextStages];
    std::vector<PageLetter> textRevealLetters;
    bool textRevealArmed = false;
    bool textRevealRunning = false;
    bool continueAfterReveal = true;
    bool messageAfterReveal = true;
    bool bookControllerAlive = false;
    // An icon pressed while a book was still taken off or put on the shelf:
    // its card opens once that is done, when the view is still the shelf.
    int pendingIconCard = -1;
    // The presentation has used the shelf since the player's last entry.
    bool presentationShown = false;
    float idleTime = 0;
    bool idleTimerOn = false;
    // Hover tracking; a bursting lock switches it off.
    bool hoverTracking = true;
    float book3DScale = 1.0f;

private:
    // A texture of the resource tables ("#id") or a file (then ours).
    Texture* LookUp(const std::string& name, bool smooth);
    void ContinueActive(bool on);
    void SetStatic(const std::string& widget, bool on);
    // The widget of "BooksLayer" of that name, or null.
    Widget* BooksLayerWidget(const std::string& widget) const;
    void SendToBonusLevel(const Message& m);
    void ClearSteps();
    void AddStep(int kind, float speed = 1.0f);
    void AddWaitStep(const std::string& message, bool passOn);
    void StartStep(BookStep& step);
    void HideFaerie();
    void ShowFaerieWithWings();

    std::vector<std::unique_ptr<Texture>> ownedTextures_;
};
