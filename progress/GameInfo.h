#pragma once
// The game information: who plays and how far they got. Settings, the player
// records, the active player, the progress rules and their tables, the
// high-score table, the hint definitions and some screen-wide state. Scripts
// reach it as the global `gameInfo`; the methods they call keep the script
// names, so the binding is a plain list. What it does to the screens (the
// in-game menu, the resource groups, the saved level, the hint-end messages)
// is done on the engine's side (engine/GameScreens.h), which scripts reach
// as methods of the same object.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ErrorBoxOnce.h"
#include "foundation/Message.h"
#include "platform/Files.h"
#include "progress/HighScores.h"
#include "progress/Hints.h"
#include "progress/PlayerInfo.h"
#include "progress/ProgressRules.h"
#include "progress/SavedVariables.h"

class TiXmlDocument;
class TiXmlElement;
class Widget;

class GameInfo {
public:
    GameInfo();
    ~GameInfo();
    GameInfo(const GameInfo&) = delete;
    GameInfo& operator=(const GameInfo&) = delete;

    // ---- the player file -------------------------------------------------
    // Reads the level map, the player file (falling back on its backup when it
    // is damaged), the difficulty settings and the music map.
    void Load();
    // Settles the game in progress and writes the player file, keeping the
    // previous one as GameInfo.xml.bak. Answers whether it was written.
    bool Save();
    // Whether Load found a player file (its own or the backup).
    bool IsPlayerFileLoaded() const { return playerFileLoaded_; }

    // The folder of the player file, the logs and the saved states.
    static std::string GetDataFolder();
    // The player file and its backup, as native paths.
    static std::string PlayerFilePath();
    static std::string PlayerFileBackupPath();
    // "<data folder>/<name>_state.bin"; "" for a name that may not become a file name.
    // Paths of files written for a player are taken exactly as named: a file
    // whose name differs only in case is another player's.
    static std::string StateFilePath(const std::string& playerName);

    // ---- settings (script methods) -----------------------------------------
    void setMusicVolume(int volume) { settings.setInt("MusicVolume", volume); }
    int getMusicVolume() { return settings.getInt("MusicVolume"); }
    void setSoundVolume(int volume) { settings.setInt("SoundVolume", volume); }
    int getSoundVolume() { return settings.getInt("SoundVolume"); }
    void setFullScreen(bool on) { settings.setBool("FullScreen", on); }
    bool isFullScreen() { return settings.getBool("FullScreen"); }
    void setCustomCursor(bool on) { settings.setBool("CustomCursor", on); }
    bool isCustomCursor() { return settings.getBool("CustomCursor"); }

    bool isCheatMode();
    int getDebugFieldStyle() { return settings.getInt("DebugFieldStyle"); }
    void setDebugFieldStyle(int style) { settings.setInt("DebugFieldStyle", style); }
    int getIntSetting(const std::string& name) { return settings.getInt(name); }

    int getChipCost() const { return chipCost_; }
    int getMinIncBonusSeqLength() const { return minIncBonusSeqLength_; }
    // index 0 or 1; 0 for any other.
    int GetLongChainTextThreshold(int index) const;

    // ---- players -------------------------------------------------------------
    void setHintsEnabled(bool on);
    bool isHintsEnabled();
    // A new player becomes the active one; false for an unusable name or one
    // that differs only in case from an existing player's.
    bool AddNewPlayer(const std::string& name);
    // Removes the record (and any kept record of the same name) and the
    // player's saved-state file; the active name stays.
    void DeletePlayer(const std::string& name);
    void setActivePlayer(const std::string& name);
    bool NoPlayers() const { return players.empty(); }
    std::string getName() const { return activePlayerName; }
    std::string getPlayerName(int n) const;
    int getNumberOfPlayers() const { return static_cast<int>(players.size()); }
    bool isPlayerExist(const std::string& name) const { return players.count(name) != 0; }
    // The active player's record, or null.
    PlayerInfo* ActivePlayer() const { return activePlayer_; }

