#pragma once
// The custom mouse cursor: normal, active (over something clickable) and
// pressed pictures. Until its pictures are loaded the system cursor is used.

class CursorSet {
public:
    enum Face { Normal, Active, Pressed };

    // Loads textures\cur_normal.png, cur_active.png and cur_press.png.
    void Load();
    // The mouse is over a widget that shows the hover cursor.
    void SetActive();
    // Every fetched window event starts the frame's cursor afresh.
    void ResetState();

    Face current = Normal;
    bool hover = false;
    bool press = false;
};

extern CursorSet cursorSet;
// The cursor set in use (set by the application at start).
extern CursorSet* currentCursorSet;
