#include "engine/TypeRegistry.h"

namespace {

// Constant-initialised: the top may install its list while the program's
// statics are still being built.
GameTypeList installedList = nullptr;

}  // namespace

void InstallGameTypes(GameTypeList registerEveryType)
{
    installedList = registerEveryType;
}

void RegisterGameTypes()
{
    if (installedList)
        installedList();
}
