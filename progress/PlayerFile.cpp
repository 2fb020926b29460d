/*
 * Classifies the player file by content and version label, and from that decides whether to use
 * it, convert it, restore its backup or move it aside. MigratePlayerFile tries to put a usable
 * file in place and queues its messages; GameInfo::Load logs them, reads the file and fills
 * players and settings through ReadPlayerFile. Save goes the other way: PlayerFileText lays the
 * state out as XML and WritePlayerDocument puts it on disk. Loading and saving share
 * playerFileStamp_, by which a save recognises the file it knows, and saveBlocked_, which refuses
 * saves over an unusable file that could not be moved.
 */
#include "progress/PlayerFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <tinyxml.h>

#include "foundation/XmlFile.h"
#include "foundation/Log.h"
#include "foundation/Values.h"
#include "platform/Encoding.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "progress/GameInfo.h"
#include "progress/XmlTextWriter.h"

const char* const kPlayerFileVersion = "Quarvel 30.09.2008";
const char* const kOldPlayerFileVersion = "Quarvel 28.08.2008";

PlayerFileKind ReadPlayerDocument(const std::string& nativePath, TiXmlDocument& doc)
{
    doc.Clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(nativePath, ec))
        return PlayerFileKind::Missing;
    std::string text;
    // The player's own file holds every player: it may be far larger than
    // the game's data files.
    if (!platform::ReadTextFile(nativePath, text, platform::kMaxReadBytes) ||
        text.find_first_not_of(" \t\r\n") == std::string::npos)
        return PlayerFileKind::Damaged;
    // The loader reports a file that does not parse (a truncated one included).
    if (!LoadXmlFile(doc, nativePath, TIXML_DEFAULT_ENCODING, platform::kMaxReadBytes) || !doc.RootElement())
        return PlayerFileKind::Damaged;
    // A root without the attribute gives an empty label, which equals neither version and so ends
    // as Foreign.
    const char* version = doc.RootElement()->Attribute("version");
    const std::string label = version ? version : "";
    if (label == kPlayerFileVersion)
        return PlayerFileKind::Current;
    if (label == kOldPlayerFileVersion)
        return PlayerFileKind::Old;
    return PlayerFileKind::Foreign;
}

void ConvertOldPlayerDocument(TiXmlDocument& doc)
{
    TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    // The older version saved "in a level" where this one means "on the books screen".
    if (TiXmlElement* players = root->FirstChildElement("Players")) {
        for (TiXmlElement* player = players->FirstChildElement("Player"); player;
             player = player->NextSiblingElement("Player")) {
            for (TiXmlElement* item = player->FirstChildElement("DataElem"); item;
                 item = item->NextSiblingElement("DataElem")) {
                // Only a SavedInfo of 1 is rewritten: it becomes 2, while 0, 2 or an unreadable
                // value stays as it was.
                const char* name = item->Attribute("name");
                const char* value = item->Attribute("value");
                int number = 0;
                if (name && std::string(name) == "SavedInfo" && value && std::sscanf(value, "%d", &number) == 1 &&
                    number == 1)
                    item->SetAttribute("value", "2");
            }
        }
    }
    // The new label makes the converted file read as Current next time. Without it the conversion
    // would run again and turn a SavedInfo of 1, by then a real level in progress, into 2.
    root->SetAttribute("version", kPlayerFileVersion);
}

std::string PlayerDocumentText(const TiXmlDocument& doc)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return printer.Str();
}

// When the file in place cannot be moved aside, the answer is false with `failure` left empty.
// That case is already logged here, so callers report only a non-empty reason.
bool WritePlayerDocument(const std::string& nativePath, const std::string& backupPath, const std::string& text,
                         platform::FileStamp& known, std::string& failure)
{
    failure.clear();
    // A matching stamp spares a full parse of the file at each save. The size test keeps an absent
    // file, whose size is negative, from passing as Current when `known` is just as empty.
    const platform::FileStamp inPlace = platform::StampOf(nativePath);
    TiXmlDocument current;
    const PlayerFileKind kind = inPlace.size >= 0 && inPlace == known ? PlayerFileKind::Current
                                                                     : ReadPlayerDocument(nativePath, current);
    // The copy has to come before WriteFileAtomic, which replaces the file. A failed copy is
    // logged but does not stop the save.
    if (kind == PlayerFileKind::Current || kind == PlayerFileKind::Old) {
        // Byte for byte: a text read would drop the carriage returns of a
        // file edited on Windows.
        if (!platform::DuplicateFile(nativePath, backupPath))
            LogError("Could not keep the previous player file as " + backupPath);
    } else if (kind != PlayerFileKind::Missing) {
        // Something else was put in its place since it was read: kept, not replaced.
        const std::string kept =
            SetPlayerFileAside(nativePath, kind == PlayerFileKind::Foreign ? "unknown-version" : "damaged");
        if (kept.empty()) {
            LogError("The file in place of the player file " + nativePath + " cannot be moved aside; not written");
            return false;
        }
        LogError("The file in place of the player file was kept as " + kept);
    }
    if (!platform::WriteFileAtomic(nativePath, text, &failure))
        return false;
    // Renewed only after a successful write. After a failure the caller keeps the old stamp, so
    // the next save compares the file in place with the one last known.
    known = platform::StampOf(nativePath);
    return true;
}

