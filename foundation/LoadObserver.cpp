#include "foundation/LoadObserver.h"

namespace {

LoadObserver* observer = nullptr;
// Counts nested brackets so that only the outermost one is reported.
int depth = 0;
// The observer told of the outermost bracket's start hears of its end.
LoadObserver* bracketObserver = nullptr;

}  // namespace

LoadObserver* SetLoadObserver(LoadObserver* next)
{
    LoadObserver* previous = observer;
    observer = next;
    if (bracketObserver == previous)
        bracketObserver = nullptr;
    return previous;
}

void ReportLoadStep()
{
    if (observer)
        observer->LoadStep();
}

LoadTimeScope::LoadTimeScope()
{
    if (depth++ == 0) {
        bracketObserver = observer;
        if (bracketObserver)
            bracketObserver->LoadStarted();
    }
}

LoadTimeScope::~LoadTimeScope()
{
    if (--depth == 0) {
        if (bracketObserver)
            bracketObserver->LoadEnded();
        bracketObserver = nullptr;
    }
}
