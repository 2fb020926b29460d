/*
 * Exposes layered animations to Lua in two stages. The classes and free functions are registered
 * for a Lua state; after that each LayerSet can be published as a global table under its own name.
 * A script goes from set to layer name to object name, and finds the layer itself under the key
 * "layer". The tables hold plain pointers, so a set has to be unpublished before its layers and
 * objects are destroyed.
 */
#include "engine/bindings/BindingGroups.h"

#include <luabind/luabind.hpp>

#include "engine/LayeredAnimation.h"
#include "engine/LuaBridge.h"

void RegisterAnimationBindings(lua_State* L)
{
    using namespace luabind;
    module(L)[
        class_<LayerSet>("LayerSet")
            .def("getLayer", &LayerSet::getLayer),
        class_<AnimLayer>("AnimLayer")
            .def_readwrite("x", &AnimLayer::x)
            .def_readwrite("y", &AnimLayer::y)
            .def_readwrite("scale", &AnimLayer::scale)
            .def_readwrite("isVisible", &AnimLayer::isVisible)
            .def("getObject", &AnimLayer::getObject),
        class_<LayerObject>("LayerObject")
            .def_readwrite("x", &LayerObject::x)
            .def_readwrite("y", &LayerObject::y)
            .def_readwrite("rotX", &LayerObject::rotX)
            .def_readwrite("rotY", &LayerObject::rotY)
            .def_readwrite("scale", &LayerObject::scale)
            .def_readwrite("scaleX", &LayerObject::scaleX)
            .def_readwrite("scaleY", &LayerObject::scaleY)
            .def_readwrite("angle", &LayerObject::angle)
            .def_readwrite("isVisible", &LayerObject::isVisible)
            .def_readwrite("color", &LayerObject::color)
            .def("Do", &LayerObject::Do),
        def("SetIdTextScene", &SetIdTextScene),
        def("SetAlpha", &SetAlpha),
        def("SetSpeed", &SetSpeed)
    ];
}

void PublishLayerSet(LayerSet& set)
{
    lua_State* L = LuaState();
    if (!L)
        return;
    using namespace luabind;
    // The objects stay the widget's: the tables hold plain references.
    object table = newtable(L);
    // Names act as keys: of two layers with one name the later wins, and an object named "layer"
    // would replace the layer's own entry.
    for (auto& layer : set.layers) {
        object entry = newtable(L);
        entry["layer"] = layer.get();
        for (auto& item : layer->objects)
            entry[item->name] = item.get();
        table[layer->name] = entry;
    }
    globals(L)[set.name] = table;
}

void UnpublishLayerSet(const std::string& name)
{
    // The empty object is stored as nil, which removes the global.
    if (lua_State* L = LuaState())
        luabind::globals(L)[name] = luabind::object();
}
