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
// Whether anything at all (a FIFO, a device, a dangling link) has the name.
bool NameExists(const std::string& gamePath);
bool DirectoryExists(const std::string& gamePath);

// Creates every missing folder of a native path with the given mode.
// Answers whether the whole path exists as a folder afterwards.
bool MakeDirectories(const std::string& nativePath, unsigned mode = 0700);

// What MakePrivateFolder found and did.
struct FolderState {
    bool exists = false;     // the folder is there, made now or found
    bool isLink = false;     // a symbolic link to a folder stands in its place
    bool isOwn = false;      // a real folder (no link) of this user's
    unsigned foundMode = 0;  // the permission bits of a folder that was there already (a link's folder's)
    bool isPrivate = false;  // no access for group or others now
    bool writable = false;   // this user may create files in it
    int error = 0;           // errno of the step that failed
};
// Makes the folder with its missing parents, private to this user; a folder
// of the user's own that was there already loses any access it gave group
// or others (its parents are left as they are). A link in the folder's
// place, or another user's folder, is used as it is: its mode is never
// changed.
FolderState MakePrivateFolder(const std::string& nativePath);

// Whether this user may create files in the folder.
bool CanWriteIn(const std::string& nativePath);

// Changes the process's working directory (the game folder).
bool ChangeDirectory(const std::string& gamePath);
std::string CurrentDirectory();

// $XDG_DATA_HOME, or ~/.local/share when it is not set.
std::string UserDataRoot();

}  // namespace platform
