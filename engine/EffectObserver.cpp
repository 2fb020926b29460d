#include "engine/EffectObserver.h"

#include <algorithm>

#include "engine/EffectList.h"
#include "engine/ParticleEffect.h"

EffectRecord::EffectRecord(const std::string& name_, ParticleEffect* effect_, EffectList* owner_)
    : name(name_), selfEnding(effect_ && effect_->selfEnding), effect(effect_), owner(owner_)
{
}

EffectRecord::~EffectRecord()
{
    // Back to the pool with the effect's own size.
    delete effect;
}

EffectObserver::EffectObserver() : IController("EffectObserver")
{
    // A global: the manager may drop it from its lists, never delete it.
    SetOwnedByManager(false);
}

EffectObserver::~EffectObserver()
{
    kernel.RemoveController(this);
    FreeAll();
}

void EffectObserver::FreeAll()
{
    std::vector<std::unique_ptr<EffectRecord>> freed;
    freed.swap(records_);
    for (const auto& record : freed)
        if (record->owner)
            record->owner->Forget(record.get());
    // Destroyed after the list is whole (empty) again.
    freed.clear();
}

EffectRecord* EffectObserver::Attach(const std::string& name, ParticleEffect* effect, EffectList* owner)
{
    records_.push_back(std::make_unique<EffectRecord>(name, effect, owner));
    return records_.back().get();
}

void EffectObserver::Update(float dt)
{
    for (const auto& record : records_) {
        record->drawnBefore = record->drawn;
        if (record->drawn) {
            record->effect->Update(dt);
            record->drawn = false;
        }
    }
    // Freeing one record never makes another one removable, so one pass in
    // order frees exactly what a search restarted after every removal would.
    auto removable = [](const std::unique_ptr<EffectRecord>& record) {
        return record->effect->finished || (record->selfEnding && !record->drawn && !record->drawnBefore);
    };
    if (std::none_of(records_.begin(), records_.end(), removable))
        return;
    std::vector<std::unique_ptr<EffectRecord>> kept;
    kept.reserve(records_.size());
    std::vector<std::unique_ptr<EffectRecord>> freed;
    for (auto& record : records_) {
        if (!removable(record)) {
            kept.push_back(std::move(record));
            continue;
        }
        if (record->owner)
            record->owner->Forget(record.get());
        record->owner = nullptr;
        freed.push_back(std::move(record));
    }
    records_.swap(kept);
    // Destroyed after the list is whole again.
    freed.clear();
}
