#include "progress/GameInfo.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>

#include <tinyxml.h>

#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "foundation/StartupFlags.h"
#include "foundation/Values.h"
#include "platform/Encoding.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace {

const char* const kBonusFlags[kBonusCount] = {"IsFirstUsingBonus0", "IsFirstUsingBonus1", "IsFirstUsingBonus2",
                                              "IsFirstUsingBonus3"};

}  // namespace

GameInfoScreens gameInfoScreens;

GameInfo::GameInfo() = default;
GameInfo::~GameInfo() = default;

std::string GameInfo::GetDataFolder()
{
    if (UsePerUserFolder && !DataFolder.empty())
        return DataFolder;
    return platform::CurrentDirectory();
}

std::string GameInfo::PlayerFilePath()
{
    return GetDataFolder() + "/GameInfo.xml";
}

std::string GameInfo::PlayerFileBackupPath()
{
    return PlayerFilePath() + ".bak";
}

std::string GameInfo::StateFilePath(const std::string& playerName)
{
    if (!IsValidPlayerName(playerName))
        return std::string();
    // The name is Windows-1251; the file system's names are UTF-8. A Latin
    // name is the same in both, so its file stays where it always was.
    return GetDataFolder() + "/" + platform::Cp1251ToUtf8(playerName) + "_state.bin";
}

bool GameInfo::isCheatMode()
{
    if (!settings.Has("CheatMode")) {
        settings.setBool("CheatMode", false);
        return false;
    }
    return settings.getBool("CheatMode");
}

int GameInfo::GetLongChainTextThreshold(int index) const
{
    return index == 0 || index == 1 ? longChainForText_[index] : 0;
}

// ---- players ------------------------------------------------------------------

void GameInfo::setHintsEnabled(bool on)
{
    if (activePlayer_)
        activePlayer_->variables.setBool("HintsEnabled", on);
}

bool GameInfo::isHintsEnabled()
{
    return activePlayer_ && activePlayer_->variables.getBool("HintsEnabled");
}

void GameInfo::ActivatePlayer()
{
    if (players.empty())
        return;
    if (gameInfoScreens.showActivePlayerName)
        gameInfoScreens.showActivePlayerName(activePlayerName);
    auto it = players.find(activePlayerName);
    activePlayer_ = it == players.end() ? nullptr : &it->second;
}

void GameInfo::setActivePlayer(const std::string& name)
{
    activePlayerName = name;
    gameLog.Write("Выбран игрок: " + name);
    ActivatePlayer();
}

bool GameInfo::AddNewPlayer(const std::string& name)
{
    if (players.count(name))
        return false;
    if (!IsValidPlayerName(name)) {
        LogError("Player name \"" + name + "\" refused: 1 to 20 Latin or Russian letters and digits");
        return false;
    }
    for (const auto& entry : players) {
        if (SamePlayerName(entry.first, name)) {
            LogError("Player name \"" + name + "\" refused: it is \"" + entry.first + "\" in other letters");
            return false;
        }
    }
    players[name] = PlayerInfo();
    unwrittenStates_.erase(name);
    activePlayerName = name;
    ActivatePlayer();
    PlayerInfo& player = *activePlayer_;
    player.ignoreShowedHints = false;
    player.ShowedHints.clear();
    SavedVariables& v = player.variables;
    v.setInt("Level", 0);
    v.setBool("WelcomeBack", false);
    v.setInt("CompleteISpyLevels", 0);
    v.setInt("Score", 0);
    v.setBool("HintsEnabled", true);
    v.setFloat("DifficultyLevel", 0.0f);
    for (const char* flag : kBonusFlags)
        v.setBool(flag, true);
    player.highScoreId = TakeHighScoresId();
    v.setInt("SavedInfo", 0);
    return true;
}

void GameInfo::DeletePlayer(const std::string& name)
{
    // Only a checked name reaches the file system.
    const std::string stateFile = StateFilePath(name);
    if (!stateFile.empty() && platform::StampOf(stateFile).size >= 0) {
        std::error_code ec;
        std::filesystem::remove(stateFile, ec);
    }
    keptPlayers_.erase(std::remove_if(keptPlayers_.begin(), keptPlayers_.end(),
                                      [&](const std::unique_ptr<TiXmlElement>& kept) {
                                          // Whole: a name cut at a NUL would be another one.
                                          const std::string* keptName = kept->Attribute(std::string("name"));
                                          return keptName && *keptName == name;
                                      }),
                       keptPlayers_.end());
    unwrittenStates_.erase(name);
    auto it = players.find(name);
    if (it == players.end())
        return;
    if (activePlayer_ == &it->second)
        activePlayer_ = nullptr;
    players.erase(it);
}

std::string GameInfo::getPlayerName(int n) const
{
    if (n < 0 || n >= static_cast<int>(players.size()))
        return std::string();
    auto it = players.begin();
    std::advance(it, n);
    return it->first;
}

// ---- the active player's progress -------------------------------------------

