#include "engine/TypeRegistry.h"

#include "foundation/Log.h"

void RegisterGameTypes()
{
    // The factories come with the widget types; until then layer files
    // create no widgets.
    gameLog.Write("Type registry: not built yet; no widget or controller types are registered", "Maroon");
}
