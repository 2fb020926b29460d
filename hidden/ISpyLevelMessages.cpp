// The level screen's messages: from the layer scripts and the buttons, the
// scene's found events, the fairy's hint, pausing, saving and restoring, the
// presentation and the developer keys.
#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "hidden/ISpyControllers.h"
#include "hidden/ISpyFaerieJobs.h"
#include "hidden/ISpyLevel.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

Widget* HintWindow()
{
    Layer* layer = GUI.getLayer("Hint");
    return layer ? layer->getWidget("Hint") : nullptr;
}

Widget* LevelWidget(const char* name)
{
    Layer* layer = GUI.getLayer("ISpyLevel");
    return layer ? layer->getWidget(name) : nullptr;
}

}  // namespace

void ISpyLevel::HideHintWindow()
{
    if (Widget* hint = HintWindow())
        hint->AcceptMessage(Message("Hide"));
}

void ISpyLevel::AcceptMessage(const Message& message)
{
    if (message.is("KeyPress")) {
        // The key code arrives as text. The first key acts as a press of the menu button and works
        // without cheat mode; those below need it.
        const int key = StringToInt(message.getData());
        if (key == 27) {
            messageManager.putMessage(Message("1_ISpyMenu", "press"));
            return;
        }
        if (!gameInfo.isCheatMode())
            return;
        // Only a level on screen can be completed.
        if (key == 32 && isLoaded && !isCompleted) {
            // Set at once so that a second press cannot complete the level twice. Progress is
            // counted before the message goes out, because its receiver logs the count; the
            // parameter picks the key to show.
            isCompleted = true;
            gameInfo.CompleteISpyLevel();
            messageManager.putMessage(Message("StartISpyLevelComplete", levelIndex));
        } else if (key == 114) {
            DeveloperSearch();
        }
        return;
    }

    if (message.is("Pause")) {
        isPaused = true;
        // The kinds of controller that OnItemFound adds, addressed by name. Continue resumes them
        // and Reset kills them.
        kernel.PauseController("ISpyFoundController");
        kernel.PauseController("ISpyLightsController");
    } else if (message.is("Continue")) {
        isPaused = false;
        kernel.ResumeController("ISpyFoundController");
        kernel.ResumeController("ISpyLightsController");
    } else if (message.is("Reset")) {
        isPaused = false;
        kernel.KillController("ISpyFoundController");
        kernel.KillController("ISpyLightsController");
    } else if (message.is("Init")) {
        isPaused = false;
        menuButton = LevelWidget("1_ISpyMenu");
        hintButton = LevelWidget("1_ISpyHint");
        // Drawn by the screen, between the frame and the slots.
        if (menuButton)
            menuButton->visible = false;
        if (hintButton)
            hintButton->visible = false;
    } else if (message.is("Clear")) {
        ClearLevel();
    } else if (message.is("StartLevel")) {
        StartLevel(message.getIntegerParam());
    } else if (message.is("ItemFound")) {
        OnItemFound(message.getData());
    } else if (message.is("RegionFound")) {
        if (gameInfo.HintWindowShown)
            HideHintWindow();
        continueHelp = true;
    } else if (message.is("SplitItemFound")) {
        OnSplitItemFound(message.getData());
    } else if (message.is("FaerieISpyHint")) {
        ShowFaerieHint();
    } else if (message.is("FaerieISpyLevelHide")) {
        // Sent back by the jobs that ShowFaerieHint queues; it ends her visit.
        faerie.StartFreeFly();
        faerie.Hide(false, false);
    } else if (message.is("ISpyLevelKeyFound")) {
        messageManager.putMessage(Message("CompleteISpyLevel"));
    } else if (message.is("HelpOk")) {
        continueHelp = true;
    } else if (message.is("HelpUpdateTarget")) {
        RestoreHelpStep();
    } else if (message.is("LoadState")) {
        // A cooldown from a damaged file is held to the one a hint gives.
        hintCooldown = std::max(0.0f, std::min(60.0f, gameInfo.getISpyHintTimer()));
        // The number of completed levels is also the index of the next one: with two done, level 2
        // starts. With four done there is nothing to continue.
        const int level = gameInfo.getCompletedISpyLevels();
        if (level < 0 || level > 3) {
            LogError("Продолжить уровень I Spy нельзя: CompleteISpyLevels = " + IntToString(level));
            return;
        }
        AcceptMessage(Message("StartLevel", level));
    } else if (message.is("SaveState")) {
        gameInfo.setISpyHintTimer(hintCooldown);
    } else if (message.is("InitPresentation")) {
        InitPresentation();
    } else if (message.is("SetMouseXPosition")) {
        presentationPointer.x = message.getIntegerParam();
    } else if (message.is("SetMouseYPosition")) {
        presentationPointer.y = message.getIntegerParam();
    }
}

