#include "platform/Signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t pendingQuit = 0;

extern "C" void NoteQuitSignal(int signalNumber)
{
    pendingQuit = signalNumber;
}

}  // namespace

void IgnoreFileSizeSignal()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

void CatchQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = &NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls restart: the note is read between steps, and
    // a write cut short by a signal would look like a failed one.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

int PendingQuitSignal()
{
    return pendingQuit;
}

void TakeQuitSignal()
{
    pendingQuit = 0;
}

const char* SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal";
    }
}

}  // namespace platform
