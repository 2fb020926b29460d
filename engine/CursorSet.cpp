#include "engine/CursorSet.h"

#include "foundation/Log.h"

CursorSet* currentCursorSet = nullptr;

void CursorSet::Load()
{
    // The pictures need textures, which are not built yet: the system
    // cursor stays in use.
    gameLog.Write("Cursor set: not built yet; the system cursor is used", "Maroon");
    current = Normal;
}

void CursorSet::SetActive()
{
    current = Active;
    hover = true;
    press = false;
}

void CursorSet::ResetState()
{
    current = Normal;
    hover = false;
    press = false;
}
