#pragma once
// Choosing one file of a folder: the game lists the folder's files of the
// asked kinds itself (no shell, no external program) and offers them in a
// modal box, one button per file and one to cancel. In headless runs no box
// is shown and the choice is cancelled, unless a test hook answers.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The regular files of a native folder whose extension is one of
// `extensions` (given without the dot, compared without case), by name.
std::vector<std::string> FilesWithExtensions(const std::string& folder, const std::vector<std::string>& extensions);

// The native path of the chosen file of `folder`, "" when cancelled or when
// the folder holds no such file. caption is Windows-1251.
std::string ChooseFile(const std::string& caption, const std::string& folder,
                       const std::vector<std::string>& extensions);

// Answers in place of the player: gets the offered paths, returns the
// chosen one ("" cancels).
using FileChoiceHook = std::function<std::string(const std::vector<std::string>& offered)>;
void SetFileChoiceHook(FileChoiceHook hook);

}  // namespace platform
