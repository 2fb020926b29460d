/*
 * Each call looks the record up again instead of keeping its effect; Finish drops the handle even
 * when the record is already gone, so a second Finish does nothing.
 */
#include "hidden/ISpyAttachedEffect.h"

#include "engine/ParticleEffect.h"
#include "engine/Widget.h"

void ISpyAttachedEffect::Attach(Widget* owner, const std::string& name, float x, float y)
{
    EffectRecord* record = owner->AttachEffect(name);
    record_ = ScriptRef<EffectRecord>(record);
    record->effect->SetPosition(x, y);
    record->effect->Start();
}

void ISpyAttachedEffect::MoveTo(float x, float y)
{
    if (EffectRecord* record = record_.Pointer())
        record->effect->SetPosition(x, y);
}

void ISpyAttachedEffect::Finish()
{
    if (EffectRecord* record = record_.Pointer())
        record->effect->Finish();
    Forget();
}
