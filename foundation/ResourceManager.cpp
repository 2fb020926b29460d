#include "foundation/ResourceManager.h"

#include "engine/Application.h"
#include "foundation/Log.h"

void ResourceManager::ReleaseAll()
{
    gameLog.Write("Resource manager: not built yet; no resources to release", "Maroon");
}

LoadTimeScope::LoadTimeScope()
{
    if (Application* app = GetApplication())
        app->timer.BeginLoad();
}

LoadTimeScope::~LoadTimeScope()
{
    if (Application* app = GetApplication())
        app->timer.EndLoad();
}
