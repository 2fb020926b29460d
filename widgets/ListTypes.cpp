/*
 * Binds four element names to their widget classes in widgetFactory, so it has to run before those
 * names are looked up.
 */
#include "widgets/ListTypes.h"

#include "engine/TypeRegistry.h"
#include "widgets/EditorLists.h"
#include "widgets/ListBox.h"
#include "widgets/Locator.h"

void RegisterListTypes()
{
    widgetFactory.Register<ListBox>("ListBox");
    widgetFactory.Register<Locator>("Locator");
    widgetFactory.Register<EditorFileList>("EditorFileList");
    widgetFactory.Register<ChipSelecter>("ChipSelecter");
}
