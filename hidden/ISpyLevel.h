#pragma once
// The hidden-object level screen: one of four painted scenes (0 earth,
// 1 fire, 2 air, 3 water) under a frame with two corner panels, four item
// slots along the bottom edge, a menu and a hint button, and the fairy.
// The player clicks the pieces of four items; each found piece flies into
// its slot; a complete item is picked up from its slot, carried and dropped
// on its region, whose actions change the scene. When every item is used
// and no region's actions run, the level counts as done and the key
// sequence ("StartISpyLevelComplete") follows. The first scene teaches the
// game step by step; the others greet the player once.
//
// It lives as the widget "ISpyLevel" of the layer "ISpyLevel", where the
// scene's records find it; the layer scripts drive it by messages ("Init",
// "StartLevel", "LoadState", "Pause" ...).
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "foundation/SplinePath.h"
#include "hidden/ISpyScene.h"
#include "widgets/DialogWindow.h"

class FrameAnimation;
class TiXmlElement;

// A spark of a completed item: it wanders from its texel and back, growing
// and shrinking, in a light random colour.
struct ISpySpark {
    float t = 0.0f;
    SplinePath<float> xPath, yPath, scalePath, redPath, greenPath, bluePath;
};

struct ISpySlot {
    Point slotCentre;
    Rect slotRect;
    Point lightPos;
    Point solvedPos;
    Texture* itemTexture = nullptr;
    // (pieces left before a find, seconds to show the cross-fade)
    std::deque<std::pair<int, float>> countQueue;
    float appear = 0.0f;
    float phase = 0.0f;
    float highlight = 0.0f;
    float solved = 0.0f;
};

class ISpyLevel : public ISpyScene {
public:
    static constexpr int kSlots = 4;

    ISpyLevel(const std::string& name, const TiXmlElement* element = nullptr);
    ~ISpyLevel() override;

    // Clears the current level and loads level n (0..3); false when n is
    // another number or the level's files cannot be read (no level then).
    bool LoadLevel(int n);
    void ClearLevel();

    bool MouseDown(const Point& p) override;
    void MouseMove(const Point& p) override;
    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    void BurstItemSparks(const ISpySplitItem& item, int x, int y);
    void ShowFaerieHint();

    // The tutorial of the earth level and the greetings of the others.
    void StartHelp();
    void HelpStep(int step);
    void ContinueHelp();
    void RestoreHelpStep();

    // Split item i of the level, the item of slot i; null when the level
    // has fewer.
    ISpySplitItem* SlotItem(int i) const;

    // Seconds played and hints asked in the current level, for the key
    // sequence's log line.
    static float elapsedTime;
    static int hintCount;

    int levelIndex = -1;
    bool isLoaded = false;
    bool isCompleted = false;
    bool isPaused = false;
    int helpStep = 0;
    bool continueHelp = false;
    bool presentationMode = false;
    Point presentationPointer;

    Texture* frameTexture = nullptr;
    Texture* redLight = nullptr;
    Texture* greenLight = nullptr;
    Texture* check = nullptr;
    Texture* slotMask = nullptr;
    Texture* appearLight = nullptr;
    Texture* solvedTexture = nullptr;
    Texture* bottomLeft = nullptr;
    Texture* bottomRight = nullptr;
    FrameAnimation* gearAnimation = nullptr;

    ISpySlot slots[kSlots];
    float rampSpeed = 0.75f;

    ISpySplitItem* carriedItem = nullptr;
    ISpySplitItem* hoveredSlotItem = nullptr;
    ISpySplitItem* hoverTextItem = nullptr;
    ISpyRegion* hoverTextRegion = nullptr;
    FramedTextBox hoverText;
    Point hoverPointer;
    float hoverTime = 0.0f;
    bool rebuildItemText = true;

    Widget* menuButton = nullptr;
    Widget* hintButton = nullptr;
    float hintCooldown = 0.0f;

    std::vector<ISpyObject*> foundObjects;
    std::vector<ISpySpark> sparks;

private:
    // The input's pointer on the screen.
    Point Pointer() const;
    // Message handling, by the groups of its table.
    void StartLevel(int n);
    void OnItemFound(const std::string& name);
    void OnSplitItemFound(const std::string& name);
    void InitPresentation();
    // The earliest slot's first piece still to be found and to be seen.
    ISpyObject* FirstOpenPiece() const;
    void DeveloperSearch();
    void HideHintWindow();
    void UpdateHoverText(float dt);
    void TestCompletion();
    // Slots and sparks.
    void UpdateSlots(float dt);
    void AgeCounts(float dt);
    void UpdateSparks(float dt);
    void DrawLightsAndCounts();
    void DrawSlots();
    void DrawSparks();
    // The tutorial's lock of the scene, and its opening at the end.
    void LockScene();
    void UnlockScene();
    void OpenHintButton();
    // The hint's fairy flight from a random start to the target.
    void SendFaerie(float targetX, float targetY);

    // The current step's hint has no text: its end will not come.
    bool helpHintMissing_ = false;
};
