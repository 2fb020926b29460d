/*
 * Ties two element names to their widget classes in widgetFactory, which must already exist.
 */
#include "hidden/HiddenTypes.h"

#include "engine/TypeRegistry.h"
#include "hidden/ISpyLevel.h"
#include "hidden/ISpyLevelComplete.h"

void RegisterHiddenTypes()
{
    widgetFactory.Register<ISpyLevel>("ISpyLevel");
    widgetFactory.Register<ISpyLevelComplete>("ISpyLevelComplete");
}
