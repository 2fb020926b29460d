/*
 * Joins the subsystems to the engine. One function calls each subsystem's registration in turn;
 * the other hands that function over, along with the fairy's script bindings and the information
 * screens.
 */
#include "game/GameTypes.h"

#include "books/BooksTypes.h"
#include "differences/DifferencesTypes.h"
#include "engine/GameScreens.h"
#include "engine/LoadScreenTypes.h"
#include "engine/ScriptBindings.h"
#include "engine/TransitionTypes.h"
#include "engine/TypeRegistry.h"
#include "fairy/FaerieBindings.h"
#include "fairy/FaerieEditor.h"
#include "fairy/FaerieObject.h"
#include "field/rules/GameField.h"
#include "hidden/HiddenTypes.h"
#include "screens/ScreensTypes.h"
#include "widgets/ButtonTypes.h"
#include "widgets/HintTypes.h"
#include "widgets/InputTypes.h"
#include "widgets/ListTypes.h"

void RegisterEveryGameType()
{
    // Each subsystem's Register<Subsystem>Types() is called here, controller
    // types first, then widget types.
    RegisterTransitionTypes();
    RegisterButtonTypes();
    RegisterInputTypes();
    RegisterListTypes();
    RegisterHintTypes();
    RegisterLoadScreenTypes();
    RegisterFaerieTypes();
    RegisterFieldTypes();
    RegisterBooksTypes();
    RegisterDifferencesTypes();
    RegisterScreensTypes();
    RegisterHiddenTypes();
    RegisterFaerieSceneObject();
}

void InstallGameFloors()
{
    // Passed as a pointer, not called: this runs during static construction, before controlFactory
    // and widgetFactory are built, and registering needs them.
    InstallGameTypes(&RegisterEveryGameType);
    AddScriptBindingGroup(&BindFaerieFunctions);
    InstallGameInfoScreens();
}
