/*
 * Ties each name to a widget class in the shared factory, which can make these screens by name
 * only after this has run.
 */
#include "screens/ScreensTypes.h"

#include "engine/TypeRegistry.h"
#include "screens/Credits.h"
#include "screens/FinalScreen.h"
#include "screens/Help.h"
#include "screens/Highscores.h"
#include "screens/MainMenu.h"
#include "screens/MoreGames.h"
#include "screens/PlainScreens.h"
#include "screens/Presentation.h"

void RegisterScreensTypes()
{
    widgetFactory.Register<MainMenu>("MainMenu");
    widgetFactory.Register<MoreGames>("MoreGames");
    // Options and Profiles behave alike but are separate classes, each registered under its own
    // name.
    widgetFactory.Register<Options>("Options");
    widgetFactory.Register<Profiles>("Profiles");
    widgetFactory.Register<Highscores>("Highscores");
    widgetFactory.Register<Presentation>("Presentation");
    widgetFactory.Register<Help>("Help");
    widgetFactory.Register<Credits>("Credits");
    widgetFactory.Register<FinalScreen>("FinalScreen");
}
