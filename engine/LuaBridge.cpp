#include "engine/LuaBridge.h"

#include "foundation/Log.h"
#include "foundation/Message.h"

// Scripting is not built yet: every entry point says so once in the log and
// runs nothing, so start-up goes on without scripts.
namespace {

void NotBuiltYet()
{
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    gameLog.Write("Lua: not built yet; scripts, script lines and script functions are not run", "Maroon");
}

}  // namespace

void CreateLuaState() { NotBuiltYet(); }
void RunScriptFile(const std::string&) { NotBuiltYet(); }
void RunScriptString(const std::string&) { NotBuiltYet(); }
void CallLuaFunction(const std::string&) { NotBuiltYet(); }
void CallLuaFunction(const std::string&, const Message&) { NotBuiltYet(); }
