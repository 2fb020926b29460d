#pragma once
// The top of the game: the one place that knows every floor. It lists what
// the game is made of, each subsystem's types, scene objects and script
// functions, and hands that list to the engine's mechanisms.

// Controller types first, then widget types; then the fairy's scene object.
void RegisterEveryGameType();

// Installs the list above as the engine's RegisterGameTypes, the floors'
// script functions as binding groups, and the screens' side of what the game
// information asks of them (engine/GameScreens.h). The singletons' file
// calls it while the program's statics are built, so every program that
// links the game (the game itself, tests, tools) has them before main.
void InstallGameFloors();