int GameInfo::getLevel()
{
    return activePlayer_ ? activePlayer_->variables.getInt("Level") : 0;
}

void GameInfo::setLevel(int level)
{
    if (activePlayer_)
        activePlayer_->variables.setInt("Level", level);
}

void GameInfo::IncLevel()
{
    if (activePlayer_)
        setLevel(SaturatingAdd(getLevel(), 1));
}

int GameInfo::getScore()
{
    return activePlayer_ ? activePlayer_->variables.getInt("Score") : 0;
}

void GameInfo::setScore(int score)
{
    if (activePlayer_)
        activePlayer_->variables.setInt("Score", score);
}

int GameInfo::getSavedInfo()
{
    return activePlayer_ ? activePlayer_->variables.getInt("SavedInfo") : 0;
}

void GameInfo::setSavedInfo(int value)
{
    if (activePlayer_)
        activePlayer_->variables.setInt("SavedInfo", value);
}

bool GameInfo::isFirstUsingBonus(int n)
{
    return activePlayer_ && activePlayer_->variables.getBool("IsFirstUsingBonus" + IntToString(n));
}

void GameInfo::clearFirstUsingBonus(int n)
{
    if (activePlayer_)
        activePlayer_->variables.setBool("IsFirstUsingBonus" + IntToString(n), false);
}

float GameInfo::getISpyHintTimer()
{
    if (!activePlayer_ || !activePlayer_->variables.Has("ISpyHintTimer"))
        return 0.0f;
    return activePlayer_->variables.getFloat("ISpyHintTimer");
}

void GameInfo::setISpyHintTimer(float seconds)
{
    if (activePlayer_)
        activePlayer_->variables.setFloat("ISpyHintTimer", seconds);
}

float GameInfo::getBonusHintTimer()
{
    if (!activePlayer_ || !activePlayer_->variables.Has("BonusHintTimer"))
        return 0.0f;
    return activePlayer_->variables.getFloat("BonusHintTimer");
}

void GameInfo::setBonusHintTimer(float seconds)
{
    if (activePlayer_)
        activePlayer_->variables.setFloat("BonusHintTimer", seconds);
}

int GameInfo::getCompletedISpyLevels()
{
    return activePlayer_ ? activePlayer_->variables.getInt("CompleteISpyLevels") : 0;
}

bool GameInfo::IsHintShown(const std::string& name) const
{
    return activePlayer_ && activePlayer_->ShowedHints.count(name) != 0;
}

void GameInfo::MarkHintShown(const std::string& name)
{
    if (activePlayer_)
        activePlayer_->ShowedHints.insert(name);
}

void GameInfo::ResetAllProgress()
{
    // "Score" and the variables not named here stay.
    if (!activePlayer_)
        return;
    PlayerInfo& player = *activePlayer_;
    SavedVariables& v = player.variables;
    v.setInt("Level", 0);
    v.setInt("CompleteISpyLevels", 0);
    player.FoundItems.clear();
    player.FoundRegions.clear();
    v.setInt("ISpyHelp", 1);
    player.ShowedHints.clear();
    v.setInt("BonusLevelHelp", 1);
    v.setFloat("DifficultyLevel", 0.0f);
    v.setInt("SavedInfo", 0);
    setISpyHintTimer(0.0f);
    setBonusHintTimer(0.0f);
}

void GameInfo::DoCommand(const std::string& command)
{
    if (command == "SetMultSound") {
        soundSystem.SetMusicVolume(getSoundVolume() * 3 / 4);
    } else if (command == "ResetMultSound") {
        soundSystem.SetMusicVolume(getMusicVolume());
    } else if (command == "SaveMultLog") {
        if (!activePlayer_ || activePlayer_->variables.Has("ViewedMultScenes"))
            return;
        int scene = 0;
        if (gameInfoScreens.shownCutScene && gameInfoScreens.shownCutScene(scene))
            activePlayer_->variables.setInt("ViewedMultScenes", scene);
    } else if (command == "ClearShowedHints") {
        if (activePlayer_)
            activePlayer_->ShowedHints.clear();
    } else if (command == "ResetProgressAfterWin") {
        ResetAllProgress();
    } else if (command == "ResetISpyProgress") {
        if (!activePlayer_)
            return;
        activePlayer_->variables.setInt("CompleteISpyLevels", 0);
        activePlayer_->FoundItems.clear();
        activePlayer_->FoundRegions.clear();
    } else if (command == "OpenAllBooks") {
        if (!activePlayer_)
            return;
        activePlayer_->variables.setInt("CompleteISpyLevels", 4);
        activePlayer_->variables.setInt("Level", 78);
        activePlayer_->variables.setInt("SavedInfo", 2);
    }
}

// ---- screens -------------------------------------------------------------------

bool GameInfo::PartnerLogoExist() const
{
    return platform::FileExists("..\\fsdata\\logo_a.png") && platform::FileExists("..\\fsdata\\logo_na.png");
}

