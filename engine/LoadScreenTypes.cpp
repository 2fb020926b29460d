/*
 * Adds three widget classes to the shared widgetFactory in one call, each keyed by a string
 * matching its class name.
 */
#include "engine/LoadScreenTypes.h"

#include "engine/LayeredAnimation.h"
#include "engine/LoadScreen.h"
#include "engine/SplashesWidget.h"
#include "engine/TypeRegistry.h"

void RegisterLoadScreenTypes()
{
    widgetFactory.Register<LoadScreenWidget>("LoadScreenWidget");
    widgetFactory.Register<SplashesWidget>("SplashesWidget");
    widgetFactory.Register<LayeredAnimation>("LayeredAnimation");
}
