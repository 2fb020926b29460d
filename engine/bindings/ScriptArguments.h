#pragma once
// Handle arguments that scripts may also pass as nil.
#include <string>

#include <boost/optional.hpp>
#include <luabind/object.hpp>

#include "engine/ScriptHandles.h"

// The handle, or none for nil; anything else is a script error naming the
// class expected.
template <class Handle>
boost::optional<Handle> HandleOrNil(const luabind::object& value, const char* expected)
{
    if (!value.is_valid() || luabind::type(value) == LUA_TNIL)
        return boost::none;
    boost::optional<Handle> handle = luabind::object_cast_nothrow<Handle>(value);
    if (!handle)
        throw ScriptError(std::string("ожидается ") + expected + " или nil");
    return handle;
}
