/*
 * Exposes the sound system to scripts as one class. Its methods are bound straight to
 * SoundSystemImpl, so their parameters are what scripts must pass; PlayTrack alone goes through a
 * wrapper, which takes one more argument.
 */
#include "engine/bindings/BindingGroups.h"

#include <string>

#include <luabind/luabind.hpp>

#include "foundation/SoundSystem.h"

namespace {

// The flag is accepted and changes nothing.
void PlayTrack(Sound::SoundSystemImpl& sound, const std::string& name, bool)
{
    sound.PlayTrack(name);
}

}  // namespace

void BindSound(lua_State* L)
{
    using namespace luabind;
    using Sound::SoundSystemImpl;
    // luabind matches a call by its argument count, so scripts have to pass PlayTrack's flag:
    // PlayTrack(name) alone matches nothing and is a script error.
    module(L)[
        class_<SoundSystemImpl>("SoundSystem")
            .def("PlaySample", &SoundSystemImpl::PlaySample)
            .def("PlayTrack", &PlayTrack)
            .def("FadeInTrack", &SoundSystemImpl::FadeInTrack)
            .def("FadeInTrackContinue", &SoundSystemImpl::FadeInTrackContinue)
            .def("FadeOutTrack", &SoundSystemImpl::FadeOutTrack)
            .def("FadeOutAllTracks", &SoundSystemImpl::FadeOutAllTracks)
            .def("DelayPlayTrack", &SoundSystemImpl::DelayPlayTrack)
            .def("SetSoundVolume", &SoundSystemImpl::SetSoundVolume)
            .def("SetMusicVolume", &SoundSystemImpl::SetMusicVolume)
            .def("ReleaseAndInit", &SoundSystemImpl::ReleaseAndInit)
            .def("SaveState", &SoundSystemImpl::SaveState)
            .def("RestoreState", &SoundSystemImpl::RestoreState)
            .def("StopAllSounds", &SoundSystemImpl::StopAllSounds)
    ];
}
