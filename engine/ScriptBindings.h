#pragma once
// The engine's classes, functions and global objects as scripts see them.

// Publishes everything on the Lua state (once, right after CreateLuaState):
// the binding groups in order, then the global objects.
void RegisterScriptBindings();

struct lua_State;
using ScriptBindingGroup = void (*)(lua_State* L);
// A group of script functions the engine does not know of (the fairy's),
// registered right after the engine's free functions. The top of the game
// adds them before RegisterScriptBindings runs; adding one twice adds it once.
void AddScriptBindingGroup(ScriptBindingGroup group);
