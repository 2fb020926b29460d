/*
 * Ties a widget's effects to the observer that owns them: Attach starts a copy and registers it,
 * Draw marks it as seen, and DetachAll or Forget drops the pointers.
 */
#include "engine/EffectList.h"

#include <algorithm>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleLibrary.h"

EffectList::EffectList(EffectObserver& observer) : observer_(observer) {}

EffectList::EffectList() : observer_(effectObserver) {}

EffectList::~EffectList()
{
    DetachAll();
}

EffectRecord* EffectList::Attach(const std::string& name)
{
    // The copy lives in a pooled block sized for it.
    ParticleEffect* effect = new ParticleEffect(particleLibrary.GetEffect(name));
    effect->Start();
    effect->name = name;
    EffectRecord* record = observer_.Attach(name, effect, this);
    records_.push_back(record);
    return record;
}

ParticleEffect* EffectList::AddEffect(const std::string& name)
{
    return Attach(name)->effect;
}

void EffectList::Draw()
{
    for (EffectRecord* record : records_) {
        record->effect->Draw();
        // The observer's Update advances only marked effects and then clears the mark, so an
        // effect that is not drawn stands still.
        record->drawn = true;
    }
}

void EffectList::DetachAll()
{
    for (EffectRecord* record : records_) {
        record->effect->finished = true;
        // With no owner left, the observer will not call Forget on this list when it frees the
        // record.
        record->owner = nullptr;
    }
    records_.clear();
}

void EffectList::Forget(EffectRecord* record)
{
    records_.erase(std::remove(records_.begin(), records_.end(), record), records_.end());
}
