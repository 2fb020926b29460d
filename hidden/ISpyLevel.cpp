/*
 * Runs a level from loading to completion. LoadLevel clears the old scene, fills the slots from a
 * constant table, applies the player's earlier finds and starts the help. Mouse handling and
 * Update then share carriedItem and the hover pointers, which point into the scene and are
 * therefore reset by ClearLevel. A helpStep other than 0 narrows what a click may pick up or drop.
 * Update ends by testing for completion, which is announced by a message once per load, and Draw
 * paints from the scene up to the fairy.
 */
#include "hidden/ISpyLevel.h"

#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/Animation.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"
#include "widgets/HintWidget.h"

float ISpyLevel::elapsedTime = 0.0f;
int ISpyLevel::hintCount = 0;

namespace {

// One level's resources. Entry i of centres and items belongs to slot i, and so to split item i;
// element is the middle part of the corner panels' texture names.
struct LevelRow {
    const char* element;
    const char* group;
    const char* levelFile;
    const char* actionsFile;
    Point centres[ISpyLevel::kSlots];
    const char* items[ISpyLevel::kSlots];
};

const LevelRow kLevels[4] = {
    {"Earth", "ISpyEarthLevel", "ISpyEarthLevel.xml", "ISpyEarthLevel_actions.xml",
     {{199, 63}, {332, 62}, {471, 66}, {603, 62}},
     {"#ISpyLamp", "#ISpyKey", "#ISpyAxe", "#ISpyWateringCan"}},
    {"Fire", "ISpyFireLevel", "ISpyFireLevel.xml", "ISpyFireLevel_actions.xml",
     {{201, 60}, {334, 64}, {471, 64}, {603, 68}},
     {"#ISpySteelAndFlinth", "#ISpyYataghan", "#ISpyEgg", "#ISpyCrystal"}},
    {"Air", "ISpyAirLevel", "ISpyAirLevel.xml", "ISpyAirLevel_actions.xml",
     {{198, 70}, {334, 62}, {468, 60}, {605, 58}},
     {"#ISpyNest", "#ISpyPinion", "#ISpySpade", "#ISpyGlassStar"}},
    {"Water", "ISpyWaterLevel", "ISpyWaterLevel.xml", "ISpyWaterLevel_actions.xml",
     {{198, 61}, {332, 62}, {468, 60}, {603, 60}},
     {"#ISpyPearl", "#ISpyTrident", "#ISpyRosette", "#ISpyShears"}},
};

// Where the slots stand before a level gives its own centres; the
// rectangles and lights keep these for every level.
const Point kSlotCentres[ISpyLevel::kSlots] = {{198, 68}, {332, 68}, {466, 68}, {603, 68}};
const Point kLightPositions[ISpyLevel::kSlots] = {{235, 11}, {371, 11}, {508, 11}, {645, 11}};
const Point kSolvedPositions[ISpyLevel::kSlots] = {{198, 65}, {333, 65}, {469, 65}, {606, 65}};

// The edges count as inside: slot 0's rectangle runs from 148 to 248 in x, and both ends hit it.
bool Contains(const Rect& r, const Point& p)
{
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}

// A corner panel at (x, y) is opaque at the point.
bool PanelOpaque(const Texture* panel, int x, int y, const Point& p)
{
    return panel && x < p.x && p.x < x + panel->pictureWidth && y < p.y && p.y < y + panel->pictureHeight &&
           panel->IsOpaqueAt(p.x - x, p.y - y);
}

// Accepts null, which the corner panels are while no level is loaded.
void DrawTexture(Texture* texture, const Point& at)
{
    if (!texture)
        return;
    texture->Bind();
    texture->Draw(at);
}

}  // namespace

ISpyLevel::ISpyLevel(const std::string& name_, const TiXmlElement*) : ISpyScene(name_)
{
    frameTexture = resourceManager.GetTexture("#ISpyRamka", true);
    redLight = resourceManager.GetTexture("#ISpyRedLight", true);
    greenLight = resourceManager.GetTexture("#ISpyGreenLight", true);
    check = resourceManager.GetTexture("#ISpyCheck", true);
    appearLight = resourceManager.GetTexture("#ISpyAppearLight", true);
    solvedTexture = resourceManager.GetTexture("#ISpySolved", true);
    slotMask = resourceManager.GetTexture("#ISpySlotMask", true);
    gearAnimation = resourceManager.GetAnimation("ISpyGearAnimation");
    for (int i = 0; i < kSlots; ++i) {
        ISpySlot& slot = slots[i];
        slot.slotCentre = kSlotCentres[i];
        slot.slotRect = Rect(kSlotCentres[i].x - 50, kSlotCentres[i].y - 50, 100, 100);
        slot.lightPos = kLightPositions[i];
        slot.solvedPos = kSolvedPositions[i];
    }
    hoverText.setSpeed(3.0f);
}

