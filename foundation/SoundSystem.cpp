#include "foundation/SoundSystem.h"

void Sound::SoundSystemImpl::Init() {}
void Sound::SoundSystemImpl::Update(float) {}
void Sound::SoundSystemImpl::Pause() {}
void Sound::SoundSystemImpl::Resume() {}
void Sound::SoundSystemImpl::Release() {}
