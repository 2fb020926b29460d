/*
 * Lists a folder's files by extension, sorts them, and lets the player pick one from a modal SDL
 * message box. A hook, when set, answers instead of the box. The choice travels as an index into
 * the sorted list, so buttons and paths must keep the same order; cancelling, closing the box and
 * an SDL error all end in an empty string.
 */
#include "platform/FileChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include <SDL.h>

#include "platform/Encoding.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace platform {

namespace {

// A box wider than the screen helps nobody: the first files by name.
constexpr size_t kMaxOffered = 12;

FileChoiceHook& Hook()
{
    static FileChoiceHook hook;
    return hook;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::string> FilesWithExtensions(const std::string& folder, const std::vector<std::string>& extensions)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing; it gives an
    // empty list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string ext = Lower(it->path().extension().string());
        for (const std::string& wanted : extensions)
            if (ext == "." + Lower(wanted)) {
                files.push_back(it->path().string());
                break;
            }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ChooseFile(const std::string& caption, const std::string& folder,
                       const std::vector<std::string>& extensions)
{
    const std::vector<std::string> files = FilesWithExtensions(folder, extensions);
    // The hook comes first, so it answers in headless runs and for an empty folder too, and it
    // gets the full list, not just the first twelve.
    if (Hook())
        return Hook()(files);
    if (files.empty() || IsHeadless())
        return "";
    const size_t offered = std::min(files.size(), kMaxOffered);
    // Sized once and not resized afterwards: the buttons hold pointers into these strings until
    // the box closes.
    std::vector<std::string> labels(offered);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < offered; ++i) {
        labels[i] = std::filesystem::path(files[i]).filename().string();
        buttons.push_back(SDL_MessageBoxButtonData{0, int(i), labels[i].c_str()});
    }
    const std::string cancel = Cp1251ToUtf8("Отмена");
    buttons.push_back(SDL_MessageBoxButtonData{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, -1, cancel.c_str()});
    const std::string title = Cp1251ToUtf8(caption);
    Window* main = MainWindow();
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = main ? static_cast<SDL_Window*>(main->NativeHandle()) : nullptr;
    box.title = title.c_str();
    box.message = title.c_str();
    box.numbuttons = int(buttons.size());
    box.buttons = buttons.data();
    int chosen = -1;
    // The cancel button yields -1, and the upper bound guards the index into files.
    if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0 || size_t(chosen) >= offered)
        return "";
    return files[size_t(chosen)];
}

void SetFileChoiceHook(FileChoiceHook hook)
{
    Hook() = std::move(hook);
}

}  // namespace platform
