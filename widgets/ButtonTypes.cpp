/*
 * Binds each element name to the class that widgetFactory uses for it; the names are the ones
 * layer files write.
 */
#include "widgets/ButtonTypes.h"
#include "engine/TypeRegistry.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/RoundButton.h"

void RegisterButtonTypes()
{
    widgetFactory.Register<Button>("Button");
    widgetFactory.Register<OldButton>("OldButton");
    widgetFactory.Register<CheckBox>("CheckBox");
    widgetFactory.Register<RoundButton>("RoundButton");
}
