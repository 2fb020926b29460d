#pragma once
// Game paths are written the Windows way ("..\\data\\gui.lua", ".\\Fonts\\a.png").
// Everything that opens a file turns the game path into a native one here.
#include <string>

namespace platform {

// Backslashes become slashes; a leading ".\" is dropped. When the exact
// name does not exist, each component is looked up without regard to case.
// The result is the path as it should be opened (it may not exist).
std::string NativePath(const std::string& gamePath);

bool FileExists(const std::string& gamePath);
bool DirectoryExists(const std::string& gamePath);

// Creates every missing folder of a native path with the given mode.
// Answers whether the whole path exists as a folder afterwards.
bool MakeDirectories(const std::string& nativePath, unsigned mode = 0700);

// Changes the process's working directory (the game folder).
bool ChangeDirectory(const std::string& gamePath);
std::string CurrentDirectory();

// $XDG_DATA_HOME, or ~/.local/share when it is not set.
std::string UserDataRoot();

}  // namespace platform