// The local time goes into the name, and a taken name gets a number: the first try ends in the
// time alone, the second in -2, the last in -99. A failed rename ends the search at once, and the
// file stays where it was.
std::string SetPlayerFileAside(const std::string& nativePath, const std::string& why)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = nativePath + "." + why + "-" + stamp;
    std::error_code ec;
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // Needed because rename on POSIX silently replaces an existing file, and two files can be
        // set aside within one second.
        if (std::filesystem::exists(target, ec))
            continue;
        if (std::rename(nativePath.c_str(), target.c_str()) == 0)
            return target;
        return std::string();
    }
    return std::string();
}

namespace {

// mkstemp's six characters follow the prefix.
bool IsTemporaryOf(const std::string& name, const std::string& prefix)
{
    // The exact length keeps longer names out: with the prefix GameInfo.xml.tmp- of 17 characters,
    // only names of 23 characters match.
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// Removes the files of the folder whose names `stale` picks.
template <typename Pick>
void RemoveFilesNamed(const std::filesystem::path& folder, Pick stale)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // An iteration error ends the loop without an exception, so a folder that does not exist is
    // passed over. A failed removal has its own error code; sharing `ec` would end the scan at the
    // first file that cannot be removed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (stale(it->path().filename().string())) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

}  // namespace

// Must run while no save is writing: a temporary still in use has the same form of name as a stale
// one and would be removed too.
void RemoveStaleTemporaries(const std::string& nativePath)
{
    namespace fs = std::filesystem;
    const fs::path file(nativePath);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    RemoveFilesNamed(folder, [&](const std::string& entry) {
        return IsTemporaryOf(entry, name + ".tmp-") || IsTemporaryOf(entry, name + ".bak.tmp-");
    });
}

void RemoveStaleStateTemporaries(const std::string& folder)
{
    const std::string marker = "_state.bin.tmp-";
    RemoveFilesNamed(folder, [&](const std::string& entry) {
        // The marker must be followed by exactly six characters and preceded by a valid player
        // name. Ann_state.bin.tmp-a1B2c3 passes; Ann_state.bin has no marker and stays.
        const size_t at = entry.rfind(marker);
        if (at == std::string::npos || !IsTemporaryOf(entry, entry.substr(0, at) + marker))
            return false;
        // The file's name is the UTF-8 spelling of the player's Windows-1251
        // name, exactly as the state file's own name is made.
        const std::string spelled = entry.substr(0, at);
        // Converting there and back catches spellings that Windows-1251 cannot hold exactly. The
        // game would not make such a name, so the file is left alone.
        const std::string name = platform::Utf8ToCp1251(spelled);
        return IsValidPlayerName(name) && platform::Cp1251ToUtf8(name) == spelled;
    });
}

std::vector<std::string>& PendingPlayerFileNotes()
{
    static std::vector<std::string> notes;
    return notes;
}

std::string SaveFailureText(const std::string& nativePath, const std::string& failure)
{
    return "Файл " + nativePath + " не записан (" + failure + "): прежний файл сохранён, прогресс игры не сохранён";
}

// ---- GameInfo's side of the player file ------------------------------------

namespace {

const char* const kBonusFlagNames[] = {"IsFirstUsingBonus0", "IsFirstUsingBonus1", "IsFirstUsingBonus2",
                                       "IsFirstUsingBonus3"};

// TinyXML's own copy takes every value only up to its first NUL, which a
// character reference ("&#0;") may have put inside it.
void CopyValuesWhole(const TiXmlNode& from, TiXmlNode& to)
{
    to.SetValue(from.ValueStr());
    if (const TiXmlElement* element = from.ToElement())
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            to.ToElement()->SetAttribute(a->NameTStr(), a->ValueStr());
    // The two trees are walked in step. This works because `to` is a clone of `from`, so children
    // pair up by position; no missing nodes are added here.
    TiXmlNode* toChild = to.FirstChild();
    for (const TiXmlNode* child = from.FirstChild(); child && toChild;
         child = child->NextSibling(), toChild = toChild->NextSibling())
        CopyValuesWhole(*child, *toChild);
}

// A copy of the element with every value whole: a name cut at its NUL
// would be another player's.
std::unique_ptr<TiXmlElement> WholeCopy(const TiXmlElement& element)
{
    std::unique_ptr<TiXmlElement> copy(element.Clone()->ToElement());
    CopyValuesWhole(element, *copy);
    return copy;
}

// The attribute as the file spells it, whole.
std::string WholeAttribute(const TiXmlElement* element, const char* name)
{
    // The std::string form of Attribute gives the stored string with its full length. Text taken
    // through the const char* form would end at the first NUL, and two different names could then
    // look alike.
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

// A name for the log, its NULs written out.
std::string Spelled(const std::string& name)
{
    std::string shown;
    for (char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

// Meant for Foreign and Damaged files; the word becomes part of the new file name. Any other kind
// would come out as damaged, so callers test the kind first.
const char* KindWord(PlayerFileKind kind)
{
    return kind == PlayerFileKind::Foreign ? "unknown-version" : "damaged";
}

void Note(const std::string& text)
{
    PendingPlayerFileNotes().push_back(text);
}

// Puts a file that cannot be used out of the way; answers false when it is
// still in place.
bool SetAsideWithNote(const std::string& path, PlayerFileKind kind)
{
    const std::string kept = SetPlayerFileAside(path, KindWord(kind));
    if (kept.empty()) {
        Note("The player file " + path + " cannot be used and could not be moved aside; it is left as it is");
        return false;
    }
    Note(std::string("The player file was ") + (kind == PlayerFileKind::Foreign ? "of an unknown version" : "damaged") +
         "; it is kept as " + kept);
    return true;
}

}  // namespace

// Tries in turn the player file itself, its backup and the installation's GameInfo.xml. It returns
// as soon as one of them has served, so a later source is not read after an earlier one was
// usable.
void MigratePlayerFile()
{
    const std::string path = GameInfo::PlayerFilePath();
    const std::string backup = GameInfo::PlayerFileBackupPath();
    RemoveStaleTemporaries(path);

    TiXmlDocument doc;
    PlayerFileKind kind = ReadPlayerDocument(path, doc);
    if (kind == PlayerFileKind::Current)
        return;
    if (kind == PlayerFileKind::Old) {
        ConvertOldPlayerDocument(doc);
        // Taken from the file just read, so WritePlayerDocument accepts it without parsing and
        // copies the unconverted file to the backup before the converted text replaces it.
        platform::FileStamp read = platform::StampOf(path);
        std::string failure;
        if (!WritePlayerDocument(path, backup, PlayerDocumentText(doc), read, failure) && !failure.empty())
            Note(SaveFailureText(path, failure));
        return;
    }
    // A file that cannot be moved stays in place, and going on would write over it. A missing one
    // needs no moving and falls through to the backup.
    if (kind != PlayerFileKind::Missing && !SetAsideWithNote(path, kind))
        return;

    // The backup comes before the installation's copy: it holds the players.
    TiXmlDocument saved;
    const PlayerFileKind backupKind = ReadPlayerDocument(backup, saved);
    if (backupKind == PlayerFileKind::Current || backupKind == PlayerFileKind::Old) {
        if (backupKind == PlayerFileKind::Old)
            ConvertOldPlayerDocument(saved);
        std::string failure;
        if (platform::WriteFileAtomic(path, PlayerDocumentText(saved), &failure))
            Note("The player file was restored from " + backup);
        else
            Note(SaveFailureText(path, failure));
        return;
    }
    // A backup that cannot be used is kept as a player file is, before the
    // first save would make a new backup over it.
    if (backupKind != PlayerFileKind::Missing)
        SetAsideWithNote(backup, backupKind);

    TiXmlDocument installed;
    if (!LoadXmlFile(installed, "GameInfo.xml"))
        return;
    std::string failure;
    if (!platform::WriteFileAtomic(path, PlayerDocumentText(installed), &failure))
        Note("Could not put the installation's GameInfo.xml in " + path + " (" + failure + ")");
}

void GameInfo::Load()
{
    levelMap_.Load("LevelMap.xml");
    // Reset at each call, so a failure met by an earlier load does not block saving after a good
    // one.
    playerFileLoaded_ = false;
    saveBlocked_ = false;
    saveFailureBox_ = ErrorBoxOnce();

    for (const std::string& note : PendingPlayerFileNotes())
        LogError(note);
    PendingPlayerFileNotes().clear();

    const std::string path = PlayerFilePath();
    const std::string backup = PlayerFileBackupPath();
    RemoveStaleTemporaries(path);
    // No level is being saved yet: a saved level's temporary is what a killed save left.
    RemoveStaleStateTemporaries(GetDataFolder());
    TiXmlDocument doc;
    PlayerFileKind kind = ReadPlayerDocument(path, doc);
    // A file of the older version gets its stamp as well, though it is converted in memory only:
    // the first save then copies it to the backup in its old form before writing the new one.
    playerFileStamp_ = kind == PlayerFileKind::Current || kind == PlayerFileKind::Old ? platform::StampOf(path)
                                                                                    : platform::FileStamp();
    if (kind == PlayerFileKind::Missing) {
        // As the loader would say it; the game then runs without players.
        LoadXmlFile(doc, path);
    }
    if (kind == PlayerFileKind::Damaged || kind == PlayerFileKind::Foreign) {
        // Never written over: moved aside, or the game does not save at all.
        if (SetPlayerFileAside(path, KindWord(kind)).empty()) {
            saveBlocked_ = true;
            LogError("The player file " + path + " cannot be used or moved aside; the game will not save over it");
        } else {
            LogError("The player file " + path + " cannot be used; it is kept beside it with the time in its name");
        }
    }
    // The backup is read into the same document, and from here `kind` describes the backup. It is
    // used even when saving is blocked: the game then has its players, but Save refuses to write.
    if (kind != PlayerFileKind::Current && kind != PlayerFileKind::Old) {
        kind = ReadPlayerDocument(backup, doc);
        if (kind == PlayerFileKind::Current || kind == PlayerFileKind::Old) {
            LogError("The player file is read from its backup " + backup);
        } else if (kind != PlayerFileKind::Missing) {
            const std::string kept = SetPlayerFileAside(backup, KindWord(kind));
            LogError("The backup " + backup + " cannot be used" +
                     (kept.empty() ? std::string("; it is left as it is") : "; it is kept as " + kept));
        }
    }
    if (kind == PlayerFileKind::Old)
        ConvertOldPlayerDocument(doc);
    if (kind != PlayerFileKind::Current && kind != PlayerFileKind::Old)
        return;

    playerFileLoaded_ = true;
    difficulty_.Load("DifficultySettings.xml");
    ReadPlayerFile(doc);
    gameLog.Write("Выбран игрок: " + activePlayerName);
    musicMap_.Load("MusicMap.xml");
}

// Rebuilds players, settings and high scores from the document, replacing what was held before.
// The document must have a root, which is used without a test; ReadPlayerDocument ensures one for
// Current and Old files.
void GameInfo::ReadPlayerFile(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.RootElement();
    highScores_ = ReadHighScores(root);

    const TiXmlElement* info = root->FirstChildElement("GameInfo");
    settings.LoadXml(info);
    // PlayerFileText stores the calls counted in its own run, so this is the count of the run that
    // last saved. A file without a readable number gives 100.
    expectedLoadScreenCalls_ = 100;
    if (const char* calls = info ? info->Attribute("loadScreenCalls") : nullptr) {
        int value = 0;
        if (std::sscanf(calls, "%d", &value) == 1)
            expectedLoadScreenCalls_ = value;
    }

    players.clear();
    keptPlayers_.clear();
    // It could point into the map just cleared, so it must not outlive the old players.
    activePlayer_ = nullptr;
    const TiXmlElement* list = root->FirstChildElement("Players");
    for (const TiXmlElement* element = list ? list->FirstChildElement("Player") : nullptr; element;
         element = element->NextSiblingElement("Player")) {
        const std::string name = WholeAttribute(element, "name");
        // The name becomes part of file names; a record the game cannot use
        // is still the player's, and goes back into the file as it came.
        const bool usable = IsValidPlayerName(name);
        // The first usable record of a name wins. Refused records go to keptPlayers_, which
        // PlayerFileText writes back after the played ones.
        if (!usable || players.count(name)) {
            LogError("Player \"" + Spelled(name) + "\" is not played (" +
                     (usable ? "a second record of the name" : "a name is 1 to 20 Latin or Russian letters and digits") +
                     "); the record is kept in the file unchanged");
            keptPlayers_.push_back(WholeCopy(*element));
            continue;
        }

        PlayerInfo player;
        player.variables.LoadXml(element);
        player.variables.setBool("WelcomeBack", true);
        int id = 0;
        const char* idText = element->Attribute("highScoresId");
        if (idText && std::sscanf(idText, "%d", &id) == 1)
            player.highScoreId = id;
        else
            player.highScoreId = TakeHighScoresId();
        const char* ignore = element->Attribute("ignoreShowedHints");
        player.ignoreShowedHints = ignore && std::string(ignore) == "true";
        // A player who ignores hints gets every bonus flag set, and the list of shown hints is not
        // read, so it starts empty.
        if (player.ignoreShowedHints) {
            for (const char* flag : kBonusFlagNames)
                player.variables.setBool(flag, true);
        } else if (const TiXmlElement* hints = element->FirstChildElement("ShowedHints")) {
            for (const TiXmlElement* hint = hints->FirstChildElement("Hint"); hint;
                 hint = hint->NextSiblingElement("Hint")) {
                const char* hintName = hint->Attribute("name");
                player.ShowedHints.insert(hintName ? hintName : "");
            }
        }
        if (const TiXmlElement* items = element->FirstChildElement("FoundItems")) {
            for (const TiXmlElement* item = items->FirstChildElement("Item"); item;
                 item = item->NextSiblingElement("Item")) {
                const char* itemName = item->Attribute("name");
                player.FoundItems.insert(itemName ? itemName : "");
            }
        }
        if (const TiXmlElement* regions = element->FirstChildElement("FoundRegions")) {
            for (const TiXmlElement* region = regions->FirstChildElement("Region"); region;
                 region = region->NextSiblingElement("Region")) {
                const char* regionName = region->Attribute("name");
                player.FoundRegions.insert(regionName ? regionName : "");
            }
        }
        // Saved timer values are discarded: both hint timers start from zero after loading.
        player.variables.setFloat("BonusHintTimer", 0.0f);
        player.variables.setFloat("ISpyHintTimer", 0.0f);

        // Every table lookup checks its index, but a level outside the game
        // is brought back into it here.
        if (player.variables.Has("Level")) {
            const int level = player.variables.getInt("Level");
            if (level != ClampLevel(level)) {
                LogError("Player " + name + ": level " + IntToString(level) + " is outside the game; set to " +
                         IntToString(ClampLevel(level)));
                player.variables.setInt("Level", ClampLevel(level));
            }
        }
        players.emplace(name, std::move(player));
    }

    if (!players.empty()) {
        const TiXmlElement* active = root->FirstChildElement("ActivePlayer");
        activePlayerName = active ? WholeAttribute(active, "name") : "";
        ActivatePlayer();
    } else {
        // The default player lives outside `players`, so PlayerFileText does not write a record
        // for it. The pointer goes to a member and does not depend on the map.
        defaultPlayer_ = PlayerInfo();
        SavedVariables& v = defaultPlayer_.variables;
        v.setInt("Level", 0);
        v.setBool("WelcomeBack", false);
        v.setInt("CompleteISpyLevels", 0);
        v.setInt("Score", 0);
        v.setBool("HintsEnabled", true);
        for (const char* flag : kBonusFlagNames)
            v.setBool(flag, true);
        v.setInt("SavedInfo", 0);
        activePlayer_ = &defaultPlayer_;
    }
    CopySettings();
}

void GameInfo::CopySettings()
{
    // The key is built from the index: bonus 0 reads AddBonusK0.
    for (int bonus = 0; bonus < kBonusCount; ++bonus)
        baseBonusFactors_[bonus] = settings.getFloat("AddBonusK" + IntToString(bonus));
    chipCost_ = settings.getInt("ChipCost");
    minIncBonusSeqLength_ = settings.getInt("MinIncBonusSeqLength");
    longChainForText_[0] = settings.getInt("LongChainForText1");
    longChainForText_[1] = settings.getInt("LongChainForText2");
}

// Picks the players whose saved place promises a level that did not reach the disk. Their
// variables stay unchanged; PlayerFileText uses the names to write another place.
std::set<std::string> GameInfo::PlayersWithUnwrittenLevels()
{
    std::set<std::string> names;
    for (const std::string& name : unwrittenStates_) {
        auto it = players.find(name);
        if (it == players.end() || !it->second.variables.Has("SavedInfo"))
            continue;
        // Only 1 and 3 are redirected; a player at 0 or 2 is written with that value as it stands.
        const int place = it->second.variables.getInt("SavedInfo");
        if (place != 1 && place != 3)
            continue;
        names.insert(name);
        LogError("Player " + name + ": the level in progress could not be written; the player file keeps the "
                 "player on the book shelf, where the level starts afresh");
    }
    return names;
}

// Builds the whole text in memory before the file is touched. Elements follow one pattern: Start,
// attributes, then Close when nothing goes inside, or Open and a later End with the same name.
std::string GameInfo::PlayerFileText(const std::set<std::string>& sentToShelf) const
{
    XmlTextWriter file;
    file.Start("root");
    file.Attribute("version", kPlayerFileVersion);
    file.Open();

    file.Start("GameInfo");
    file.Attribute("loadScreenCalls", loadScreenCallsThisRun_);
    if (settings.GetEntries().empty()) {
        file.Close();
    } else {
        file.Open();
        settings.SaveXml(file);
        file.End("GameInfo");
    }

    file.Start("Players");
    if (players.empty() && keptPlayers_.empty()) {
        file.Close();
    } else {
        file.Open();
        // Played records come before the kept ones. A second record of a name therefore stays
        // second, and the next load again plays the first.
        for (const auto& [name, player] : players) {
            file.Start("Player");
            file.Attribute("name", name);
            file.Attribute("ignoreShowedHints", player.ignoreShowedHints ? "true" : "false");
            file.Attribute("highScoresId", player.highScoreId);
            file.Open();
            // The change is made on a copy: in memory the player keeps SavedInfo 1 or 3, so a
            // later save that does write the level can store the true place.
            if (sentToShelf.count(name)) {
                // Never a saved game whose level in progress is not in the state file.
                SavedVariables stored = player.variables;
                stored.setInt("SavedInfo", 2);
                stored.SaveXml(file);
            } else {
                player.variables.SaveXml(file);
            }
            const struct {
                const char* set;
                const char* item;
                const std::set<std::string>* names;
            } sets[] = {{"ShowedHints", "Hint", &player.ShowedHints},
                        {"FoundItems", "Item", &player.FoundItems},
                        {"FoundRegions", "Region", &player.FoundRegions}};
            for (const auto& s : sets) {
                file.Start(s.set);
                if (s.names->empty()) {
                    file.Close();
                    continue;
                }
                file.Open();
                for (const std::string& itemName : *s.names) {
                    file.Start(s.item);
                    file.Attribute("name", itemName);
                    file.Close();
                }
                file.End(s.set);
            }
            file.End("Player");
        }
        // As they came, each on one line: nothing in them is laid out anew.
        for (const std::unique_ptr<TiXmlElement>& kept : keptPlayers_) {
            TiXmlPrinter printer;
            printer.SetStreamPrinting();
            kept->Accept(&printer);
            file.Line(printer.Str());
        }
        file.End("Players");
    }

    file.Start("ActivePlayer");
    file.Attribute("name", activePlayerName);
    file.Close();

    WriteHighScores(file, highScores_);
    file.End("root");
    return file.TakeText();
}

// The saved place, the high scores and the running level are settled first, since PlayerFileText
// writes the state as it then stands.
bool GameInfo::Save()
{
    if (isCheatMode())
        setSavedInfo(2);
    AddResultToHighScores();
    // The hook may be unset. It runs before PlayersWithUnwrittenLevels, so what it changes in the
    // game info still reaches the file.
    if (gameInfoScreens.saveRunningLevel)
        gameInfoScreens.saveRunningLevel(*this);

    // Tested after the steps above, so a blocked player file does not keep the hook for the
    // running level from being called.
    if (saveBlocked_) {
        LogError("The player file is not written: the file that failed to load is still in its place");
        return false;
    }
    std::string failure;
    const std::string text = PlayerFileText(PlayersWithUnwrittenLevels());
    if (WritePlayerDocument(PlayerFilePath(), PlayerFileBackupPath(), text, playerFileStamp_, failure))
        return true;
    // An empty reason means WritePlayerDocument has already logged why it stopped.
    if (!failure.empty())
        ReportSaveFailure(PlayerFilePath(), failure);
    return false;
}
