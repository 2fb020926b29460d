#include "engine/Controller.h"

namespace Core {

ControllerManager::~ControllerManager()
{
    EndAll();
}

void ControllerManager::EndAll()
{
    // The lists are emptied before any destructor runs, which may call back
    // (RemoveController, addController); what those add goes in the next round.
    while (!active_.empty() || !starting_.empty() || !pending_.empty()) {
        std::vector<Entry> rest;
        rest.swap(active_);
        rest.insert(rest.end(), starting_.begin(), starting_.end());
        rest.insert(rest.end(), pending_.begin(), pending_.end());
        starting_.clear();
        pending_.clear();
        Dispose(rest);
    }
    pendingFlag = false;
}

void ControllerManager::Dispose(std::vector<Entry>& removed)
{
    // Deleted only after the lists are consistent again: a destructor may
    // call back into the manager (RemoveController, addController).
    for (Entry& e : removed)
        if (e.controller && e.owned)
            delete e.controller;
    removed.clear();
}

void ControllerManager::addController(IController* controller)
{
    if (!controller)
        return;
    pending_.push_back(Entry{controller, controller->IsOwnedByManager()});
    pendingFlag = true;
}

void ControllerManager::FlushPending()
{
    pendingFlag = false;
    // Controllers added during this flush wait for the next one.
    starting_.clear();
    starting_.swap(pending_);
    // A controller killed before its start (in the frame it was added) is
    // never called: it joins the active list dead and goes at the next pass.
    for (size_t i = 0; i < starting_.size(); ++i)
        if (IController* c = starting_[i].controller)
            if (!c->dead)
                c->Update(0.0f);
    // A starting controller may have been removed by another's first update.
    for (Entry& e : starting_)
        if (e.controller)
            active_.push_back(e);
    starting_.clear();
}

void ControllerManager::Update(float dt)
{
    // The active list is compacted in place and the dead wait in a kept
    // list: a frame of the game's loop allocates nothing here.
    auto sweep = [this] {
        size_t kept = 0;
        for (Entry& e : active_) {
            if (!e.controller)
                continue;
            e.owned = e.controller->IsOwnedByManager();
            if (e.controller->dead)
                removed_.push_back(e);
            else
                active_[kept++] = e;
        }
        active_.resize(kept);
    };

    sweep();
    Dispose(removed_);

    // New controllers go to pending, so the active list only shrinks (entries
    // are nulled by RemoveController) while this loop runs.
    for (size_t i = 0; i < active_.size(); ++i) {
        IController* c = active_[i].controller;
        if (!c || c->dead)
            continue;  // killed earlier in this pass: never called again
        if (c->IsFinished())
            c->dead = true;
        else if (!c->paused)
            c->Update(dt);
    }

    sweep();
    Dispose(removed_);
}

void ControllerManager::PauseController(const std::string& name)
{
    // Only running controllers: one not started yet starts unpaused.
    for (Entry& e : active_)
        if (e.controller && e.controller->name == name)
            e.controller->paused = true;
}

void ControllerManager::ResumeController(const std::string& name)
{
    for (Entry& e : active_)
        if (e.controller && e.controller->name == name)
            e.controller->paused = false;
}

void ControllerManager::KillController(const std::string& name)
{
    // The active ones, those being started by a flush now under way, and
    // those added since the last flush (in this frame): a controller added
    // in the same frame as its killer must not outlive what the killer frees.
    for (std::vector<Entry>* list : {&active_, &starting_, &pending_})
        for (Entry& e : *list)
            if (e.controller && e.controller->name == name)
                e.controller->dead = true;
}

void ControllerManager::RemoveController(IController* controller)
{
    if (!controller)
        return;
    for (Entry& e : active_)
        if (e.controller == controller)
            e.controller = nullptr;
    for (Entry& e : pending_)
        if (e.controller == controller)
            e.controller = nullptr;
    for (Entry& e : starting_)
        if (e.controller == controller)
            e.controller = nullptr;
}

std::vector<IController*> ControllerManager::ActiveControllers() const
{
    std::vector<IController*> out;
    for (const Entry& e : active_)
        if (e.controller)
            out.push_back(e.controller);
    return out;
}

std::vector<IController*> ControllerManager::PendingControllers() const
{
    std::vector<IController*> out;
    for (const Entry& e : pending_)
        if (e.controller)
            out.push_back(e.controller);
    return out;
}

}  // namespace Core

void AddController(IController* controller)
{
    kernel.addController(controller);
}
