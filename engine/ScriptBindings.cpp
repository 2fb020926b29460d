#include "engine/ScriptBindings.h"

#include "foundation/Log.h"

void RegisterScriptBindings()
{
    gameLog.Write("Script bindings: not built yet; scripts see no engine objects", "Maroon");
}
