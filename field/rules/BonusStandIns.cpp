// The square bonuses, the bonus panel and its tools, the move search with
// its hint and reshuffle, and their controllers and texts are not in the
// game yet. Each entry point below is the one place where they will go; until
// then it does nothing and says so once in the log.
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

void GameField::BuildBonusPanel()
{
    bonusSlots.clear();
    LogMissingPart("bonus panel");
}

void GameField::ChargeBonus(int, int) { LogMissingPart("bonus panel"); }

bool GameField::ClickBonus() { return false; }

void GameField::UseBonus1(int, int) { LogMissingPart("panel tools"); }

void GameField::UseBonus2(int, int) { LogMissingPart("panel tools"); }

void GameField::UseBonus3(int, int, int, int) { LogMissingPart("panel tools"); }

void GameField::PressWithPanelTool(int, int, Square&) { LogMissingPart("panel tools"); }

void GameField::TriggerBonus(int, int, int) { LogMissingPart("square bonuses"); }

void GameField::UpdateBonusAccent(Square&, float) {}

void GameField::FindPossibleChains()
{
    searchPending = true;
}

bool GameField::NoPossibleChains() const { return false; }

void GameField::UpdateMoveHint(float) {}

void GameField::StartBonusChipLighter(int) {}

void GameField::StartTimeUpText() { LogMissingPart("time-up text"); }

void GameField::StartLongChainText(float, float, int) { LogMissingPart("long-chain text"); }

void GameField::StartToolInfoText(const std::string&) { LogMissingPart("tool info text"); }

void GameField::DrawBonusIcon(int, float) {}
