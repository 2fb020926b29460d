#pragma once
// The system's own mouse cursor shapes, for when the game's custom cursor
// is not drawn: an arrow, or a hand over something clickable.

namespace platform {

enum class SystemCursor { Arrow, Hand };

// Sets the shape (nothing when it is already shown or there is no video).
void SetSystemCursor(SystemCursor shape);
// The shape last set.
SystemCursor CurrentSystemCursor();

}  // namespace platform
