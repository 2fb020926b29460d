/*
 * Keeps an icon's pointer state and turns it into a sink depth: moves set hovered, a press sets
 * pressed, and a release over the icon starts the flash and posts the message. Update then derives
 * shown from those flags.
 */
#include "books/BookIconButton.h"

#include "engine/Input.h"
#include "engine/MessageManager.h"
#include "foundation/SoundSystem.h"

BookIconButton::BookIconButton(int x_, int y_, int texId) : x(x_), y(y_)
{
    // Cell n: column n mod 4, row n div 4 from the top; v grows upwards.
    uLeft = float(texId % 4) * 0.25f;
    uRight = uLeft + 0.25f;
    // texId 6 is column 2, row 1: u 0.5..0.75 and v 0.5..0.75.
    vBottom = 1.0f - float(texId / 4 + 1) * 0.25f;
    vTop = vBottom + 0.25f;
}

bool BookIconButton::Contains(const Point& p) const
{
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

void BookIconButton::MouseDown(const Point&)
{
    if (!input.rightButton && enabled && hovered) {
        soundSystem.PlaySample("ButtonClick");
        pressed = true;
    }
}

void BookIconButton::MouseMove(const Point& p)
{
    if (enabled)
        hovered = Contains(p);
}

void BookIconButton::MouseUp(const Point&)
{
    if (!enabled)
        return;
    if (pressed && hovered) {
        flashing = true;
        messageManager.putMessage(Message("IconPress", buttonId));
    }
    pressed = false;
}

void BookIconButton::Update(float dt)
{
    if (flashing) {
        // Down and up again in 0.4 s.
        progress += dt * speed;
        if (progress >= 2) {
            progress = 0;
            flashing = false;
        }
        // progress runs 0..2 here and shown folds it back: 1.5 gives 0.5. A flash begun from a
        // fully held icon starts at 1 and only rises.
        shown = progress < 1 ? progress : 2 - progress;
    } else if (pressed && hovered) {
        progress += dt * speed;
        if (progress > 1) {
            progress = 1;
            shown = 1;
        } else {
            shown = progress;
        }
    } else {
        progress -= dt * speed;
        if (progress < 0)
            progress = 0;
        shown = progress;
    }
}
