#include "engine/ScriptBindings.h"

#include <algorithm>
#include <vector>

#include <luabind/luabind.hpp>

#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/LuaBridge.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "engine/bindings/BindingGroups.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

namespace {

std::vector<ScriptBindingGroup>& AddedGroups()
{
    static std::vector<ScriptBindingGroup> groups;
    return groups;
}

}  // namespace

void AddScriptBindingGroup(ScriptBindingGroup group)
{
    std::vector<ScriptBindingGroup>& groups = AddedGroups();
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
        groups.push_back(group);
}

void RegisterScriptBindings()
{
    lua_State* L = LuaState();
    if (!L) {
        gameLog.Error("LUA", "привязки не зарегистрированы: состояние Lua не создано");
        return;
    }
    // Registration raises only on a programming error (a class bound twice
    // under different names); it must not cross into the caller.
    try {
        BindValues(L);
        BindMessages(L);
        BindScreen(L);
        BindEffects(L);
        BindControllers(L);
        BindEngineFunctions(L);
        for (ScriptBindingGroup group : AddedGroups())
            group(L);
        BindSound(L);
        BindMessageQueue(L);
        BindGameInfo(L);
        // The cut-scene classes follow the groups, before the globals.
        RegisterAnimationBindings(L);

        // The engine's single objects: references, never owned by Lua.
        luabind::object globals = luabind::globals(L);
        globals["GUI"] = &GUI;
        globals["Screen"] = &screen;
        globals["Sound"] = &soundSystem;
        globals["controlFactory"] = &controlFactory;
        globals["kernel"] = &kernel;
        globals["gameInfo"] = &gameInfo;
        globals["messageManager"] = &messageManager;
    } catch (const std::exception& e) {
        ShowErrorBox("LUA", e.what());
    }
}
