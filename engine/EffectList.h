#pragma once
// The effects drawn over one widget (or one square of a screen): each
// AddEffect takes a running copy of a library effect, which the effect
// observer owns, advances while it is drawn and frees when it ends. The
// list holds only pointers to the observer's records.
//
//     ParticleEffect* glow = widget->AddEffect("Glow");
//     glow->SetPosition(20, 10);  // relative to the widget
//     ...                         // drawn by Widget::DrawTree
//     glow->Finish();             // freed by the observer once it has died down
#include <string>
#include <vector>

#include "engine/Widget.h"

class EffectObserver;
class ParticleEffect;
struct EffectRecord;

class EffectList : public WidgetEffects {
public:
    // Effects attached through this list belong to `observer`.
    explicit EffectList(EffectObserver& observer);
    EffectList();  // the global effect observer
    // Detaches what is left, so the observer never writes into a list that
    // is gone.
    ~EffectList() override;
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // A started copy of the named effect of the particle library (an empty
    // one, after the library's error box, for a name that is not loaded).
    // The caller may move or finish it, never delete it.
    ParticleEffect* AddEffect(const std::string& name);
    // The same, answering the observer's record of the new effect.
    EffectRecord* Attach(const std::string& name);

    bool Empty() const override { return records_.empty(); }
    // Draws every effect in the order of attachment and marks it drawn.
    void Draw() override;
    // Finishes every effect and lets go of it; the observer frees them at
    // its next update. The list is empty afterwards.
    void DetachAll() override;

    size_t Size() const { return records_.size(); }
    const std::vector<EffectRecord*>& Records() const { return records_; }

private:
    friend class EffectObserver;
    // Called by the observer when it frees a record of this list.
    void Forget(EffectRecord* record);

    EffectObserver& observer_;
    std::vector<EffectRecord*> records_;
};
