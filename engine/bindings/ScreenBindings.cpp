#include "engine/bindings/BindingGroups.h"
#include "engine/bindings/ScriptArguments.h"
#include "engine/bindings/ScriptWidget.h"

#include <string>

#include <luabind/luabind.hpp>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"

namespace {

// Layers reach the screen only through checked handles: a dead one is a
// script error instead of a dangling layer on the screen. nil stays a null
// layer, which the screen skips.
Layer* LayerArgument(const luabind::object& layer)
{
    boost::optional<ScriptLayer> handle = HandleOrNil<ScriptLayer>(layer, "Layer");
    return handle ? &handle->Get() : nullptr;
}

void PushLayer(Core::ScreenImpl& screen, const luabind::object& layer)
{
    screen.pushLayer(LayerArgument(layer));
}

void SetMainLayer(Core::ScreenImpl& screen, const luabind::object& layer)
{
    screen.setMainLayer(LayerArgument(layer));
}

luabind::object GetLayer(Core::GUIManager&, lua_State* L, const std::string& name)
{
    Layer* layer = FindScriptLayer(name);
    if (!layer)
        return luabind::object();
    return luabind::object(L, ScriptLayer(name, layer));
}

void LoadText(Core::GUIManager& gui, const std::string& file)
{
    gui.LoadText(file);
}

void LoadLayers(Core::GUIManager& gui, const std::string& file)
{
    gui.LoadLayers(file);
}

// Accepted and without effect; a dead layer is still an error.
void SetLayerUpdate(const ScriptLayer& layer, bool)
{
    layer.Get().setUpdate();
}

luabind::object GetWidget(const ScriptLayer& layer, lua_State* L, const std::string& name)
{
    return ScriptWidget(L, layer.Get().getWidget(name));
}

// Widgets are reached through weak references: a widget deleted while a
// script holds it makes each use a script error.
using WidgetRef = ScriptRef<Widget>;

void AcceptMessage(const WidgetRef& widget, const Message& message)
{
    widget.Get().AcceptMessage(message);
}

Message QueryState(const WidgetRef& widget, const Message& message)
{
    return widget.Get().QueryState(message);
}

void SetWidgetColor(const WidgetRef& widget, const Color& colour)
{
    widget.Get().setColor(colour);
}

void SetWidgetUpdate(const WidgetRef& widget, bool on)
{
    widget.Get().setUpdate(on);
}

}  // namespace

luabind::object ScriptWidget(lua_State* L, Widget* widget)
{
    if (!widget)
        return luabind::object();
    return luabind::object(L, ScriptRef<Widget>(widget));
}

void BindScreen(lua_State* L)
{
    using namespace luabind;
    using Core::ScreenImpl;
    module(L)[
        class_<ScreenImpl>("ScreenImpl")
            .def("pushLayer", &PushLayer)
            .def("popLayer", &ScreenImpl::popLayer)
            .def("setMainLayer", &SetMainLayer)
            .def("Clear", &ScreenImpl::Clear)
            .def("RemoveLayer", &ScreenImpl::RemoveLayer)
            .def("StoreSnapShot", &ScreenImpl::StoreSnapShot)
            .def("LoadSnapShot", &ScreenImpl::LoadSnapShot)
            .def("isLayerOnScreen", &ScreenImpl::isLayerOnScreen),
        class_<Core::GUIManager>("GUIManager")
            .def("getLayer", &GetLayer)
            .def("LoadLayers", &LoadLayers)
            .def("LoadText", &LoadText),
        class_<ScriptLayer>("Layer")
            .def("getWidget", &GetWidget)
            .def("setUpdate", &SetLayerUpdate),
        class_<WidgetRef>("Widget")
            .def("AcceptMessage", &AcceptMessage)
            .def("QueryState", &QueryState)
            .def("setColor", &SetWidgetColor)
            .def("setUpdate", &SetWidgetUpdate)
    ];
}
