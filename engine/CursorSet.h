#pragma once
// The custom mouse cursor: normal, active (over something clickable) and
// pressed pictures. Each window event starts the frame's cursor afresh;
// widgets under the mouse ask for the active or the pressed picture.
#include "foundation/Texture.h"

class CursorSet {
public:
    enum Face { Normal, Active, Pressed };
    // The pictures of the three faces, in this order.
    static const char* const kPictureFiles[3];

    // Loads textures\cur_normal.png, cur_active.png and cur_press.png, in
    // this order, and uploads each at once. A picture that cannot be read is
    // named in the log.
    void Load();
    // The mouse is over a widget that shows the hover cursor.
    void SetActive();
    // A widget under the mouse started a drag.
    void SetPressed();
    void ResetState();
    // The button is held over something that shows the hover cursor.
    void PressIfHovered(bool buttonDown);

    // Every picture was read: only then can the custom cursor be seen.
    bool Loaded() const { return loaded_; }
    // The system cursor stands in as a hand over active and pressed things.
    bool WantsHand() const { return current != Normal; }
    Texture& CurrentTexture() { return textures[current]; }
    // The current picture for the mouse at window point (x, y down): its
    // left edge 20 pixels left of the point, its top 18 pixels above it.
    void Draw(int mouseX, int mouseY);

    Texture textures[3];
    Face current = Normal;
    bool hover = false;
    bool press = false;

private:
    bool loaded_ = false;
};

extern CursorSet cursorSet;
// The cursor set in use (set by the application at start).
extern CursorSet* currentCursorSet;
