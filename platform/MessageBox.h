#pragma once
// Modal error boxes. In headless runs (QUARVEL_HEADLESS=1 or no display)
// no box is shown: the text goes only to the test hook, so a test never blocks.
#include <functional>
#include <string>

namespace platform {

bool IsHeadless();

// caption and text are Windows-1251; shown with an error icon, owned by the
// main window when there is one. Returns when the player closes it.
void ShowErrorMessageBox(const std::string& caption, const std::string& text);

using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text)>;
// Called for every box (shown or not); tests use it to see what the player would see.
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
