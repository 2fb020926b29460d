#include "engine/TypeRegistry.h"
#include "widgets/Button.h"

void RegisterButtonTypes()
{
    widgetFactory.Register<Button>("Button");
    widgetFactory.Register<OldButton>("OldButton");
}
