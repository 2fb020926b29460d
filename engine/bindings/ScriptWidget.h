#pragma once
// Widgets as scripts see them: a weak reference of class `Widget`, nil for
// none. Bindings that hand widgets to scripts go through this.
#include <luabind/object.hpp>

class Widget;

luabind::object ScriptWidget(lua_State* L, Widget* widget);