void ISpyLevel::StartLevel(int n)
{
    isPaused = false;
    // A level the player starts is played, whatever the presentation left.
    presentationMode = false;
    gameInfo.setSavedInfo(4);
    if (Widget* hint = HintWindow()) {
        Message setButton("SetMenuButton");
        setButton.getVariables().setString("Layer", "ISpyLevel");
        setButton.getVariables().setString("Widget", "1_ISpyMenu");
        hint->AcceptMessage(setButton);
    }
    faerie.Hide(false, false);
    LoadLevel(n);
}

void ISpyLevel::OnItemFound(const std::string& name)
{
    ISpyObject* object = objects ? objects->Find(name) : nullptr;
    if (!object)
        return;
    object->found = true;
    object->isEnabled = false;
    foundObjects.push_back(object);
    if (gameInfo.HintWindowShown)
        HideHintWindow();
    continueHelp = true;
    // The first slot whose item holds the piece takes it. When no slot does, the piece still
    // counts as found, without a flight.
    for (int i = 0; i < kSlots; ++i) {
        ISpySplitItem* item = SlotItem(i);
        if (!item || !item->HasPiece(object))
            continue;
        // The piece flies to its own place within the item: a slot centre of (100, 560) and an
        // offset of (-12, 8) give (88, 568).
        const Point offset = item->PieceOffset(object);
        const Point target(slots[i].slotCentre.x + offset.x, slots[i].slotCentre.y + offset.y);
        kernel.addController(new ISpyFoundController(this, object, target, 0.5f));
        // The item recounts in its next update: this piece is still counted.
        slots[i].countQueue.emplace_back(item->piecesLeft, 1.0f);
        // One left, with this piece still counted, means it was the last; only then do the lights
        // run.
        if (item->piecesLeft == 1) {
            const Point light(slots[i].lightPos.x + 13, slots[i].lightPos.y + 13);
            kernel.addController(new ISpyLightsController(this, light, 0.5f));
        }
        rebuildItemText = true;
        break;
    }
    soundSystem.PlaySample("ISpySuccess");
}

void ISpyLevel::OnSplitItemFound(const std::string& name)
{
    // Slot i goes with entry i of splitItems, so the name is compared at the same index. An item
    // not shown is passed over.
    for (int i = 0; i < kSlots; ++i) {
        ISpySplitItem* item = SlotItem(i);
        if (!item || splitItems->items[size_t(i)].first != name || !item->shown)
            continue;
        item->SetPieceAlpha(255);
        BurstItemSparks(*item, slots[i].slotCentre.x, slots[i].slotCentre.y);
        slots[i].phase = 0.0f;
    }
    soundSystem.PlaySample("ISpyItemReady");
    rebuildItemText = true;
}

ISpyObject* ISpyLevel::FirstOpenPiece() const
{
    // Goes by slot order, then by the item's own choice. The hint and the developer search share
    // it, so both pick the same piece. Null means no slot has an open piece.
    for (int i = 0; i < kSlots; ++i)
        if (ISpySplitItem* item = SlotItem(i))
            if (ISpyObject* piece = item->FirstOpenPiece())
                return piece;
    return nullptr;
}

void ISpyLevel::SendFaerie(float targetX, float targetY)
{
    const int startX = platform::Random15();
    const int startY = platform::Random15();
    // The factors are spans divided by 32767, the largest 15-bit value: x starts between 200 and
    // 600, y between 50 and 100. A draw of 16384 gives an x of about 400.
    faerie.position.x = 200.0f + float(startX) * 0.012207373f;
    faerie.position.y = 50.0f + float(startY) * 0.0015258949f;
    faerie.drawWand = true;
    faerie.EnableWingSound(true);
    // Old jobs go first so that the flight leads the queue. The caller adds the hint job after it,
    // then starts and shows her.
    faerie.ClearJobs();
    const int middleX = platform::Random15();
    const int middleY = platform::Random15();
    // The middle point has x from 350 to 450 and y from 150 to 450, so the path varies while its
    // end is fixed.
    const float keys[3][2] = {{faerie.position.x, faerie.position.y},
                              {350.0f + float(middleX) * 0.0030518204f, 150.0f + float(middleY) * 0.009155522f},
                              {targetX, targetY}};
    ISpyQueueFlight(2.0f, keys, 3);
}

