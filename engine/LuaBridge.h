#pragma once
// The only ways into the game's Lua state: create it, run a file, run a
// line, call a global function by name. Script errors are reported and the
// game goes on.
#include <string>

class Message;

// Creates the one Lua state of the run (base, coroutine, string and math).
void CreateLuaState();
// Runs a script file of the game folder in the global environment.
void RunScriptFile(const std::string& fileName);
// Runs one line of Lua; the line is its own chunk name.
void RunScriptString(const std::string& text);
// Calls the global function of that name, without arguments or with a copy
// of the message that the script owns.
void CallLuaFunction(const std::string& name);
void CallLuaFunction(const std::string& name, const Message& message);
