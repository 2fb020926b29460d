#pragma once
// The mouse and keyboard as the game sees them: the window's events become
// points on the 800 x 600 screen (y up) for the active widgets, key downs
// run the key map's lines, and typed characters reach the widgets as
// "KeyPress" messages.
#include <string>
#include <vector>

#include "foundation/Values.h"

namespace platform {
struct WindowEvent;
}

class Input {
public:
    // The buttons act at the position of the last mouse move, not at the
    // one the button event carries.
    void MouseDown();
    void MouseUp();
    void DoubleClick();
    // Window coordinates, y down.
    void MouseMove(int windowX, int windowY);
    // Typed characters have their code; key downs come negated, so only a
    // typed Escape or Enter also queues the message "Escape" or "Enter".
    void KeyPress(int code);
    // The last mouse position on the screen: (x, 600 - y).
    Point getMousePos() const;

    int x = 0;
    int y = 0;
    bool down = false;         // a mouse button is held
    bool rightButton = false;  // the last press was the right button
};

extern Input input;

// What the window procedure does with the events that reach the game
// through the mouse and the keyboard: a key down runs its line of the key
// map (codes below the map's size) and then goes to the widgets negated.
// Answers false for events that are not input.
bool HandleInputEvent(const platform::WindowEvent& event, const std::vector<std::string>& keyMap);
