#pragma once
// A particle effect attached to a widget, held weakly: the effect observer
// frees an effect once it has died down or its widget has gone, and this
// handle then simply has nothing to move or finish.
#include <string>

#include "engine/EffectObserver.h"
#include "engine/ScriptHandles.h"

class Widget;

class ISpyAttachedEffect {
public:
    // A started copy of the named effect, placed relative to the widget.
    void Attach(Widget* owner, const std::string& name, float x, float y);
    void MoveTo(float x, float y);
    // Lets it die down, and forgets it.
    void Finish();
    // Forgets it; it plays on with its widget.
    void Forget() { record_ = ScriptRef<EffectRecord>(); }
    bool Exists() const { return record_.IsAlive(); }

private:
    ScriptRef<EffectRecord> record_;
};
