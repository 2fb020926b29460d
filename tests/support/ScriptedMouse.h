#pragma once
// Mouse events pushed into SDL's queue as if the real mouse made them, in
// window pixels (y down). Other programs' windows on the same X server may
// move the real pointer over ours and take the focus: while the filter is
// on, only the scripted mouse counts and window events are dropped.
#include <SDL.h>

namespace platform { class Window; }

void PushScriptedMouse(const platform::Window& window, Uint32 type, int x, int y,
                       Uint8 button = SDL_BUTTON_LEFT);
void OnlyScriptedMouse(bool on);
