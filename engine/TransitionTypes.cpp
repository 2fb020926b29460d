/*
 * Ties four transition classes to creators that construct them from a VariableSet; a name
 * registered earlier keeps its first creator.
 */
#include "engine/TransitionTypes.h"
#include "engine/CrossFade.h"
#include "engine/Fader.h"
#include "engine/SliderTransitions.h"
#include "engine/TypeRegistry.h"

void RegisterTransitionTypes()
{
    controlFactory.Register<Fader>("Fader");
    controlFactory.Register<FadePushSlider>("FadePushSlider");
    controlFactory.Register<FadePopSlider>("FadePopSlider");
    controlFactory.Register<CrossFade>("CrossFade");
}
