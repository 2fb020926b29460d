#include "platform/Signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace platform {

namespace {

// Written by whichever thread takes the signal and read by the game's:
// atomics, which a handler may touch only while they need no lock.
std::atomic<int> pendingQuit{0};
std::atomic<bool> quitting{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// The signal's own action, taken as soon as the handler returns. Only
// async-signal-safe calls: the process may be anywhere, even inside the
// allocator or a save.
void EndAtOnce(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    // Blocked while its handler runs: it ends the process on the return.
    raise(signalNumber);
}

extern "C" void NoteQuitSignal(int signalNumber)
{
    const bool begun = quitting.exchange(true);
    if (!begun) {
        pendingQuit.store(signalNumber);
        return;
    }
    // A quit that a second SIGTERM or SIGINT finds still going is stalled
    // (a save on a disk that does not answer, a box nobody closes), or the
    // player asked twice: the process ends there. A hang-up only ever asks:
    // a session that ends sends it right behind its SIGTERM, and would cut
    // every save at the quit short.
    if (signalNumber != SIGHUP)
        EndAtOnce(signalNumber);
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
    pendingQuit.store(0);
    quitting.store(false);
    struct sigaction action = {};
    action.sa_handler = &NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // One quit signal at a time: the second of two that come together
    // waits for the first's note, and so finds the quit begun.
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&action.sa_mask, signalNumber);
    // Interrupted system calls restart: the note is read between steps, and
    // a write cut short by a signal would look like a failed one.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

int PendingQuitSignal()
{
    return pendingQuit.load();
}

void TakeQuitSignal()
{
    pendingQuit.store(0);
}

bool Quitting()
{
    return quitting.load();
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
