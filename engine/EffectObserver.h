#pragma once
// The one controller that owns every effect attached to a widget (or to
// any other EffectList): once per frame it advances the effects that were
// drawn since its last update, and frees those that have finished, or that
// end by themselves and were not drawn in the last two updates (their
// layer left the screen).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Controller.h"
#include "engine/ScriptHandles.h"

class EffectList;
class ParticleEffect;

// One attached effect. Scripts hold it through a weak reference, so that a
// handle outliving the effect is never a dangling pointer.
struct EffectRecord : public ScriptReferable {
    EffectRecord(const std::string& name, ParticleEffect* effect, EffectList* owner);
    ~EffectRecord();
    EffectRecord(const EffectRecord&) = delete;
    EffectRecord& operator=(const EffectRecord&) = delete;

    std::string name;
    bool selfEnding = false;
    ParticleEffect* effect = nullptr;  // owned; a pooled block of its own size
    EffectList* owner = nullptr;       // the list that shows it; null once detached
    bool drawn = true;                 // drawn since the last update
    bool drawnBefore = true;           // drawn as of the last update
};

class EffectObserver : public IController {
public:
    // A global, never the controller manager's to delete.
    EffectObserver();
    // Takes its effects out of their lists and frees them, and leaves the
    // controller manager, so that nothing is left pointing at it at exit.
    ~EffectObserver() override;
    EffectObserver(const EffectObserver&) = delete;
    EffectObserver& operator=(const EffectObserver&) = delete;

    // Advances what was drawn, then frees what is done. Called by the
    // controller manager every frame; with 0 by code that wants the memory
    // of effects it has just finished back at once.
    void Update(float dt) override;
    bool IsFinished() override { return false; }

    // Takes ownership of a started effect shown by `owner`.
    EffectRecord* Attach(const std::string& name, ParticleEffect* effect, EffectList* owner);
    // Takes every effect out of its list and frees it (at exit, before the
    // layers go, and in the destructor).
    void FreeAll();

    size_t Count() const { return records_.size(); }
    // In the order of attachment.
    const std::vector<std::unique_ptr<EffectRecord>>& Records() const { return records_; }

private:
    std::vector<std::unique_ptr<EffectRecord>> records_;
};

extern EffectObserver effectObserver;
