#pragma once
// The whole run of the game: single instance, settings, data folder, player
// file, log, then the application's start-up, main loop and shutdown.
int RunGame(int argc, char** argv);