ISpyLevel::~ISpyLevel()
{
    // The flights point into the scene that goes with this screen.
    kernel.KillController("ISpyFoundController");
    kernel.KillController("ISpyLightsController");
}

ISpySplitItem* ISpyLevel::SlotItem(int i) const
{
    return splitItems && i >= 0 && i < kSlots ? splitItems->At(size_t(i)) : nullptr;
}

Point ISpyLevel::Pointer() const
{
    return input.getMousePos();
}

bool ISpyLevel::LoadLevel(int n)
{
    // Refused before anything is touched, so a wrong number leaves the current level, its time and
    // its hint count as they were.
    if (n < 0 || n > 3) {
        LogError("Уровень I Spy " + IntToString(n) + " не существует");
        return false;
    }
    elapsedTime = 0.0f;
    hintCount = 0;
    // Has to come before levelIndex changes, since it releases the resource group of the level
    // that index names. The new index is then set before the files are read, so that a failed load
    // releases the group uploaded just below.
    ClearLevel();
    levelIndex = n;
    const LevelRow& row = kLevels[n];
    resourceManager.UploadGroup(row.group);
    // The presentation shows the scene as it is, not as this player left it.
    static const std::set<std::string> kNothing;
    const PlayerInfo* player = gameInfo.ActivePlayer();
    const bool own = player && !presentationMode;
    if (!LoadLevelFiles(row.levelFile, row.actionsFile, own ? player->FoundItems : kNothing,
                        own ? player->FoundRegions : kNothing)) {
        ClearLevel();
        return false;
    }
    for (int i = 0; i < kSlots; ++i) {
        slots[i].slotCentre = row.centres[i];
        slots[i].itemTexture = resourceManager.GetTexture(row.items[i], true);
    }
    bottomLeft = resourceManager.GetTexture(std::string("#ISpy") + row.element + "BottomLeft", true);
    bottomRight = resourceManager.GetTexture(std::string("#ISpy") + row.element + "BottomRight", true);
    // Items completed on an earlier visit start fully faded in instead of appearing anew.
    for (int i = 0; i < kSlots; ++i)
        if (ISpySplitItem* item = SlotItem(i))
            if (item->complete)
                slots[i].appear = 1.0f;
    isLoaded = true;
    isCompleted = false;
    StartHelp();
    return true;
}

// Takes the scene apart in a fixed order: first the flights that write into its objects, then the
// objects themselves, then the pointers to them. It also works when no level is loaded, which
// LoadLevel relies on for the first one.
void ISpyLevel::ClearLevel()
{
    kernel.KillController("ISpyFoundController");
    kernel.KillController("ISpyLightsController");
    // Pieces whose flight was just cut short are settled as found, hidden and disabled while the
    // collections still exist.
    for (ISpyObject* object : foundObjects) {
        object->SetVisible(false);
        object->found = true;
        object->isEnabled = false;
    }
    foundObjects.clear();
    for (ISpySlot& slot : slots)
        slot.countQueue.clear();
    isLoaded = false;
    isCompleted = false;
    DestroyCollections();
    bottomLeft = bottomRight = nullptr;
    carriedItem = nullptr;
    hoveredSlotItem = nullptr;
    // The described item and region went with the scene.
    hoverTextItem = nullptr;
    hoverTextRegion = nullptr;
    for (ISpySlot& slot : slots) {
        slot.itemTexture = nullptr;
        slot.highlight = 0.0f;
        slot.solved = 0.0f;
        slot.appear = 0.0f;
        // A 15-bit draw scaled to between 0 and about 3.14, so the slots do not start in the same
        // phase.
        const int r = platform::Random15();
        slot.phase = float(r) * 3.1405926f * 3.051851e-05f;
    }
    // The index is set to -1 right after this, so a second call in a row does not release the
    // group twice.
    if (levelIndex >= 0 && levelIndex <= 3)
        resourceManager.ReleaseGroup(kLevels[levelIndex].group);
    levelIndex = -1;
}