    // ---- the active player's progress ----------------------------------------
    int getLevel();
    void setLevel(int level);
    void IncLevel();
    int getScore();
    void setScore(int score);
    int getSavedInfo();
    void setSavedInfo(int value);
    bool isFirstUsingBonus(int n);
    void clearFirstUsingBonus(int n);
    float getISpyHintTimer();
    void setISpyHintTimer(float seconds);
    float getBonusHintTimer();
    void setBonusHintTimer(float seconds);
    int getCompletedISpyLevels();
    int getCurrentBook() { return BookOfLevel(getLevel()); }
    bool IsHintShown(const std::string& name) const;
    void MarkHintShown(const std::string& name);

    bool NoSavedStates() { return getSavedInfo() == 0; }
    bool isSavedStateInLevel() { return getSavedInfo() == 1; }
    bool PlayerInGame() { return getSavedInfo() == 1; }
    bool PlayerInBooks() { return getSavedInfo() == 2; }
    bool PlayerInBonusLevel() { return getSavedInfo() == 3; }
    bool PlayerInISpyLevel() { return getSavedInfo() == 4; }
    void myDebug1() { setSavedInfo(2); }

    // Level 0 with the score kept; found items, shown hints and difficulty cleared.
    void ResetAllProgress();
    void DoCommand(const std::string& command);

    // ---- screens ---------------------------------------------------------------
    bool MenuInGameOnScreen() const { return menuInGame_; }
    void SetMenuInGame(bool on) { menuInGame_ = on; }
    void ToggleDebugScreen() { debugScreenMode_ = (debugScreenMode_ + 1) % 3; }
    int DebugScreenMode() const { return debugScreenMode_; }
    bool getMoreGames() const { return moreGamesEnabled; }
    bool PartnerLogoExist() const;
    void PartnerButtonClick();

    void IncLoadScreenCalls() { ++loadScreenCallsThisRun_; }
    // The steps the last run counted; never 0, which would divide the progress bar by nothing.
    int getLoadScreenCalls() const { return expectedLoadScreenCalls_ > 0 ? expectedLoadScreenCalls_ : 1; }

    // The looping energy sound of the field.
    void StartEnergyTrack();
    void StopEnergyTrack();
    void SetEnergyTrackVolume(int percent);
    std::string EnergyTrackName();

    // ---- progress rules ------------------------------------------------------
    std::string GetLevelName(int n) const { return levelMap_.Name(n); }
    float GetBonusCharge(int bonus, int level);
    float GetMaybeMoveHintTime(int level) const { return levelMap_.HintTime(MatchLevelNumber(level)); }
    // x: the share of the level's time used when won, 2.0 when lost.
    void AdaptDifficulty(float x);
    float getDifficultyFactor();
    bool NeedStartISpyLevel();
    void CompleteISpyLevel();
    void FadeInGameTrack();
    const std::string& CurrentTrack() const { return currentTrack_; }
    const DifficultySettings& Difficulty() const { return difficulty_; }

    // ---- high scores -----------------------------------------------------------
    int TakeHighScoresId();
    void AddResultToHighScores();
    const HighScoreTable& HighScores() const { return highScores_; }

    // ---- hints -----------------------------------------------------------------
    void LoadHintMessages(const std::string& fileName) { hints_.Load(fileName); }
    // The one definition of that id, read in place; null when no file defined it.
    const HintMessage* FindHintMessage(const std::string& id) const { return hints_.Find(id); }
    // Messages for widgets, kept until the fairy's hint ends.
    void AddHintEndMessage(Widget* widget, const Message& message);
    const std::vector<std::pair<Widget*, Message>>& HintEndMessages() const { return hintEndMessages_; }
    void ClearHintEndMessages() { hintEndMessages_.clear(); }
    size_t PendingHintEndMessages() const { return hintEndMessages_.size(); }

