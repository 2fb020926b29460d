#pragma once
// The signals the game takes from the system. A handler only notes what
// came; the main loop and the scripts' watch read the note between steps.

namespace platform {

// A write past the file-size limit (ulimit -f) fails with an error that the
// writer reports, instead of ending the process.
void IgnoreFileSizeSignal();

// SIGTERM, SIGINT and SIGHUP (a closed terminal, the end of a session) ask
// the game to quit as its window's close does. Installed before SDL
// starts its video, which then leaves these signals alone.
void CatchQuitSignals();

// The signal that asked the game to quit and has not been taken yet, or 0.
int PendingQuitSignal();
// The quit was taken: what runs afterwards (saving, shutdown) is not
// cut short by it.
void TakeQuitSignal();

// "SIGTERM", "SIGHUP", ... for the log.
const char* SignalName(int signalNumber);

}  // namespace platform
