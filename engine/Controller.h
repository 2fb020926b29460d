#pragma once
// Timed behaviour: every fade, slide, flying score or animation is an
// IController run by the one ControllerManager (`kernel`).
#include <cstddef>
#include <string>
#include <vector>

class IController {
public:
    IController() : name("noname") {}
    explicit IController(const std::string& name_) : name(name_) {}
    virtual ~IController() = default;

    virtual void Update(float dt) = 0;
    virtual bool IsFinished() = 0;

    std::string getName() const { return name; }

    // A controller that is a member of another object or a static is not the
    // manager's to delete: its owner clears this in its constructor. Such a
    // controller is only dropped from the manager's lists when it finishes or
    // is killed, and its owner must call ControllerManager::RemoveController
    // before it goes away while still added.
    void SetOwnedByManager(bool owned) { ownedByManager_ = owned; }
    bool IsOwnedByManager() const { return ownedByManager_; }

    std::string name;
    // Finished or killed: dropped at the manager's next pass, never updated again.
    bool dead = false;
    bool paused = false;

private:
    bool ownedByManager_ = true;
};

namespace Core {

class ControllerManager {
public:
    ControllerManager() = default;
    // EndAll for whatever is still listed; never touches the controllers it
    // does not own (they may already be destroyed at exit).
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Queued; started by the next FlushPending.
    void addController(IController* controller);
    // Gives every pending controller one Update(0) and makes it active.
    void FlushPending();
    void Update(float dt);

    // Every controller with exactly this name. Pause and resume reach the
    // running (active) ones only: a controller added since the last flush
    // starts unpaused. Kill reaches those added since the last flush as
    // well: a controller killed before its start is never called.
    void PauseController(const std::string& name);
    void ResumeController(const std::string& name);
    void KillController(const std::string& name);

    // Forgets the controller (active or pending) without deleting it or
    // calling it again; for owners of controllers the manager does not own.
    void RemoveController(IController* controller);

    // At exit, before the layers and the other singletons go: deletes every
    // controller of its own still listed (active first, in the order they
    // joined, then those not started yet) and forgets the others. A
    // controller added by one of those destructors goes the same way.
    void EndAll();

    // The main loops test this before calling FlushPending.
    bool pendingFlag = false;

    // For inspection (tests, the field's bookkeeping): the pointers in order.
    std::vector<IController*> ActiveControllers() const;
    std::vector<IController*> PendingControllers() const;

private:
    struct Entry {
        IController* controller;
        bool owned;  // recorded when added, so that exit never reads a destroyed static
    };
    static void Dispose(std::vector<Entry>& removed);

    std::vector<Entry> active_;
    std::vector<Entry> pending_;
    std::vector<Entry> starting_;  // being flushed
    std::vector<Entry> removed_;   // swept out by Update, deleted after the sweep
};

}  // namespace Core

extern Core::ControllerManager kernel;

// addController on the global manager.
void AddController(IController* controller);
