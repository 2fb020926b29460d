#pragma once
// The only ways into the game's Lua state: create it, run a file, run a
// line, call a global function by name. Script errors are shown in the
// error box and the log, and the game goes on; only when the scripts keep
// more memory than the state may hold does it say so once and close as its
// window's close does.
#include <string>

class Message;
struct lua_State;

// Creates the one Lua state of the run with the base, coroutine, string and
// math libraries (not table, io, os or debug) and readies luabind on it.
// Called again, it closes the old state first and starts afresh.
void CreateLuaState();
// Closes the state (tests; the game keeps its state until the process ends).
void CloseLuaState();
// The state, or null before CreateLuaState. Only the binding registrations
// use it directly; everything else goes through the calls below.
lua_State* LuaState();

// Runs a script file of the game folder in the global environment. False
// when it could not be loaded or ended in an error (shown like any other).
bool RunScriptFile(const std::string& fileName);
// Runs one line of Lua; the line is its own chunk name.
void RunScriptString(const std::string& text);
// Calls the global function of that name, without arguments or with a copy
// of the message that the script owns and may keep.
void CallLuaFunction(const std::string& name);
void CallLuaFunction(const std::string& name, const Message& message);
// Calls the global function of that name with no argument or one number.
// An error only goes to the log, as "LUA Error calling [label]" with Lua's
// message: the cut-scenes call every frame, and a box a frame would stop
// the game.
void CallLuaFunctionLogged(const std::string& name, const std::string& label);
void CallLuaFunctionLogged(const std::string& name, const std::string& label, double number);
