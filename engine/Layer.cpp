#include "engine/Layer.h"

#include "engine/LuaBridge.h"
#include "engine/MessageManager.h"

namespace {
ScriptCallHook scriptCallHook;
}

void SetScriptCallHook(ScriptCallHook hook)
{
    scriptCallHook = std::move(hook);
}

void CallScriptFunction(const std::string& function, const Message* message)
{
    if (scriptCallHook) {
        scriptCallHook(function, message);
        return;
    }
    if (message)
        CallLuaFunction(function, *message);
    else
        CallLuaFunction(function);
}

void ScriptHandler::handle(const Message& message)
{
    // The bridge reports a failing script call itself; the dispatch goes on.
    CallScriptFunction(function_, &message);
}

Layer::~Layer() = default;

void Layer::Draw()
{
    drawn = true;
}

void Layer::DispatchMessages()
{
    // A handler may put new messages; they are taken next, before older ones.
    while (!messageManager.IsEmpty()) {
        Message message = messageManager.getMessage();
        if (handler)
            handler->handle(message);
    }
}
