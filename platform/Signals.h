#pragma once
// The signals the game takes from the system. A handler only notes what
// came; the main loop and the scripts' watch read the note between steps.
// A second SIGTERM or SIGINT while the game quits ends the process at once
// (a SIGHUP never does), wherever it is: the player's files stay whole
// (each is written to a temporary and renamed over the old one), but a save
// not yet renamed is lost and the previous version stays, with a temporary
// beside it that the next start clears.

namespace platform {

// A write past the file-size limit (ulimit -f) fails with an error that the
// writer reports, instead of ending the process.
void IgnoreFileSizeSignal();

// SIGTERM, SIGINT and SIGHUP (a closed terminal, the end of a session) ask
// the game to quit as its window's close does. Installed before SDL
// starts its video, which then leaves these signals alone. No quit has
// begun after it.
void CatchQuitSignals();

// The signal that asked the game to quit and has not been taken yet, or 0.
int PendingQuitSignal();
// The quit was taken: what runs afterwards (saving, shutdown) is not
// cut short by it.
void TakeQuitSignal();

// From the first quit signal to the end of the run: nobody may be there to
// close a box (the session ends), and a box would hold up the quit.
bool Quitting();

// "SIGTERM", "SIGHUP", ... for the log.
const char* SignalName(int signalNumber);

}  // namespace platform
