/*
 * Guards what scripts hold: a layer handle is checked against the current lookup before each use,
 * and a controller is owned by its handle until Hand passes it on. Misuse raises ScriptError.
 */
#include "engine/ScriptHandles.h"

#include "engine/Controller.h"
#include "engine/GUIManager.h"

namespace {
ScriptLayerLookup layerLookup;
}

void SetScriptLayerLookup(ScriptLayerLookup lookup)
{
    layerLookup = std::move(lookup);
}

Layer* FindScriptLayer(const std::string& name)
{
    return layerLookup ? layerLookup(name) : GUI.getLayer(name);
}

bool ScriptLayer::IsAlive() const
{
    // Compares addresses without dereferencing layer_, so a different layer under the same name
    // does not pass.
    return layer_ && FindScriptLayer(name_) == layer_;
}

Layer& ScriptLayer::Get() const
{
    if (!IsAlive())
        throw ScriptError("слой \"" + name_ + "\" уже удалён");
    return *layer_;
}

struct ScriptController::State {
    std::unique_ptr<IController> owned;
};

ScriptController::ScriptController(IController* created) : state_(std::make_shared<State>())
{
    state_->owned.reset(created);
}

IController* ScriptController::Hand()
{
    if (!state_->owned)
        throw ScriptError("контроллер уже передан менеджеру");
    // release leaves `owned` null, which makes a second Hand throw.
    return state_->owned.release();
}

bool ScriptController::IsHanded() const
{
    return !state_->owned;
}
