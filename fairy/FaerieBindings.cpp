/*
 * Passes script calls on to the one global fairy and registers those wrappers with Lua. The
 * scripts choose the order of the calls.
 */
#include "fairy/FaerieBindings.h"

#include <string>

#include <luabind/luabind.hpp>

#include "engine/ParticleLibrary.h"
#include "fairy/Faerie.h"
#include "foundation/ResourceManager.h"

namespace {

void LoadFaerieJobPresets(const std::string& file)
{
    faerie.LoadJobPresets(file);
}

void LoadFaerieAnimations(const std::string& file)
{
    faerie.LoadAnimations(file);
}

void HideFaerie()
{
    // Fades her out, which also empties her queue and drops a pending message and hint.
    faerie.Hide(false, false);
}

void EndInitFaerie()
{
    faerie.Init();
}

// Her pictures and effects come first: Reset forgets any show effect.
void StartInitFaerie()
{
    resourceManager.LoadResourceFile("FaerieResource.xml");
    particleLibrary.LoadParticles("FaerieEffects.xml");
    particleLibrary.LoadEffects("FaerieEffects.xml");
    faerie.Reset();
}

}  // namespace

void BindFaerieFunctions(lua_State* L)
{
    using namespace luabind;
    // With no name given to module, luabind puts the functions in Lua's global table, so scripts
    // call them without a prefix.
    module(L)[
        def("LoadFaerieJobPresets", &LoadFaerieJobPresets),
        def("LoadFaerieAnimations", &LoadFaerieAnimations),
        def("HideFaerie", &HideFaerie),
        def("EndInitFaerie", &EndInitFaerie),
        def("StartInitFaerie", &StartInitFaerie)
    ];
}
