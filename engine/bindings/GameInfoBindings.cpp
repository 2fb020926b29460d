#include "engine/bindings/BindingGroups.h"

#include <luabind/luabind.hpp>

#include "progress/GameInfo.h"

void BindGameInfo(lua_State* L)
{
    using namespace luabind;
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
            .def("ContinueSavedGame", &GameInfo::ContinueSavedGame)
            .def("ResetAllProgress", &GameInfo::ResetAllProgress)
            .def("SaveState", &GameInfo::SaveState)
            // The menus write the player file after each change they make.
            .def("Save", &GameInfo::Save)
            .def("PlayerInBonusLevel", &GameInfo::PlayerInBonusLevel)
            .def("PlayerInBooks", &GameInfo::PlayerInBooks)
            .def("PlayerInGame", &GameInfo::PlayerInGame)
            .def("getCurrentScreen", &GameInfo::getCurrentScreen)
            .def("NeedStartISpyLevel", &GameInfo::NeedStartISpyLevel)
            .def("getCompletedISpyLevels", &GameInfo::getCompletedISpyLevels)
            .def("CompleteISpyLevel", &GameInfo::CompleteISpyLevel)
            .def("LoadHintMessages", &GameInfo::LoadHintMessages)
            .def("FadeInGameTrack", &GameInfo::FadeInGameTrack)
            .def("setLevel", &GameInfo::setLevel)
            .def("ToggleDebugScreen", &GameInfo::ToggleDebugScreen)
            .def("myDebug1", &GameInfo::myDebug1)
            .def("PushMenuInGame", &GameInfo::PushMenuInGame)
            .def("PopMenuInGame", &GameInfo::PopMenuInGame)
            .def("MenuInGameExit", &GameInfo::MenuInGameExit)
            .def("DoCommand", &GameInfo::DoCommand)
            .def("AddResultToHighScores", &GameInfo::AddResultToHighScores)
            .def("IncLevel", &GameInfo::IncLevel)
            .def("MenuInGameOnScreen", &GameInfo::MenuInGameOnScreen)
            .def("UploadBooksAndBonus", &GameInfo::UploadBooksAndBonus)
            .def("ReleaseBooksAndBonus", &GameInfo::ReleaseBooksAndBonus)
            .def("getMoreGames", &GameInfo::getMoreGames)
            .def("PartnerLogoExist", &GameInfo::PartnerLogoExist)
            .def("PartnerButtonClick", &GameInfo::PartnerButtonClick)
    ];
}
