#include "engine/bindings/BindingGroups.h"

#include <string>

#include <luabind/luabind.hpp>
#include <luabind/make_function.hpp>

#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"

namespace {

// What scripts hold of an attached effect: a handle without methods, which
// goes dead when the observer frees the effect.
using EffectRef = ScriptRef<EffectRecord>;

EffectRef AddEffect(const ScriptRef<Widget>& widget, const std::string& name)
{
    Widget& w = widget.Get();
    w.AddEffect(name);
    // The record just attached is the last of the widget's list.
    const auto& records = static_cast<EffectList&>(*w.effects).Records();
    return EffectRef(records.back());
}

}  // namespace

void BindEffects(lua_State* L)
{
    using namespace luabind;
    module(L)[class_<EffectRef>("Effect")];
    // A method of the widget class bound with the screen's classes.
    object widgetClass = globals(L)["Widget"];
    if (type(widgetClass) != LUA_TNIL)
        widgetClass["AddEffect"] = make_function(L, &AddEffect);
}
