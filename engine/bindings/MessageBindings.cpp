/*
 * Gives scripts the Message class, which they can build and query, and VariableSet, the typed
 * values a message carries. Most methods are bound directly. Widget values pass through two
 * wrappers, so that a script sees a weak handle where the set itself works with a Widget pointer.
 */
#include "engine/bindings/BindingGroups.h"
#include "engine/bindings/ScriptArguments.h"
#include "engine/bindings/ScriptWidget.h"

#include <string>

#include <luabind/dependency_policy.hpp>
#include <luabind/luabind.hpp>

#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "foundation/Message.h"
#include "foundation/VariableSet.h"

namespace {

luabind::object GetWidget(VariableSet& set, lua_State* L, const std::string& name)
{
    // A null widget from the set reaches the script as nil.
    return ScriptWidget(L, set.getWidget(name));
}

// nil stores no widget; a dead widget is a script error.
void SetWidget(VariableSet& set, const std::string& name, const luabind::object& widget)
{
    // A value that is neither nil nor a widget handle throws here, and a dead handle throws in Get
    // while the arguments are evaluated; either way the set keeps what it held.
    boost::optional<ScriptRef<Widget>> handle = HandleOrNil<ScriptRef<Widget>>(widget, "Widget");
    set.setWidget(name, handle ? &handle->Get() : nullptr);
}

}  // namespace

void BindMessages(lua_State* L)
{
    using namespace luabind;
    using IsName = bool (Message::*)(const std::string&) const;
    using IsNameData = bool (Message::*)(const std::string&, const std::string&) const;
    using Variables = VariableSet& (Message::*)();
    // The casts pick one overload each, since the bare address of an overloaded method is
    // ambiguous. getVariables is bound in its non-const form, so scripts can write into the set.
    // Constructors are told apart by argument types: Message("Show", 3) takes the string and int
    // form, Message("Show", "a") the one with two strings.
    module(L)[
        class_<Message>("Message")
            .def(constructor<const std::string&>())
            .def(constructor<const std::string&, const std::string&>())
            .def(constructor<const std::string&, int>())
            .def(constructor<const std::string&, const std::string&, int>())
            .def("is", static_cast<IsName>(&Message::is))
            .def("is", static_cast<IsNameData>(&Message::is))
            // The message's own set; the set keeps the message alive while
            // the script holds it.
            .def("getVariables", static_cast<Variables>(&Message::getVariables), dependency(result, _1))
            .def("getIntegerParam", &Message::getIntegerParam)
            .def("getData", &Message::getData),
        class_<VariableSet>("VariableSet")
            .def(constructor<>())
            // A read of another kind than the one held throws boost::bad_get;
            // luabind turns it into a script error.
            .def("getBool", &VariableSet::getBool)
            .def("getInt", &VariableSet::getInt)
            .def("getFloat", &VariableSet::getFloat)
            .def("getString", &VariableSet::getString)
            .def("getColor", &VariableSet::getColor)
            .def("getPoint", &VariableSet::getPoint)
            .def("getWidget", &GetWidget)
            .def("setBool", &VariableSet::setBool)
            .def("setInt", &VariableSet::setInt)
            .def("setFloat", &VariableSet::setFloat)
            .def("setString", &VariableSet::setString)
            .def("setColor", &VariableSet::setColor)
            .def("setPoint", &VariableSet::setPoint)
            .def("setWidget", &SetWidget)
    ];
}
