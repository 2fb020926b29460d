/*
 * Feeds a mixer's output to SDL's default audio device. Open starts the audio subsystem and the
 * device, whose thread then runs Callback; there the mixer fills SDL's buffer and the values are
 * clipped. The mixer is held by plain pointer, so it must outlive the open device.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/Mixer.h"

namespace platform {

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open(AudioMixer& mixer, std::string& error)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AudioMixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    mixer_ = &mixer;
    // No changes allowed: SDL converts to whatever the card wants.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        // Undoes the subsystem start here, because Close returns early while device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixer_ = nullptr;
        return false;
    }
    device_ = device;
    // SDL opens devices paused, so no callback runs before this line and mixer_ is already set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Pause()
{
    if (device_)
        SDL_PauseAudioDevice(device_, 1);
}

void AudioOutput::Resume()
{
    if (device_)
        SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::Close()
{
    if (!device_)
        return;
    // Closing waits for a running callback, so the mixer is not touched afterwards.
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device_ = 0;
    mixer_ = nullptr;
}

void AudioOutput::Callback(void* userdata, uint8_t* stream, int length)
{
    auto* self = static_cast<AudioOutput*>(userdata);
    float* out = reinterpret_cast<float*>(stream);
    // A stereo float frame takes 8 bytes: 8192 bytes are 1024 frames.
    size_t frames = static_cast<size_t>(length) / (2 * sizeof(float));
    self->mixer_->Render(out, frames);
    // Several loud sounds together can pass full scale.
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
