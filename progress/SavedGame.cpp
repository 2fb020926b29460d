// The saved game: "SavedInfo" says where the active player left off; the
// running level writes its state into the player's state file (asking it to
// and continuing are the screens' side, engine/GameScreens.cpp).
#include "foundation/Log.h"
#include "platform/Files.h"
#include "progress/GameInfo.h"
#include "progress/PlayerFile.h"

bool GameInfo::WriteSavedStateFile(const std::vector<uint8_t>& bytes)
{
    const std::string path = StateFilePath(activePlayerName);
    if (path.empty() || !activePlayer_) {
        LogError("No saved state written: no player whose name can name a file");
        return false;
    }
    std::string failure;
    if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size(), &failure)) {
        unwrittenStates_.insert(activePlayerName);
        ReportSaveFailure(path, failure);
        return false;
    }
    unwrittenStates_.erase(activePlayerName);
    return true;
}

void GameInfo::ReportSaveFailure(const std::string& nativePath, const std::string& failure)
{
    // Once a run on screen: a full disk fails every save that follows, and
    // each of them is still logged. The saves at a quit signal are only
    // logged: no box holds up the quit (platform/MessageBox.h).
    saveFailureBox_.Show(SaveFailureText(nativePath, failure));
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
