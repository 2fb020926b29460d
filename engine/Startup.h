#pragma once
// The whole run of the game: single instance, settings, data folder, player
// file, log, then the application's start-up, main loop and shutdown.
// Answers the process's exit status: 0, or 1 when the game could not start
// (no game data in the working folder, no window, no first screen).
int RunGame(int argc, char** argv);