void ISpyLevel::ShowFaerieHint()
{
    // During the tutorial the button asks the fairy for the current step
    // again: she goes back to it and repeats what is to be done.
    if (isLoaded && helpStep != 0) {
        // Returns before the count and the cooldown, so repeating a tutorial step costs the player
        // no hint.
        HelpStep(helpStep);
        return;
    }
    ++hintCount;
    if (!isLoaded)
        return;
    // Pieces come before regions: a region is hinted only when no slot has an open piece.
    if (ISpyObject* piece = FirstOpenPiece()) {
        const ISpyPicture& p = *piece->picture;
        const bool left = p.x <= 400;
        // She stops beside the piece, to its right in the left half and to its left otherwise. A
        // piece at (400, 300) sends her to (486, 279), one at (401, 300) to (329, 267).
        const float targetX = left ? float(p.x + 86) : float(p.x - 72);
        const float targetY = left ? float(p.y - 21) : float(p.y - 33);
        SendFaerie(targetX, targetY);
        faerie.QueueJobPreset(left ? "ISpyLeftHint" : "ISpyRightHint");
        ISpyLastJob().SetMessage(Message("FaerieISpyLevelHide"), 1.0f, this);
    } else {
        ISpyRegion* region = regions->FirstReady();
        if (!region)
            return;
        const bool left = region->hintX <= 400;
        const float targetX = float(left ? region->hintX + 85 : region->hintX - 65);
        // The flag depends on her target, not on the region's half alone. A hintX of 400 gives a
        // target of 485 and false; 401 gives 336 and true; from 466 on it is false again.
        bool orientation = left ? targetX < 400.0f : targetX <= 400.0f;
        if (region->nameTextId == "ISpyAirEaglesHint")
            orientation = true;
        SendFaerie(targetX, float(region->hintY));
        faerie.QueueJobPreset(left ? "ISpyLeftRegionHint" : "ISpyRightRegionHint");
        FaerieJob& job = ISpyLastJob();
        ISpySetHint(job, region->nameTextId, orientation, 0.0f, this, Message("FaerieISpyLevelHide"));
        job.SetFreezeTime(0.0f);
    }
    faerie.StartNextJob();
    faerie.Show(false, false);
    // Reached only when a hint was given. LoadState uses the same 60 as its upper limit, so the
    // two must change together.
    hintCooldown = 60.0f;
    if (hintButton)
        hintButton->AcceptMessage(Message("Active", 0));
}

void ISpyLevel::InitPresentation()
{
    presentationMode = true;
    if (!LoadLevel(3))
        return;
    // Set after the load, because reading a level builds new tables.
    objects->noRecord = true;
    regions->noRecord = true;
    // pearl_1 and trident_3 are not listed, so they stay as the load left them.
    static const char* const kFound[] = {"pearl_2",   "pearl_3",   "pearl_4",   "pearl_5",   "pearl_6",
                                         "pearl_7",   "trident_1", "trident_2", "trident_4", "trident_5",
                                         "trident_6", "trident_7", "trident_8"};
    for (const char* name : kFound) {
        ISpyObject* object = objects->Find(name);
        if (!object)
            continue;
        // Written straight into the object rather than through OnItemFound, so there is no flight,
        // sound or slot count.
        object->found = true;
        object->isEnabled = false;
        object->SetFade(0.0f);
        object->SetVisible(false);
        object->picture->alpha = 0;
    }
}

void ISpyLevel::DeveloperSearch()
{
    ISpyObject* piece = isLoaded ? FirstOpenPiece() : nullptr;
    if (!piece)
        return;
    // Copied once, so the grid stays where it began even when a press finds the piece.
    const int x = piece->picture->x, y = piece->picture->y;
    // Steps of 3 from -32 to 31 make 22 each way, 484 points in all, since the picture's centre
    // may be transparent. They go through the ordinary mouse handlers, so a find is handled as the
    // player's own.
    for (int dx = -32; dx <= 31; dx += 3)
        for (int dy = -32; dy <= 31; dy += 3) {
            MouseDown(Point(x + dx, y + dy));
            MouseUp(Point(x + dx, y + dy));
        }
}
