#include "platform/SystemCursor.h"

#include <SDL.h>

namespace platform {

namespace {

SystemCursor lastShape = SystemCursor::Arrow;
SDL_Cursor* made = nullptr;

}  // namespace

void SetSystemCursor(SystemCursor shape)
{
    lastShape = shape;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // SDL frees every cursor when its video stops: a cursor of ours that is
    // no longer the current one is not touched again.
    const bool oursShown = made && SDL_GetCursor() == made;
    static SystemCursor madeShape = SystemCursor::Arrow;
    if (oursShown && madeShape == shape)
        return;
    SDL_Cursor* cursor =
        SDL_CreateSystemCursor(shape == SystemCursor::Hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (!cursor)
        return;
    SDL_SetCursor(cursor);
    if (oursShown)
        SDL_FreeCursor(made);
    made = cursor;
    madeShape = shape;
}

SystemCursor CurrentSystemCursor()
{
    return lastShape;
}

}  // namespace platform
