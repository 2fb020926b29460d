#pragma once
// The spot-the-differences level: a card's picture twice side by side, the
// right copy carrying the differences. A click near a difference in either
// copy finds it: it fades out, sparkles gather over it in both copies and
// two flames fly to a column of slot lights. When the last flame has lit
// its slot a title plays, the card flies back into the book and the game
// returns to the books. The widget also draws the cards of the books'
// pages and runs the presentation's demonstration (AcceptMessage).
//
// Coordinates are those of the 800 x 600 screen, y up; a card picture is
// placed by its bottom-left corner.
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "differences/CompleteLevelTitle.h"
#include "differences/DifferenceCards.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "foundation/SplinePath.h"

class BonusLevelFlame;
class EffectList;
class FaerieJob;
struct EffectRecord;
class Texture;
class TiXmlElement;

// One sparkle over a found difference, in the right picture's coordinates.
struct DiffSparkle {
    float x = 0, y = 0, z = 0;
    float targetX = 0, targetY = 0, targetZ = 0;
    float velocityX = 0, velocityY = 0;
    float phase = 0;
    float age = 0;
    float alpha = 0;
};

// The six paths of a card flight, at t from 0 to 1.
struct CardFlight {
    SplinePath<float> angleX, angleY, angleZ, x, y, z;
};

// Reads one flight of a flights file: from the book to the right place
// ("ToRight") or from there to the left place ("ToLeft"). A flight or path
// the file lacks is logged and stays empty: the card then holds still.
void ReadCardFlight(const std::string& fileName, const char* flight, CardFlight& paths);

class BonusLevel : public Widget {
public:
    static constexpr int kCards = 16;
    enum State { kAppear = 0, kLeave = 1, kPlay = 2 };

    BonusLevel(const std::string& name, const TiXmlElement* element);
    // Ends its flames first: they never outlive the screen.
    ~BonusLevel() override;

    // Never consumes the press.
    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point&) override {}
    void MouseUp(const Point&) override {}
    void MouseMove(const Point&) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // --- Cards -------------------------------------------------------------
    // Null when `card` names no card (Differences.xml short or missing).
    DifferenceCard* CurrentCard();
    void LoadCard(int index);
    // Nothing found, no slot lit; flames and effects stay as they are.
    void ResetCard();
    void SetElement(int e);
    void NextCard();
    void FlameArrived();
    void GoCompleteLevel();
    void RunSplitCard();

    // --- Drawing -----------------------------------------------------------
    void DrawBackground();
    // The current card at pos: the glow when asked, the picture, the first
    // layerCount layers (-1: all; the last of them at lastLayerFactor) and
    // the border of its element.
    void DrawCard(const Point& pos, int layerCount, bool withGlow, float lastLayerFactor);
    void DrawDifferences();
    void DrawSlots();
    void DrawSparkles();
    void DrawFlight();
    void DrawFlyingCard(float t);

    // --- Sparkles and flights (BonusLevelEffects.cpp) -------------------------
    // Sparkles over difference `index`; answers their mean point.
    Point SpawnSparkles(int index);
    void UpdateSparkles(float dt);
    void StartFlyToRight();
    void StartFlyToLeft();
    // A started effect on this widget, for the flames.
    EffectRecord* AttachEffect(const std::string& name);

    // --- Saved state (BonusLevelState.cpp) ----------------------------------
    // The bonus layout of the player's saved-state file.
    std::vector<uint8_t> SaveState();
    // A layout that does not fit the cards or its own length, or that holds
    // another card than the one of the player's level (`otherLevel` is then
    // set), is logged and the player's card starts afresh; false then.
    bool LoadState(const std::vector<uint8_t>& bytes, bool* otherLevel = nullptr);

    // --- The fairy (BonusLevelFairy.cpp) ------------------------------------
    void ShowHint();
    void StartHelp();
    void HelpStep(int step);
    void NextHelpStep();
    void FaerieIntroduction();
    void FaerieLightsTip();
    void FaerieLeave();

    // --- State ---------------------------------------------------------------
    std::vector<DiffSparkle> sparkles;
    std::vector<DifferenceCard> cards;
    Texture* borders[4] = {};  // earth, fire, air, water
    Texture* slotOff = nullptr;
    Texture* slotOn = nullptr;
    std::unique_ptr<Texture> sparkleTexture;
    std::unique_ptr<Texture> ghostCursor;
    Texture* cardGlow = nullptr;
    Texture* backShirts[4] = {};  // earth, fire, air, water
    Texture* cardsFrame = nullptr;
    Texture* circle = nullptr;
    Texture* topLeft = nullptr;
    Texture* topRight = nullptr;
    Texture* bottomLeft = nullptr;
    Texture* bottomRight = nullptr;
    Texture* bottomCenter = nullptr;
    Texture* flightShadow = nullptr;
    std::unique_ptr<EffectList> layerEffects;
    // Other layers' widgets, held weakly: a layer loaded anew leaves no
    // dangling pointer here.
    ScriptRef<Widget> books;
    ScriptRef<Widget> continueButton;
    int element = -1;
    int foundCount = 0;
    int litSlots = 0;
    Point rightPos{469, 116};
    Point leftPos{95, 116};
    int card = 0;
    Point slotPos{388, 100};
    float slotFade = 0;
    int permutation[kCards] = {};
    int nextInPermutation = 0;
    bool cardDrawingEnabled = true;
    int state = kPlay;
    float veil = 0;
    bool veilRising = false;
    float phase = 0;
    float glow = 0;
    CardFlight flightPaths;
    int step = 0;
    bool fairyBusy = false;
    bool demoMode = false;
    int helpStep = 0;
    std::unique_ptr<EffectList> helpEffects;
    float hintTimer = 0;
    ScriptRef<Widget> hintButton;
    CompleteLevelTitle title;
    bool completing = false;
    std::list<BonusLevelFlame*> flames;  // the controller manager owns them
    float sparkleTime = 0;
    bool paused = false;
    // The card was left through the in-game menu: its flames neither move
    // nor arrive until a new card or a saved one drops them.
    bool flamesHeld = false;
    void DropFlames();

private:
    void StartLevel(int index);
    void StartCompleteLevelProcess();
    void InitPresentation();
    void RunLayerAppearEffect(const Message& message);
    void DrawCardMessage(const Message& message);
    void CheatKey(int code);
    void AdvanceTransition(float dt);
    void UpdateHintButton(float dt);
    void SetSavedInfo(int place);
    void FinishHelpTips();
    // Flags the difference found, makes its sparkles and its flames to the slot.
    void FindDifference(size_t index, int slot);
    // The fairy's helpers: where she starts; a flight and a preset with a
    // hint on the last queued job, whose end message (or, when the hint is
    // missing, the job's end) comes back here.
    void PrepareFaerie(float x, float y);
    void FlyWithHint(const FaerieJob& flight, const std::string& preset, const std::string& hint, bool leftToRight,
                     const Message& end);
    void AttachHint(const std::string& id, bool leftToRight, const Message& end);
    // One log line per kind of bad request and value, however often it comes.
    void ReportOnce(const std::string& text);

    EffectList* flameEffects_ = nullptr;  // the widget's own list
    // The saved-game place that "StartLevel" replaced, for a presentation.
    int placeBeforeStart_ = -1;
    std::set<std::string> reported_;
};
