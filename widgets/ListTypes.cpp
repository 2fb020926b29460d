#include "widgets/ListTypes.h"

#include "engine/TypeRegistry.h"
#include "widgets/ListBox.h"

void RegisterListTypes()
{
    widgetFactory.Register<ListBox>("ListBox");
}
