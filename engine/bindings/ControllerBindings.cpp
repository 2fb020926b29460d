#include "engine/bindings/BindingGroups.h"

#include <string>

#include <luabind/luabind.hpp>

#include "engine/Controller.h"
#include "engine/ScriptHandles.h"
#include "engine/TypeRegistry.h"
#include "foundation/VariableSet.h"

namespace {

void HandToManager(Core::ControllerManager& manager, ScriptController& controller)
{
    manager.addController(controller.Hand());
}

luabind::object CreateController(const ControllerFactory& factory, lua_State* L, const std::string& type,
                                 VariableSet& parameters)
{
    IController* created = factory.Create(type, parameters);
    if (!created)
        return luabind::object();
    return luabind::object(L, ScriptController(created));
}

}  // namespace

void BindControllers(lua_State* L)
{
    using namespace luabind;
    module(L)[
        class_<Core::ControllerManager>("ControllerManager")
            .def("addController", &HandToManager),
        class_<ControllerFactory>("TControllerFactory")
            .def("Create", &CreateController),
        class_<ScriptController>("IController")
    ];
}
