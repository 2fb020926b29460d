/*
 * Turns window events into calls on the active widgets. HandleInputEvent sorts the events; a move
 * stores the position, and later presses and releases reuse it, so the move has to arrive first.
 * Both buttons share one held flag, and a right press travels the same path as a left one.
 */
#include "engine/Input.h"

#include "engine/ActiveWidgets.h"
#include "engine/LuaBridge.h"
#include "engine/MessageManager.h"
#include "platform/Window.h"

// Plain data: ready before any constructor runs.
Input input;

void Input::MouseMove(int windowX, int windowY)
{
    x = windowX;
    y = windowY;
    activeWidgets.MouseMove(getMousePos());
}

void Input::MouseDown()
{
    // A second press while a button is held is not passed on.
    if (down)
        return;
    // Told before the flag is set: a widget reading input.down while it handles the press still
    // finds false.
    activeWidgets.MouseDown(getMousePos());
    down = true;
}

void Input::MouseUp()
{
    down = false;
    activeWidgets.MouseUp(getMousePos());
}

void Input::DoubleClick()
{
    activeWidgets.MouseDoubleClick(getMousePos());
}

void Input::KeyPress(int code)
{
    activeWidgets.KeyPress(code);
    if (code == 27)
        messageManager.putMessage(Message("Escape"));
    else if (code == 13)
        messageManager.putMessage(Message("Enter"));
}

Point Input::getMousePos() const
{
    // A window point (100, 50) becomes (100, 550).
    return Point(x, 600 - y);
}

bool HandleInputEvent(const platform::WindowEvent& event, const std::vector<std::string>& keyMap)
{
    using platform::WindowEvent;
    switch (event.type) {
    case WindowEvent::MouseMove:
        input.MouseMove(event.x, event.y);
        return true;
    case WindowEvent::MouseDown:
        input.rightButton = false;
        input.MouseDown();
        return true;
    case WindowEvent::MouseUp:
        input.MouseUp();
        return true;
    case WindowEvent::MouseDoubleClick:
        input.DoubleClick();
        return true;
    case WindowEvent::RightDown:
        // Set before the press is passed on, so the widgets can tell which button it was.
        input.rightButton = true;
        input.MouseDown();
        return true;
    case WindowEvent::RightUp:
        // Clears the held button; the widgets get no release.
        input.rightButton = false;
        input.down = false;
        return true;
    case WindowEvent::KeyDown:
        if (event.key >= 0 && size_t(event.key) < keyMap.size() && !keyMap[size_t(event.key)].empty())
            RunScriptString(keyMap[size_t(event.key)]);
        // Pressing Escape gives -27 here and 27 from its Char event, so "Escape" is queued once,
        // not twice.
        input.KeyPress(-event.key);
        return true;
    case WindowEvent::KeyUp:
        return true;
    case WindowEvent::Char:
        input.KeyPress(event.ch);
        return true;
    default:
        return false;
    }
}
