#pragma once
// The game information's side that faces the screens: the in-game menu
// pausing the fairy and the levels, the resource groups of the shelf, the
// running level asked for its state, a saved game continued, the messages
// held until the fairy's hint ends, and the active player's name on screen.
// Scripts call these as methods of `gameInfo`, under these names.
#include <string>

class GameInfo;

// "Game", "Books", "BonusLevel", "MainMenu" or "ISpy": the first of those
// screens whose layer is on screen; "" for none.
std::string getCurrentScreen(const GameInfo& info);

// The in-game menu opens: the fairy's controller and the hint, bonus and
// hidden-object levels pause, the field's energy sound stops.
void PushMenuInGame(GameInfo& info);
// It closes: all of them go on again.
void PopMenuInGame(GameInfo& info);
// The player leaves the level from it: the hint-end messages are dropped,
// the fairy hides at once, the levels reset (the hidden-object one saves
// first), and the menu closes.
void MenuInGameExit(GameInfo& info);

// The resource groups of the shelf and the bonus level at the player's level,
// uploaded / all of them released.
void UploadBooksAndBonus(GameInfo& info);
void ReleaseBooksAndBonus(GameInfo& info);

// Asks the running match-3 or bonus level to write the player's state file.
void SaveState(GameInfo& info);
// Posts the message that makes the scripts start the screen where the player
// left off (the fairy hides first, except on the shelf).
void ContinueSavedGame(GameInfo& info);

// Delivers the messages held until the fairy's hint ended, then forgets them.
void SendHintEndMessages(GameInfo& info);

// Installs the screens' side into what the game information asks of them:
// the active player's name in the screens' texts, the running level saved
// with the player file, the cut-scene on screen.
void InstallGameInfoScreens();