// ---- input -----------------------------------------------------------------------

bool ISpyLevel::MouseDown(const Point& p)
{
    if (!isLoaded)
        return false;
    // The right button puts a carried item back, except in step 7, where the item must stay in
    // hand.
    if (input.rightButton && carriedItem && helpStep != 7) {
        carriedItem = nullptr;
        soundSystem.PlaySample("CancelBonus");
        return false;
    }
    for (int i = 0; i < kSlots; ++i) {
        ISpySplitItem* item = SlotItem(i);
        if (!item || !Contains(slots[i].slotRect, p))
            continue;
        // A complete, unused item can be taken freely outside the tutorial and in steps 6 and 7;
        // in the other steps the click on its slot is swallowed.
        if (!carriedItem && item->complete && item->shown) {
            if (helpStep == 0) {
                carriedItem = item;
                soundSystem.PlaySample("ClickBonus");
                return true;
            }
            // Taking the lamp is what step 6 waits for, whether its hint is
            // still open or a click beside it has closed it already.
            if (helpStep == 6) {
                if (gameInfo.HintWindowShown)
                    HideHintWindow();
                // Only a flag here: the next Update moves the tutorial on, after this click has
                // been dealt with.
                continueHelp = true;
            }
            if (helpStep == 6 || helpStep == 7) {
                carriedItem = item;
                soundSystem.PlaySample("ClickBonus");
            }
            return true;
        }
        // Clicking the slot of the carried item puts it back. In step 7 nothing is dropped, and
        // the click goes on to the regions with the item still carried.
        if (item == carriedItem && helpStep != 7) {
            carriedItem = nullptr;
            soundSystem.PlaySample("CancelBonus");
        }
    }
    // While an item is carried, a click is offered to the regions alone, so no piece can be found
    // by it.
    if (carriedItem) {
        regions->Pick(p, carriedItem);
        return true;
    }
    // Solid parts of the frame and panels cover the scene and keep clicks from it. The panel
    // positions must match those in Draw, or clicks would be blocked beside the picture.
    if (frameTexture && frameTexture->IsOpaqueAt(p.x, p.y))
        return false;
    if (PanelOpaque(bottomLeft, 12, 21, p) || PanelOpaque(bottomRight, 701, 2, p))
        return false;
    return ISpyScene::MouseDown(p);
}

void ISpyLevel::MouseMove(const Point& p)
{
    if (!isLoaded)
        return;
    // The hover pointers are worked out afresh on each move. An item's text shows only outside the
    // tutorial, a region's only while an item is carried.
    ISpyScene::MouseMove(p);
    hoveredSlotItem = nullptr;
    hoverTextItem = nullptr;
    hoverTextRegion = nullptr;
    for (int i = 0; i < kSlots; ++i) {
        ISpySplitItem* item = SlotItem(i);
        if (!item || !Contains(slots[i].slotRect, p))
            continue;
        if (item->complete && item->shown)
            hoveredSlotItem = item;
        if (item->shown && helpStep == 0)
            hoverTextItem = item;
    }
    if (regions->hovered && carriedItem)
        hoverTextRegion = regions->hovered;
}

// ---- update ------------------------------------------------------------------------

void ISpyLevel::Update(float dt)
{
    if (isPaused)
        return;
    elapsedTime += dt;
    hintCooldown -= dt;
    // At zero each further step with a positive dt dips below it again, so the button is told it
    // is active repeatedly, not just once.
    if (hintCooldown < 0.0f) {
        hintCooldown = 0.0f;
        if (hintButton)
            hintButton->AcceptMessage(Message("Active", 1));
    }
    if (!isLoaded)
        return;
    if (continueHelp)
        ContinueHelp();
    // What the tutorial opened or locked under a resting pointer.
    if (helpStep != 0)
        MouseMove(Pointer());
    ISpyScene::Update(dt);
    UpdateSparks(dt);
    AgeCounts(dt);
    // An item used up on its region is no longer shown and must leave the pointer.
    if (carriedItem && !carriedItem->shown)
        carriedItem = nullptr;
    if (regions->hovered && gearAnimation)
        gearAnimation->Update(dt);
    UpdateSlots(dt);
    UpdateHoverText(dt);
    hoverText.Update(dt);
    TestCompletion();
}

