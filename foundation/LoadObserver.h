#pragma once
// Whoever watches loading. The resource manager and the texture sequences
// report each load step and bracket their slow one-off work; the running
// application installs the one observer (its frame timer leaves the work out
// of the time step, its load screen draws a progress frame on the steps).
// Without an observer loading is neither timed nor shown. This keeps the
// foundation free of the engine above it.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    // The outermost bracket of slow one-off work begins and ends.
    virtual void LoadStarted() = 0;
    virtual void LoadEnded() = 0;
    // One thing was loaded (a resource, a font, a frame of a sequence).
    virtual void LoadStep() = 0;
};

// Installs the observer (null: nobody watches); answers the one it replaces.
LoadObserver* SetLoadObserver(LoadObserver* observer);

// Tells the observer, if any, of one load step.
void ReportLoadStep();

// Brackets slow one-off work (uploads, releases, display-mode changes) so
// that its time is left out of the next frame's time step. Nested brackets
// count the time once.
class LoadTimeScope {
public:
    LoadTimeScope();
    ~LoadTimeScope();
    LoadTimeScope(const LoadTimeScope&) = delete;
    LoadTimeScope& operator=(const LoadTimeScope&) = delete;
};
