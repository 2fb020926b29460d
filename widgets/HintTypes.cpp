/*
 * Ties two element names to the widget classes the factory builds for them.
 */
#include "widgets/HintTypes.h"
#include "engine/TypeRegistry.h"
#include "widgets/ContinueGameConfirm.h"
#include "widgets/HintWidget.h"

void RegisterHintTypes()
{
    widgetFactory.Register<HintWidget>("HintWidget");
    widgetFactory.Register<ContinueGameConfirm>("ContinueGameConfirm");
}
