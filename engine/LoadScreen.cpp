#include "engine/LoadScreen.h"

#include "foundation/Log.h"

void InitLoadScreen()
{
    gameLog.Write("Load screen: not built yet; no load pictures or progress bar", "Maroon");
}

void DrawLoadProgress() {}
