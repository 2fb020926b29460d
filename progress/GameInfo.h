#pragma once
// The game-information object: players, progress, options, high scores.
// This first cut holds only what start-up calls; it grows here.
#include <string>

class GameInfo {
public:
    // Reads the player file from the data folder.
    bool Load();
    // Writes the player file.
    bool Save();
    bool isFullScreen() const { return fullScreen_; }
    // Packs the logs when the player asked for a report.
    void ZipLog();

    // The data folder: the per-user folder when it is in use, else the current directory.
    static std::string GetDataFolder();

    bool moreGamesEnabled = false;
    bool moreGamesDragon = true;
    bool moreGamesItemHover = true;

private:
    bool fullScreen_ = false;
};

extern GameInfo gameInfo;

// Start-up step: brings the data folder's GameInfo.xml to the current version
// or puts the installation's copy there.
void MigratePlayerFile();
