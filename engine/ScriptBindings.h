#pragma once
// The engine's classes, functions and global objects as scripts see them.

// Publishes everything on the Lua state (once, right after CreateLuaState):
// the binding groups in order, then the global objects.
void RegisterScriptBindings();
