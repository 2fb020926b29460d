/*
 * Registers GameInfo, which holds settings, players and progress, as one Lua class. Most entries
 * are member functions bound directly. Others, such as ContinueSavedGame, SaveState,
 * getCurrentScreen and PushMenuInGame, are free functions: luabind passes the object as their
 * first argument, so a script calls both kinds with the same colon syntax.
 */
#include "engine/bindings/BindingGroups.h"

#include <luabind/luabind.hpp>

#include "engine/GameScreens.h"
#include "progress/GameInfo.h"

// No constructor is bound, so a script cannot make a GameInfo of its own; it works on an object
// that C++ code hands to it.
void BindGameInfo(lua_State* L)
{
    using namespace luabind;
    // The quoted names are the script interface. A C++ method can be renamed without touching the
    // scripts as long as its string stays, while a changed string shows up only at run time, when
    // a script calls the old name. luabind deduces the argument and result types from each
    // function pointer, so a new parameter changes what scripts must pass. Overloading one of
    // these methods makes its plain address ambiguous; it then needs a cast to the wanted
    // signature.
    module(L)[
        class_<GameInfo>("GameInfo")
            .def("setMusicVolume", &GameInfo::setMusicVolume)
            .def("getMusicVolume", &GameInfo::getMusicVolume)
            .def("setSoundVolume", &GameInfo::setSoundVolume)
            .def("getSoundVolume", &GameInfo::getSoundVolume)
            .def("setHintsEnabled", &GameInfo::setHintsEnabled)
            .def("isHintsEnabled", &GameInfo::isHintsEnabled)
            .def("setFullScreen", &GameInfo::setFullScreen)
            .def("isFullScreen", &GameInfo::isFullScreen)
            .def("setCustomCursor", &GameInfo::setCustomCursor)
            .def("isCustomCursor", &GameInfo::isCustomCursor)
            .def("AddNewPlayer", &GameInfo::AddNewPlayer)
            .def("DeletePlayer", &GameInfo::DeletePlayer)
            .def("setActivePlayer", &GameInfo::setActivePlayer)
            .def("NoPlayers", &GameInfo::NoPlayers)
            .def("getName", &GameInfo::getName)
            .def("getPlayerName", &GameInfo::getPlayerName)
            .def("getNumberOfPlayers", &GameInfo::getNumberOfPlayers)
            .def("isPlayerExist", &GameInfo::isPlayerExist)
            .def("NoSavedStates", &GameInfo::NoSavedStates)
            .def("isSavedStateInLevel", &GameInfo::isSavedStateInLevel)
            .def("ContinueSavedGame", &ContinueSavedGame)
            .def("ResetAllProgress", &GameInfo::ResetAllProgress)
            .def("SaveState", &SaveState)
            // The menus write the player file after each change they make.
            .def("Save", &GameInfo::Save)
            .def("PlayerInBonusLevel", &GameInfo::PlayerInBonusLevel)
            .def("PlayerInISpyLevel", &GameInfo::PlayerInISpyLevel)
            .def("PlayerInBooks", &GameInfo::PlayerInBooks)
            .def("PlayerInGame", &GameInfo::PlayerInGame)
            .def("getCurrentScreen", &getCurrentScreen)
            .def("NeedStartISpyLevel", &GameInfo::NeedStartISpyLevel)
            .def("getCompletedISpyLevels", &GameInfo::getCompletedISpyLevels)
            .def("CompleteISpyLevel", &GameInfo::CompleteISpyLevel)
            .def("LoadHintMessages", &GameInfo::LoadHintMessages)
            .def("FadeInGameTrack", &GameInfo::FadeInGameTrack)
            .def("setLevel", &GameInfo::setLevel)
            .def("getLevel", &GameInfo::getLevel)
            .def("GetLevelName", &GameInfo::GetLevelName)
            .def("isCheatMode", &GameInfo::isCheatMode)
            .def("ToggleDebugScreen", &GameInfo::ToggleDebugScreen)
            .def("myDebug1", &GameInfo::myDebug1)
            .def("PushMenuInGame", &PushMenuInGame)
            .def("PopMenuInGame", &PopMenuInGame)
            .def("MenuInGameExit", &MenuInGameExit)
            .def("DoCommand", &GameInfo::DoCommand)
            .def("AddResultToHighScores", &GameInfo::AddResultToHighScores)
            .def("IncLevel", &GameInfo::IncLevel)
            .def("MenuInGameOnScreen", &GameInfo::MenuInGameOnScreen)
            .def("UploadBooksAndBonus", &UploadBooksAndBonus)
            .def("ReleaseBooksAndBonus", &ReleaseBooksAndBonus)
            .def("getMoreGames", &GameInfo::getMoreGames)
            .def("PartnerLogoExist", &GameInfo::PartnerLogoExist)
            .def("PartnerButtonClick", &GameInfo::PartnerButtonClick)
    ];
}
