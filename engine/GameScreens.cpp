/*
 * Ties the player's saved place to the screens, mostly by sending messages to widgets found by
 * layer and widget name. The number from getSavedInfo picks the case: 1 the level, 2 the shelf, 3
 * the bonus level, 4 the hidden-object level. Opening and closing the menu share one helper, and
 * leaving through the menu ends with the same closing step. InstallGameInfoScreens hands three of
 * the functions to gameInfoScreens as callbacks.
 */
#include "engine/GameScreens.h"

#include <utility>

#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/ScreenLinks.h"
#include "foundation/Message.h"
#include "progress/GameInfo.h"
#include "progress/ProgressRules.h"

std::string getCurrentScreen(const GameInfo&)
{
    // The order is the priority: with both GameLayer and MainMenu on screen the answer is "Game".
    static const char* const kScreens[][2] = {{"GameLayer", "Game"},
                                              {"BooksLayer", "Books"},
                                              {"BonusLevel", "BonusLevel"},
                                              {"MainMenu", "MainMenu"},
                                              {"ISpyLevel", "ISpy"}};
    for (const auto& entry : kScreens) {
        if (screen.isLayerOnScreen(entry[0]))
            return entry[1];
    }
    return std::string();
}

namespace {

// The menu opening pauses what runs under it; closing, it goes on again.
void ShowMenuInGame(GameInfo& info, bool shown)
{
    if (shown)
        kernel.PauseController("FaerieController");
    else
        kernel.ResumeController("FaerieController");
    // The same command goes to all three widgets; which level is running is not asked.
    const Message command(shown ? "Pause" : "Continue");
    links::SendToWidget("Hint", "Hint", command);
    links::SendToWidget("BonusLevel", "BonusLevel", command);
    links::SendToWidget("ISpyLevel", "ISpyLevel", command);
    info.SetMenuInGame(shown);
    // The energy sound belongs to the level alone, so for any other saved place the work ends
    // here.
    if (info.getSavedInfo() != 1)
        return;
    if (shown)
        info.StopEnergyTrack();
    else
        info.StartEnergyTrack();
}

}  // namespace

void PushMenuInGame(GameInfo& info)
{
    ShowMenuInGame(info, true);
}

void PopMenuInGame(GameInfo& info)
{
    ShowMenuInGame(info, false);
}

void MenuInGameExit(GameInfo& info)
{
    info.ClearHintEndMessages();
    info.StopEnergyTrack();
    links::FairyClearJobs();
    links::FairyHide(true, true);
    links::SendToWidget("Hint", "Hint", Message("Reset"));
    links::SendToWidget("BonusLevel", "BonusLevel", Message("ResetByMenuInGameExit"));
    // Sent before the Reset below, so that the state written is the one the player leaves.
    links::SendToWidget("ISpyLevel", "ISpyLevel", Message("SaveState"));
    links::SendToWidget("ISpyLevel", "ISpyLevel", Message("Reset"));
    // Closing also resumes the fairy's controller, which opening the menu had paused.
    PopMenuInGame(info);
    info.SetMenuInGame(false);
}

void UploadBooksAndBonus(GameInfo& info)
{
    for (const std::string& group : BooksAndBonusGroups(info.getLevel()))
        links::UploadResourceGroup(group);
}

void ReleaseBooksAndBonus(GameInfo&)
{
    // Every group is named whatever the level, so groups uploaded at an earlier level are released
    // too.
    for (const char* group : {"BonusLevelRes", "BooksLayerRes", "Book1", "Book2", "Book3", "Book4"})
        links::ReleaseResourceGroup(group);
}

void SaveState(GameInfo& info)
{
    if (!links::IsLayerLoaded("GameLayer"))
        return;
    // Only places 1 and 3 are saved here, and only when their layer was drawn; for 2 or 4 nothing
    // is sent.
    const int savedInfo = info.getSavedInfo();
    if (savedInfo == 1 && links::WasLayerDrawn("GameLayer"))
        links::SendToWidget("GameLayer", "GameField", Message("SaveState"));
    else if (savedInfo == 3 && links::WasLayerDrawn("BonusLevel"))
        links::SendToWidget("BonusLevel", "BonusLevel", Message("SaveState"));
}

void ContinueSavedGame(GameInfo& info)
{
    // Place 2, for example, posts "StartInBooksSavedGame" and leaves the fairy alone. An unknown
    // number returns before the fairy is hidden or anything is posted.
    const char* message = nullptr;
    bool hideFairy = true;
    switch (info.getSavedInfo()) {
    case 1: message = "StartInLevelSavedGame"; break;
    case 2: message = "StartInBooksSavedGame"; hideFairy = false; break;
    case 3: message = "StartInBonusLevel"; break;
    case 4: message = "StartInISpyLevel"; break;
    default: return;
    }
    if (hideFairy)
        links::FairyHide(false, true);
    // Queued rather than delivered at once: the scripts see it at the next dispatch, after the
    // fairy was told to hide.
    messageManager.putMessage(Message(message));
}

void SendHintEndMessages(GameInfo& info)
{
    // By index and by copy: a widget may add messages (delivered too) or
    // empty the list while it takes its own.
    for (size_t i = 0; i < info.HintEndMessages().size(); ++i) {
        const std::pair<Widget*, Message> item = info.HintEndMessages()[i];
        links::DeliverToWidget(item.first, item.second);
    }
    info.ClearHintEndMessages();
}

namespace {

void ShowActivePlayerName(const std::string& name)
{
    GUI.setText("PlayerName", name);
}

bool ShownCutScene(int& scene)
{
    Message answer;
    // When the query fails, scene keeps the caller's value; the result must be tested before it is
    // used.
    if (!links::QueryWidget("Mult", "Mult", Message("GetCurrentScene"), answer))
        return false;
    scene = answer.intParam;
    return true;
}

}  // namespace

void InstallGameInfoScreens()
{
    gameInfoScreens.showActivePlayerName = &ShowActivePlayerName;
    // SaveState itself, so a save asked for through this callback obeys the same conditions on
    // layers and saved place.
    gameInfoScreens.saveRunningLevel = &SaveState;
    gameInfoScreens.shownCutScene = &ShownCutScene;
}
