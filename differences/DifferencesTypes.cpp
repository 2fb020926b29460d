/*
 * Ties the type name "BonusLevel" to its class in the widget factory.
 */
#include "differences/DifferencesTypes.h"

#include "differences/BonusLevel.h"
#include "engine/TypeRegistry.h"

void RegisterDifferencesTypes()
{
    widgetFactory.Register<BonusLevel>("BonusLevel");
}
