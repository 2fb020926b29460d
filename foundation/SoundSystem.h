#pragma once
// Samples and music tracks played by name. This first cut holds only what
// the main loop and the window call; the sound system grows here.
#include <string>

namespace Sound {

class SoundSystemImpl {
public:
    // Opens the default output device (called when the main window is created).
    void Init();
    void Update(float dt);
    void Pause();
    void Resume();
    // Stops and closes the output.
    void Release();
};

}  // namespace Sound

extern Sound::SoundSystemImpl soundSystem;
