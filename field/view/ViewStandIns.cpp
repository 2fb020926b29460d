// Parts of the field's presentation that are not in the game yet: the level
// editor's overlays. Each entry point is the one place where its part will
// go; until then it does nothing.
#include <cstring>
#include <string>
#include <vector>

#include "field/rules/GameField.h"
#include "foundation/Log.h"

void LogMissingPart(const char* what)
{
    // Each part once, however many places ask for it; a short list, read
    // without allocating.
    static std::vector<const char*> reported;
    for (const char* r : reported)
        if (std::strcmp(r, what) == 0)
            return;
    reported.push_back(what);
    gameLog.Write(std::string("Поле: нет части игры \"") + what + "\", её место пусто", "Blue");
}

void GameField::DrawEditorStatistics() {}

void GameField::DrawEditorTimeBar() {}
