#pragma once
// Inside the platform layer only: how SDL's events become the game's window
// events, kept apart from the window so that it can be checked with
// hand-made SDL events.
#include "platform/Window.h"

#include <SDL.h>

#include <vector>

namespace platform {

// The largest 4:3 area centred in an outer area of width x height, in whole
// pixels; top counts from the upper edge.
void LetterboxRect(int width, int height, int& x, int& top, int& w, int& h);

// Windows virtual-key number of a key, 0 for keys the game has no number for.
int VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode);

// Appends the events that one SDL event stands for (none, one, or several:
// a key down of Backspace, Tab, Enter or Escape also types its character,
// and one text event may carry several characters). windowWidth and
// windowHeight are the window's size in the units of SDL's mouse positions.
void TranslateSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight,
                       std::vector<WindowEvent>& out);

}  // namespace platform
