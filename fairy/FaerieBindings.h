#pragma once
// The fairy's start-up functions as scripts see them: LoadFaerieJobPresets,
// LoadFaerieAnimations, HideFaerie, StartInitFaerie, EndInitFaerie.
struct lua_State;

void BindFaerieFunctions(lua_State* L);
