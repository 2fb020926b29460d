#include "engine/TypeRegistry.h"

void RegisterGameTypes()
{
    // Each subsystem's Register<Subsystem>Types() is called here, controller
    // types first; the engine's transitions and widget types, the toolkit and
    // the game screens add their line when they arrive.
}
