/*
 * Lets scripts post messages to the engine's message manager and clear it; both methods are bound
 * directly, without wrappers.
 */
#include "engine/bindings/BindingGroups.h"

#include <luabind/luabind.hpp>

#include "engine/MessageManager.h"

void BindMessageQueue(lua_State* L)
{
    using namespace luabind;
    using Core::MessageManagerImpl;
    module(L)[
        class_<MessageManagerImpl>("MessageManager")
            .def("ClearAll", &MessageManagerImpl::ClearAll)
            .def("putMessage", &MessageManagerImpl::putMessage)
    ];
}
