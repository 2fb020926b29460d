#include "engine/Shell.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/StartupFlags.h"
#include "foundation/Log.h"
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

bool EnsureSingleInstance()
{
    // The lock lives in the per-user folder whatever settings.ini says: the
    // check runs before the settings are read, and one copy per user is what
    // a player expects.
    const std::string folder = StripTrailingSlash(platform::UserDataRoot()) + kCompanyFolder;
    // Without a folder for the lock the game still runs, only unguarded.
    if (!platform::MakeDirectories(folder, 0700))
        return false;
    instanceLock = std::make_unique<platform::InstanceLock>();
    if (instanceLock->Acquire(folder + "/Quarvel.lock"))
        return false;
    instanceLock.reset();
    // The running copy's window cannot be raised from another process; the
    // player finds it where it is.
    std::fprintf(stderr, "Quarvel is already running.\n");
    return true;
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

void ReadSettings(const std::string& fileName)
{
    std::vector<std::string> lines;
    if (!platform::ReadLines(fileName, lines))
        return;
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
        case 5: UsePerUserFolder = FlagValue(value); break;
        case 6: gameInfo.moreGamesEnabled = FlagValue(value); break;
        case 7: gameInfo.moreGamesDragon = FlagValue(value); break;
        case 8: gameInfo.moreGamesItemHover = FlagValue(value); break;
        default: break;  // line 2 is read and ignored
        }
    }
}

std::string StripTrailingSlash(const std::string& path)
{
    if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        return path.substr(0, path.size() - 1);
    return path;
}

void MakeDirectories(const std::string& path)
{
    platform::MakeDirectories(path, 0700);
}

void PrepareDataFolder()
{
    if (!UsePerUserFolder) {
        const std::string folder = GameInfo::GetDataFolder();
        MakeDirectories(folder + "/Log");
        MakeDirectories(folder + "/Log/CommonLog");
        return;
    }
    const std::string root = platform::UserDataRoot();
    if (root.empty())
        return;
    // The folders stay private to the player: nothing here opens them to
    // other users.
    DataFolder = StripTrailingSlash(root) + kCompanyFolder;
    MakeDirectories(DataFolder);
    MakeDirectories(DataFolder + "/Log");
    MakeDirectories(DataFolder + "/Log/CommonLog");
}

bool CheckDirectXVersion()
{
    gameLog.Write("Renderer: OpenGL; no DirectX version to check", "Black");
    return true;
}
