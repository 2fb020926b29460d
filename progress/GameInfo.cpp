#include "progress/GameInfo.h"

#include "platform/Paths.h"

bool GameInfo::Load() { return false; }
bool GameInfo::Save() { return false; }
void GameInfo::ZipLog() {}

std::string GameInfo::GetDataFolder() { return platform::CurrentDirectory(); }

void MigratePlayerFile() {}