    // ---- saved games -----------------------------------------------------------
    // The active player's state file, written atomically / read whole.
    bool WriteSavedStateFile(const std::vector<uint8_t>& bytes);
    bool ReadSavedStateFile(std::vector<uint8_t>& bytes);
    // A state file the level could not restore is moved aside, kept for a
    // look, and the log says where; the level starts afresh.
    void SetSavedStateFileAside();

    // ---- log report -------------------------------------------------------------
    // Packs the logs and the player's files when the setting asks for it.
    void ZipLog();
    static std::string GetDocumentsFolder();
    // Process id of the archiver the last report started (-1: none).
    int LastArchiverProcess() const { return archiverPid_; }

    // ---- state other screens read and write ---------------------------------
    SavedVariables settings;
    std::string activePlayerName;
    std::map<std::string, PlayerInfo> players;

    // settings.ini flags: false, true, true until the settings file says otherwise.
    bool moreGamesEnabled = false;
    bool moreGamesDragon = true;
    bool moreGamesItemHover = true;

    // Written by the hint window, read by the fairy, the field and the books.
    bool HintWindowShown = false;
    bool HintWindowOpening = false;
    std::string ShownHintId;
    bool ShownHintLeftToRight = false;

private:
    void ActivatePlayer();
    // Fills the object from a parsed player file.
    void ReadPlayerFile(const TiXmlDocument& doc);
    // The player file as Save writes it; the players named in `sentToShelf`
    // are written as being on the books screen.
    std::string PlayerFileText(const std::set<std::string>& sentToShelf) const;
    // The players whose saved game points at a level in progress whose
    // state could not be written; each is named in the log.
    std::set<std::string> PlayersWithUnwrittenLevels();
    void CopySettings();
    // A save that failed: the log line names the file and the cause; the
    // first of a run is also shown to the player.
    void ReportSaveFailure(const std::string& nativePath, const std::string& failure);

    PlayerInfo* activePlayer_ = nullptr;
    PlayerInfo defaultPlayer_;  // active when the file holds no players
    // Player records the game cannot use (a name that may not name a file, a
    // second record of a name), written back unchanged at every save.
    std::vector<std::unique_ptr<TiXmlElement>> keptPlayers_;
    LevelMap levelMap_;
    DifficultySettings difficulty_;
    MusicMap musicMap_;
    HintBook hints_;
    std::vector<std::pair<Widget*, Message>> hintEndMessages_;
    float baseBonusFactors_[kBonusCount] = {0, 0, 0, 0};
    int expectedLoadScreenCalls_ = 100;
    int loadScreenCallsThisRun_ = 0;
    HighScoreTable highScores_;
    int debugScreenMode_ = 0;
    int chipCost_ = 0;
    int minIncBonusSeqLength_ = 0;
    int longChainForText_[2] = {0, 0};
    bool menuInGame_ = false;
    std::string currentTrack_;
    bool playerFileLoaded_ = false;
    // The player file as Load read it or Save last wrote it.
    platform::FileStamp playerFileStamp_;
    // A player file that failed to load and could not be moved aside is
    // never written over.
    bool saveBlocked_ = false;
    ErrorBoxOnce saveFailureBox_;
    // Players whose last try to write their level in progress failed: the
    // state file holds an older game, perhaps of another level.
    std::set<std::string> unwrittenStates_;
    int archiverPid_ = -1;
};

extern GameInfo gameInfo;

// What the game information asks of the screens. The screens' side
// (engine/GameScreens.cpp) installs it; each step is skipped while null.
struct GameInfoScreens {
    // Shows the name of each player who becomes the active one.
    void (*showActivePlayerName)(const std::string& name) = nullptr;
    // Asks the running level to write the player's state file (before the
    // player file is written).
    void (*saveRunningLevel)(GameInfo& info) = nullptr;
    // The cut-scene on screen; false when none is.
    bool (*shownCutScene)(int& scene) = nullptr;
};
extern GameInfoScreens gameInfoScreens;

// Start-up step: brings the data folder's GameInfo.xml to the current version
// or puts the installation's copy there. A damaged or foreign file is kept
// under a new name, and the backup is tried before the installation's copy.
void MigratePlayerFile();
