#include "engine/Shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/StartupFlags.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "progress/GameInfo.h"

namespace {

const char kCompanyFolder[] = "/Ostrane Entertainment/Quarvel";

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool FlagValue(const std::string& value) { return value == "true" || value == "1"; }

std::unique_ptr<platform::InstanceLock> instanceLock;

}  // namespace

InstanceCheck EnsureSingleInstance()
{
    // The lock lives in the per-user folder whatever settings.ini says: the
    // check runs before the settings are read, and one copy per user is what
    // a player expects.
    const std::string folder = StripTrailingSlash(platform::UserDataRoot()) + kCompanyFolder;
    const std::string lockFile = folder + "/Quarvel.lock";
    std::string reason;
    std::string boxed;
    platform::InstanceLock::Result result = platform::InstanceLock::Result::Failed;
    if (!platform::MakeDirectories(folder, 0700)) {
        const std::string cause = std::strerror(errno);
        reason = "the folder " + folder + " cannot be made: " + cause;
        boxed = "Не удалось создать папку игрока " + folder + " (" + cause + "): игра не запускается";
    } else {
        instanceLock = std::make_unique<platform::InstanceLock>();
        result = instanceLock->Acquire(lockFile, &reason);
        boxed = "Не удалось открыть файл блокировки " + lockFile + " (" + reason + "): игра не запускается";
    }
    if (result == platform::InstanceLock::Result::Taken)
        return InstanceCheck::Alone;
    instanceLock.reset();
    if (result == platform::InstanceLock::Result::HeldElsewhere) {
        // The running copy's window cannot be raised from another process; the
        // player finds it where it is.
        std::fprintf(stderr, "Quarvel is already running.\n");
        return InstanceCheck::AnotherRuns;
    }
    std::fprintf(stderr, "Quarvel cannot take its lock %s: %s\n", lockFile.c_str(), reason.c_str());
    // Started from the desktop, the player has no terminal: the box says why
    // nothing opens. The log is not open yet.
    ShowError(boxed);
    return InstanceCheck::CannotTell;
}

void ReleaseSingleInstance() { instanceLock.reset(); }

bool ParseIniLine(const std::string& line, std::string& name, std::string& value)
{
    size_t start = 0;
    while (start < line.size() && !IsNameChar(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && IsNameChar(line[end]))
        ++end;
    if (end == start || end == line.size())
        return false;
    const size_t equals = line.find('=', end);
    if (equals == std::string::npos)
        return false;
    size_t valueStart = equals + 1;
    while (valueStart < line.size() && (IsBlank(line[valueStart]) || line[valueStart] == '='))
        ++valueStart;
    if (valueStart == line.size())
        return false;
    name = line.substr(start, end - start);
    value = line.substr(valueStart);
    return true;
}

std::vector<StartupNote>& StartupNotes()
{
    static std::vector<StartupNote> notes;
    return notes;
}

void ReadSettings(const std::string& fileName)
{
    StartupNotes().clear();
    std::vector<std::string> lines;
    // Only the first eight lines mean anything.
    const bool read = platform::ReadLines(fileName, lines, 8);
    if (!read)
        lines.clear();
    bool folderLine = false;
    for (size_t i = 0; i < lines.size() && i < 8; ++i) {
        std::string name, value;
        if (!ParseIniLine(lines[i], name, value))
            continue;
        switch (i + 1) {
        case 1:
            if (name == "path")
                platform::ChangeDirectory(value);
            break;
        case 3: {
            int count = 0;
            if (std::sscanf(value.c_str(), "%d", &count) == 1)
                SplashCount = count;
            break;
        }
        case 4: JpegPairMode = FlagValue(value); break;
        case 5:
            UsePerUserFolder = FlagValue(value);
            folderLine = true;
            break;
        case 6: gameInfo.moreGamesEnabled = FlagValue(value); break;
        case 7: gameInfo.moreGamesDragon = FlagValue(value); break;
        case 8: gameInfo.moreGamesItemHover = FlagValue(value); break;
        default: break;  // line 2 is read and ignored
        }
    }
    if (!folderLine) {
        // Players and the log are the player's: only settings that say so
        // put them in the game folder (which may be shared or read-only).
        UsePerUserFolder = true;
        const std::string why = read                              ? " has no data-folder line (line 5)"
                                : platform::NameExists(fileName) ? " cannot be read"
                                                                  : " is missing";
        StartupNotes().push_back({fileName + why + ": players and the log are kept in the per-user folder", true});
    }
}

std::string StripTrailingSlash(const std::string& path)
{
    if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        return path.substr(0, path.size() - 1);
    return path;
}

namespace {

// Makes one of the game's own folders, private, and notes what was not as it should be.
platform::FolderState PrepareFolder(const std::string& folder)
{
    const platform::FolderState state = platform::MakePrivateFolder(folder);
    const auto note = [](const std::string& text) { StartupNotes().push_back({text, true}); };
    const std::string mode = [&] {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", state.foundMode);
        return std::string(octal);
    }();
    if (!state.exists)
        note("The folder " + folder + " cannot be made: " + std::strerror(state.error));
    else if (!state.isOwn)
        note("The folder " + folder + (state.isLink ? " is a symbolic link" : " belongs to another user") +
             ", not a folder of the game's own: it is used, and its mode " + mode + " is left as it is");
    else if (!state.isPrivate)
        note("The folder " + folder + " is open to other users (mode " + mode + ") and cannot be made private: " +
             std::strerror(state.error));
    else if ((state.foundMode & 077) != 0)
        note("The folder " + folder + " was open to other users (mode " + mode + "); it is private now");
    if (state.exists && !state.writable)
        note("The folder " + folder + " cannot be written: players and the log are not saved");
    return state;
}

}  // namespace

void PrepareDataFolder()
{
    if (!UsePerUserFolder) {
        const std::string folder = GameInfo::GetDataFolder();
        if (!platform::CanWriteIn(folder))
            StartupNotes().push_back({"The game folder " + folder + " cannot be written: players are not saved", true});
        if (PrepareFolder(folder + "/Log").exists)
            PrepareFolder(folder + "/Log/CommonLog");
        return;
    }
    const std::string root = platform::UserDataRoot();
    if (root.empty())
        return;
    // The folders stay private to the player: nothing here opens them to
    // other users, and what was open is closed.
    DataFolder = StripTrailingSlash(root) + kCompanyFolder;
    const platform::FolderState data = PrepareFolder(DataFolder);
    if (data.exists && PrepareFolder(DataFolder + "/Log").exists)
        PrepareFolder(DataFolder + "/Log/CommonLog");
    StartupNotes().push_back(
        {"Data folder: " + DataFolder + (data.isPrivate ? " (private to this user)" : " (open to other users)"), false});
}

bool CheckDirectXVersion()
{
    gameLog.Write("Renderer: OpenGL; no DirectX version to check", "Black");
    return true;
}
