#include "widgets/ListTypes.h"

#include "engine/TypeRegistry.h"
#include "widgets/ListBox.h"
#include "widgets/Locator.h"

void RegisterListTypes()
{
    widgetFactory.Register<ListBox>("ListBox");
    widgetFactory.Register<Locator>("Locator");
}
