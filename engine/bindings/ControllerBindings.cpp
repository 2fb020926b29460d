/*
 * Lets scripts create controllers by type name and pass them to the controller manager. Create
 * wraps the new controller in a ScriptController handle, and addController takes it out of the
 * handle again through Hand, so a script never deals with a bare IController pointer.
 */
#include "engine/bindings/BindingGroups.h"
#include "engine/bindings/ScriptArguments.h"

#include <string>

#include <luabind/luabind.hpp>

#include "engine/Controller.h"
#include "engine/ScriptHandles.h"
#include "engine/TypeRegistry.h"
#include "foundation/VariableSet.h"

namespace {

// nil (an unknown type's Create) is ignored, as the manager ignores null.
void HandToManager(Core::ControllerManager& manager, const luabind::object& controller)
{
    // An argument that is neither nil nor a controller handle raises a script error here, before
    // the manager is touched.
    boost::optional<ScriptController> handle = HandleOrNil<ScriptController>(controller, "IController");
    if (handle)
        manager.addController(handle->Hand());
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
