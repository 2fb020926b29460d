// The saved game: "SavedInfo" says where the active player left off; the
// running level writes its state, and continuing posts the message that
// makes the scripts start that screen again.
#include "engine/MessageManager.h"
#include "foundation/Log.h"
#include "platform/Files.h"
#include "progress/GameInfo.h"
#include "progress/PlayerFile.h"
#include "progress/ScreenLinks.h"

void GameInfo::SaveState()
{
    if (!links::IsLayerLoaded("GameLayer"))
        return;
    const int savedInfo = getSavedInfo();
    if (savedInfo == 1 && links::WasLayerDrawn("GameLayer"))
        links::SendToWidget("GameLayer", "GameField", Message("SaveState"));
    else if (savedInfo == 3 && links::WasLayerDrawn("BonusLevel"))
        links::SendToWidget("BonusLevel", "BonusLevel", Message("SaveState"));
}

void GameInfo::ContinueSavedGame()
{
    const char* message = nullptr;
    bool hideFairy = true;
    switch (getSavedInfo()) {
    case 1: message = "StartInLevelSavedGame"; break;
    case 2: message = "StartInBooksSavedGame"; hideFairy = false; break;
    case 3: message = "StartInBonusLevel"; break;
    case 4: message = "StartInISpyLevel"; break;
    default: return;
    }
    if (hideFairy)
        links::FairyHide(false, true);
    messageManager.putMessage(Message(message));
}

bool GameInfo::WriteSavedStateFile(const std::vector<uint8_t>& bytes)
{
    const std::string path = StateFilePath(activePlayerName);
    if (path.empty() || !activePlayer_) {
        LogError("No saved state written: no player whose name can name a file");
        return false;
    }
    if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        LogError("Could not write the saved state " + path + "; the previous one is kept");
        return false;
    }
    return true;
}

bool GameInfo::ReadSavedStateFile(std::vector<uint8_t>& bytes)
{
    const std::string path = StateFilePath(activePlayerName);
    bytes.clear();
    return !path.empty() && platform::ReadBinaryFileAsNamed(path, bytes);
}

void GameInfo::SetSavedStateFileAside()
{
    const std::string path = StateFilePath(activePlayerName);
    const std::string kept = path.empty() ? std::string() : SetPlayerFileAside(path, "damaged");
    LogError("The saved level could not be restored" + (kept.empty() ? std::string() : "; kept as " + kept));
}
