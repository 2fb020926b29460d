// Parts of the field's presentation that are not in the game yet: the
// style's ambience and the displays still to come. Each entry point is the
// one place where its part will go; until then it does nothing (saying so
// once in the log).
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

void GameField::PrepareLevelStartDisplay() { LogMissingPart("field display"); }

void GameField::UpdateSourceAccent(float) {}

void GameField::DrawReceiverArrow() {}

void GameField::DrawReceiverActivation() {}

void GameField::BuildPauseMap() { LogMissingPart("overview map"); }

void GameField::BuildMap() {}

void GameField::DrawMapScreen() {}

void GameField::DrawDisplay() {}

void GameField::UpdateBubbles(float) {}


void GameField::UpdateStyleAmbience(float) {}
