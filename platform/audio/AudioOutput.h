#pragma once
// The sound card: an SDL audio device at 44100 Hz stereo that pulls its
// frames from a mixer on SDL's audio thread. With SDL_AUDIODRIVER=dummy
// (tests, CI) the device exists but nothing is heard.
#include <cstdint>
#include <string>

namespace platform {

class AudioMixer;

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device and starts it. On failure answers false with
    // the reason in error; the mixer still works, nothing is heard.
    bool Open(AudioMixer& mixer, std::string& error);
    void Pause();
    void Resume();
    void Close();
    bool IsOpen() const { return device_ != 0; }

private:
    static void Callback(void* userdata, uint8_t* stream, int length);
    uint32_t device_ = 0;
    AudioMixer* mixer_ = nullptr;
};

}  // namespace platform
