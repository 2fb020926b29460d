#pragma once
// What the entry point does before the application object starts: the
// single-instance check, settings.ini, the data folder and the renderer check.
#include <string>

// True when another copy of the game already runs for this user; that copy
// keeps running untouched and this one must end at once.
bool EnsureSingleInstance();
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
// when the per-user folder is in use.
void PrepareDataFolder();

// Creates every missing folder of the path, private to this user.
void MakeDirectories(const std::string& path);
// Drops one trailing "\" or "/".
std::string StripTrailingSlash(const std::string& path);

// The game draws with OpenGL: the check always passes and says so in the log.
bool CheckDirectXVersion();
