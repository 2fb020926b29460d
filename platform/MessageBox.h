#pragma once
// Modal error boxes. In headless runs (QUARVEL_HEADLESS=1 or no display)
// no box is shown: the text goes only to the test hook, so a test never blocks.
// While the game quits on a signal there is no box at all (the caller's log
// line is what remains).
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

bool IsHeadless();

// The most characters a line of a box holds: about 500 pixels in SDL's own
// box, well inside a screen of 1024 pixels.
constexpr size_t kBoxLineChars = 64;
// The text as the box shows it: each line longer than kBoxLineChars broken
// at its last blank or path separator within the room, or cut where it has
// none. Nothing is lost; a blank where a line breaks is dropped.
std::string WrapBoxText(const std::string& text);

// caption and text are Windows-1251; shown with an error icon, owned by the
// main window when there is one. Returns when the player closes it.
void ShowErrorMessageBox(const std::string& caption, const std::string& text);

using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text)>;
// Called for every box (shown or not in a headless run; none while quitting),
// with the text as given; tests use it to see what the player would see.
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
