#pragma once
// What the entry point does before the application object starts: the
// single-instance check, settings.ini, the data folder and the renderer check.
#include <string>
#include <vector>

enum class InstanceCheck {
    Alone,         // this copy holds the lock
    AnotherRuns,   // another copy runs for this user: it keeps running, this one ends
    CannotTell,    // the lock could not be taken at all; standard error and an error box say why
};
InstanceCheck EnsureSingleInstance();
// Gives up the lock taken by EnsureSingleInstance (the process end does the same).
void ReleaseSingleInstance();

// Reads settings.ini (by default from the current directory) line by line
// and applies lines 1 to 8 by their position. A missing file or a missing or
// unparsable line leaves the values it would set as they are.
void ReadSettings(const std::string& fileName = "settings.ini");

// "name = value": the name is the first run of A-Z, a-z, 0-9 and "_"; the
// value starts after the following "=" at the first character that is
// neither a blank nor "=" and runs to the end of the line. True when both
// were found.
bool ParseIniLine(const std::string& line, std::string& name, std::string& value);

// Creates the data folder with Log and Log/CommonLog and sets DataFolder
// when the per-user folder is in use. Folders of the game's own that were
// open to other users are made private; a link in a folder's place, or
// another user's folder, is used with its mode left as it is, and the notes
// say so.
void PrepareDataFolder();

// What reading the settings and preparing the data folder found, for the log
// (or standard error when there is no log), in order; the start-up takes them.
struct StartupNote {
    std::string text;
    bool problem;  // an error line rather than a plain one
};
std::vector<StartupNote>& StartupNotes();

// Drops one trailing "\" or "/".
std::string StripTrailingSlash(const std::string& path);

// The game draws with OpenGL: the check always passes and says so in the log.
bool CheckDirectXVersion();