void GameInfo::PartnerButtonClick()
{
    // The distribution's link file is never executed: only a web address in
    // it is opened, after the player's click.
    std::vector<std::string> lines;
    if (!platform::ReadLines("..\\website.url", lines))
        return;
    for (const std::string& line : lines) {
        if (line.compare(0, 4, "URL=") == 0 && platform::IsWebAddress(line.substr(4))) {
            platform::OpenUrl(line.substr(4));
            return;
        }
    }
}

// ---- energy track -----------------------------------------------------------

std::string GameInfo::EnergyTrackName()
{
    int book = getCurrentBook();
    if (book > 3)
        book = 3;
    return "EnergyMove" + IntToString(book + 1);
}

void GameInfo::StartEnergyTrack()
{
    const std::string track = EnergyTrackName();
    soundSystem.PlayTrackMuted(track);
    soundSystem.SetTrackVolume(track, 0);
}

void GameInfo::StopEnergyTrack()
{
    soundSystem.StopTrack(EnergyTrackName());
}

void GameInfo::SetEnergyTrackVolume(int percent)
{
    int p = percent;
    if (getCurrentBook() == 1)
        p = LerpInt(0, p, 0.6f);
    const float share = static_cast<float>(p) * 0.01f;
    soundSystem.SetTrackVolume(EnergyTrackName(), LerpInt(0, getSoundVolume(), share));
}

// ---- progress rules -----------------------------------------------------------

float GameInfo::GetBonusCharge(int bonus, int level)
{
    const float base = bonus >= 0 && bonus < kBonusCount ? baseBonusFactors_[bonus] : 0.0f;
    return base * levelMap_.BonusFactor(MatchLevelNumber(level), bonus);
}

void GameInfo::AdaptDifficulty(float x)
{
    if (!activePlayer_)
        return;
    const int level = getLevel();
    if (level <= 9)
        return;
    SavedVariables& v = activePlayer_->variables;
    const float before = v.getFloat("DifficultyLevel");
    const float after = difficulty_.Adapt(before, x, BookOfLevel(level));
    v.setFloat("DifficultyLevel", after);
    gameLog.Write("Уровень пройден за " + IntToString(static_cast<int>(x * 100)) +
                  "% времени. Коэффициент сложности изменили с " + FloatToString(before) + " на " +
                  FloatToString(after));
}

float GameInfo::getDifficultyFactor()
{
    if (!activePlayer_)
        return difficulty_.Factor(0.0f);
    return difficulty_.Factor(activePlayer_->variables.getFloat("DifficultyLevel"));
}

bool GameInfo::NeedStartISpyLevel()
{
    return activePlayer_ && IsISpyLevelDue(getLevel(), getCompletedISpyLevels());
}

void GameInfo::CompleteISpyLevel()
{
    if (!activePlayer_)
        return;
    activePlayer_->variables.setInt("CompleteISpyLevels", SaturatingAdd(getCompletedISpyLevels(), 1));
    setSavedInfo(2);
}

void GameInfo::FadeInGameTrack()
{
    currentTrack_ = musicMap_.Track(GroupOfLevel(getLevel()));
    soundSystem.FadeInTrack(currentTrack_, 2.0f, true);
}

// ---- high scores ------------------------------------------------------------

int GameInfo::TakeHighScoresId()
{
    const int id = settings.getInt("FirstFreeHighScoresID");
    if (id < INT_MAX) {
        settings.setInt("FirstFreeHighScoresID", id + 1);
        return id;
    }
    // The counter cannot move on: the lowest id that no player and no line
    // of the table holds serves instead, and the counter stays.
    std::set<int> taken;
    for (const auto& entry : players)
        taken.insert(entry.second.highScoreId);
    for (const auto& kept : keptPlayers_) {
        int keptId = 0;
        if (kept->QueryIntAttribute("highScoresId", &keptId) == TIXML_SUCCESS)
            taken.insert(keptId);
    }
    for (const HighScoreLine& line : highScores_)
        taken.insert(line.id);
    int spare = 0;
    while (taken.count(spare))
        ++spare;
    gameLog.Write("GameInfo.xml: FirstFreeHighScoresID=" + IntToString(id) + " больше не растёт, взят свободный id " +
                      IntToString(spare),
                  "Red");
    return spare;
}

void GameInfo::AddResultToHighScores()
{
    // The default record used while a file has no players has no name and no
    // id of its own (its 0 is a "Noname" line's): it enters nothing.
    if (!activePlayer_ || activePlayer_ == &defaultPlayer_)
        return;
    const int level = getLevel();
    HighScoreLine result;
    result.playerName = activePlayerName;
    result.level = MatchLevelNumber(level) + 1;
    result.levelType = 1;
    result.score = getScore();
    result.id = activePlayer_->highScoreId;
    EnterHighScore(highScores_, result);
}

// ---- hint-end messages ----------------------------------------------------------

void GameInfo::AddHintEndMessage(Widget* widget, const Message& message)
{
    hintEndMessages_.emplace_back(widget, message);
}
