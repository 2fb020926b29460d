#include "screens/ScreensTypes.h"

#include "engine/TypeRegistry.h"
#include "screens/MainMenu.h"
#include "screens/MoreGames.h"
#include "screens/PlainScreens.h"

void RegisterScreensTypes()
{
    widgetFactory.Register<MainMenu>("MainMenu");
    widgetFactory.Register<MoreGames>("MoreGames");
    widgetFactory.Register<Options>("Options");
    widgetFactory.Register<Profiles>("Profiles");
}
