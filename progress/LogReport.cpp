// The log report: at exit, when the setting asks for it, the log folder and
// the player's files are packed into the player's documents folder and the
// distributor's page is opened.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/Log.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "progress/GameInfo.h"

namespace {

// XDG_DOCUMENTS_DIR from the user-dirs file: a line XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string DocumentsFromUserDirs(const std::string& home)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::vector<std::string> lines;
    if (!platform::ReadLines(file, lines))
        return std::string();
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    for (const std::string& line : lines) {
        if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return std::string();
}

}  // namespace

std::string GameInfo::GetDocumentsFolder()
{
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && documents[0] == '/')
        return documents;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return GetDataFolder();
    const std::string fromUserDirs = DocumentsFromUserDirs(home);
    return fromUserDirs.empty() ? std::string(home) + "/Documents" : fromUserDirs;
}

void GameInfo::ZipLog()
{
    if (!settings.getBool("NeedZipLog"))
        return;
    const std::string folder = GetDocumentsFolder() + "/Quarvel";
    platform::MakeDirectories(folder, 0700);
    const std::string archive = folder + "/log.zip";
    std::error_code ec;
    std::filesystem::remove(archive, ec);

    const std::string data = GetDataFolder();
    // The archiver gets its arguments one by one: nothing goes through a shell.
    std::vector<std::string> argv = {"7z", "a", archive, data + "/Log", PlayerFilePath()};
    const std::string stateFile = StateFilePath(activePlayerName);
    if (!stateFile.empty() && platform::StampOf(stateFile).size >= 0)
        argv.push_back(stateFile);
    // Nothing here waits for a click: the player reads in the log what was done.
    std::string files;
    for (size_t i = 3; i < argv.size(); ++i)
        files += (i > 3 ? ", " : "") + argv[i];
    gameLog.Write("Log report: packing " + files + " into " + archive + " with 7z", "Blue");
    archiverPid_ = platform::SpawnProcess(argv, "/dev/null");
    if (archiverPid_ < 0) {
        LogError("Log report: 7z could not be started; no report is sent");
        return;
    }
    // Only a web address is opened; anything else in the setting is ignored.
    const std::string address = settings.getString("ZipReportTo");
    if (platform::IsWebAddress(address)) {
        gameLog.Write("Log report: opening " + address, "Blue");
        if (!platform::OpenUrl(address))
            LogError("Log report: " + address + " could not be opened");
    } else if (!address.empty()) {
        LogError("ZipReportTo is not a web address; not opened: " + address);
    }
}
