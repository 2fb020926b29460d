#pragma once
// The groups of the script interface, each registered by a file of its own
// so that a change to one class rebuilds one group. RegisterScriptBindings
// calls them in this order; a later group may use the classes of an earlier
// one. Each function is one luabind module registration in the global
// namespace. An engine subsystem that brings script functions or classes of
// its own (the particle effects, the cut-scenes) adds its group function in a
// file of its own and one call at its place in RegisterScriptBindings; a
// floor above the engine (the fairy's functions) hands its group to
// AddScriptBindingGroup. Objects that scripts hold but do not own go out
// as checked handles (engine/ScriptHandles.h, ScriptWidget.h).
struct lua_State;

// Spline, Point, Color.
void BindValues(lua_State* L);
// Message, VariableSet.
void BindMessages(lua_State* L);
// ScreenImpl, GUIManager, Layer, Widget.
void BindScreen(lua_State* L);
// Effect, and AddEffect of Widget (after BindScreen).
void BindEffects(lua_State* L);
// ControllerManager, TControllerFactory, IController.
void BindControllers(lua_State* L);
// The engine's free functions.
void BindEngineFunctions(lua_State* L);
// SoundSystem.
void BindSound(lua_State* L);
// MessageManager.
void BindMessageQueue(lua_State* L);
// GameInfo.
void BindGameInfo(lua_State* L);
// LayerSet, AnimLayer, LayerObject and the cut-scene functions (after the groups).
void RegisterAnimationBindings(lua_State* L);