// Shows the text once the pointer has rested long enough: over 0.2 seconds on an item, over 0.1 on
// a region. Moving the pointer does not clear the time gathered, it only adds none for that step;
// leaving everything hoverable does clear it. If both an item and a region are set, the item wins.
void ISpyLevel::UpdateHoverText(float dt)
{
    if (!hoverTextItem && !hoverTextRegion) {
        hoverTime = 0.0f;
        hoverText.Hide();
        rebuildItemText = true;
        return;
    }
    const Point pointer = Pointer();
    if (pointer == hoverPointer)
        hoverTime += dt;
    else
        hoverPointer = pointer;
    if (hoverTextItem) {
        if (hoverTime <= 0.2f)
            return;
        hoverText.SetPosition(pointer);
        // Built once and kept until nothing is hovered. With 3 pieces left the line ends in ": 3";
        // below 1 the ready text replaces all of it.
        if (rebuildItemText) {
            std::string s = getGlobalString("ISpyPiecesLeft") + ": ";
            if (hoverTextItem->piecesLeft < 1)
                s = getGlobalString("ISpyReadyToUse");
            else
                s += IntToString(hoverTextItem->piecesLeft);
            GUI.setText("ISpyItemHint", s);
            rebuildItemText = false;
        }
        hoverText.SetText(GetGlobalFormattedText(hoverTextItem->hintTextId));
        hoverText.Show();
        return;
    }
    if (hoverTime <= 0.1f)
        return;
    hoverText.SetPosition(pointer);
    hoverText.SetText(GetGlobalFormattedText(hoverTextRegion->hintTextId));
    hoverText.Show();
}

void ISpyLevel::TestCompletion()
{
    // Its signal goes to the script of the layer on top: while a hint window
    // or a cross-fade's veil is over the level, that layer would drop it.
    if (isCompleted || screen.getMainLayerName() != layerName)
        return;
    // Every item must have been used, and the actions its region started must have played out, so
    // the last change to the scene is seen before the level ends.
    bool done = !regions->AnyActionsRunning();
    for (const auto& entry : splitItems->items)
        done = done && !entry.second->shown;
    if (!done)
        return;
    // Set before the message goes out; the test at the top then keeps later updates from sending
    // it again.
    isCompleted = true;
    // A demonstration changes nobody's progress.
    if (!presentationMode)
        gameInfo.CompleteISpyLevel();
    messageManager.putMessage(Message("StartISpyLevelComplete", levelIndex));
}

// ---- drawing --------------------------------------------------------------------------

void ISpyLevel::Draw()
{
    if (isLoaded)
        ISpyScene::Draw();
    renderDevice.ResetColor();
    DrawTexture(bottomLeft, Point(12, 21));
    DrawTexture(bottomRight, Point(701, 2));
    DrawTexture(frameTexture, Point(0, 0));
    // The buttons are visible only for the length of their own Draw call here, which places them
    // above the frame.
    if (menuButton) {
        menuButton->visible = true;
        menuButton->Draw();
        menuButton->visible = false;
    }
    if (hintButton) {
        hintButton->visible = true;
        // The factor 0.016666668 is 1/60, so the button brightens over 60 seconds: a cooldown of
        // 60 gives 0, 30 gives 127 and 0 gives 255.
        hintButton->AcceptMessage(Message("BlendFactor", int((1.0f - hintCooldown * 0.016666668f) * 255.0f)));
        hintButton->Draw();
        hintButton->visible = false;
    }
    DrawLightsAndCounts();
    DrawSlots();
    // Drawn after the frame and slots, so that a piece in flight passes over them.
    for (ISpyObject* object : foundObjects)
        object->Draw();
    DrawSparks();
    // isLoaded is tested first because the regions exist only with a loaded level.
    if (isLoaded && regions->hovered && gearAnimation) {
        const Point pointer = Pointer();
        gearAnimation->Bind();
        gearAnimation->Draw(Point(pointer.x + 15, pointer.y - 47));
    }
    hoverText.Draw(1.0f);
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    faerie.Draw();
}
