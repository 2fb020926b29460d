#pragma once
// Samples and music tracks played by name. The resource manager registers
// them while it reads resource files; screens, widgets and scripts (global
// "Sound") play them. Samples pick one of their files at random with a
// random pitch; tracks are file streams with fades and delayed starts.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

namespace Sound {

struct SoundSample {
    struct Variant {
        uint32_t handle = 0;     // 0 when the file did not load
        uint32_t frequency = 0;  // the file's own
    };
    std::string name;
    float volumeFactor = -1.0f;        // below 0: the sample's own volume
    float freqFactor = -1.0f;          // below 0: the file's own frequency, no variation
    float freqFactorVariation = 0.0f;  // half-width of the random pitch spread
    int32_t pan = 0;                   // -101: leave the pan as it is
    std::vector<Variant> variants;
};

enum class TrackState { FadingIn = 0, FadingOut = 1, Playing = 2, Delayed = 3, Stopped = 4 };

struct SoundTrack {
    std::string name;
    std::string tag;
    uint32_t stream = 0;
    uint32_t channel = 0;  // copied from stream before every volume change
    uint32_t volume = 0;   // last given to the channel, 0..100
    uint32_t fadeStart = 0;
    TrackState state = TrackState::Stopped;
    bool playing = false;
    bool loop = false;
    bool useSoundVolume = false;  // follows the sound volume instead of the music volume
    float elapsed = 0.0f;         // seconds since the current fade or delay began
    float fadeTime = 0.0f;
    float delay = 0.0f;
};

class SoundSystemImpl {
public:
    SoundSystemImpl();
    ~SoundSystemImpl();
    SoundSystemImpl(const SoundSystemImpl&) = delete;
    SoundSystemImpl& operator=(const SoundSystemImpl&) = delete;

    // Opens the default output device (called when the main window is created).
    void Init();
    // Output follows the window's activation.
    void Pause();
    void Resume();
    // Stops and closes the output; every sample and stream is freed with it.
    void Free();
    void Release() { Free(); }
    bool IsOutputOpen() const { return output_.IsOpen(); }
    // Frees the output and forgets every sample and track; then opens the
    // output again if it was open.
    void ReleaseAndInit();

    // files: names under "sound\" separated by ";", one variant each.
    void AddSample(const std::string& name, const std::string& files, int mix, float volumeFactor,
                   float freqFactor, float freqFactorVariation, int pan);
    void AddTrack(const std::string& name, const std::string& tag, const std::string& file,
                  bool useSoundVolume);

    void PlaySample(const std::string& name);
    void PlaySampleWithPitch(const std::string& name, float factor);
    void StopAllSounds();

    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    uint32_t SoundVolume() const { return soundVolume_; }
    uint32_t MusicVolume() const { return musicVolume_; }

    void PlayTrack(const std::string& name);
    void PlayTrackMuted(const std::string& name);
    bool IsTrackPlaying(const std::string& name);
    void SetTrackVolume(const std::string& name, int volume);
    void StopTrack(const std::string& name);
    void FadeInTrack(const std::string& name, float seconds, bool loop);
    void FadeInTrackContinue(const std::string& name, float seconds, bool loop);
    void FadeOutTrack(const std::string& name, float seconds);
    void FadeOutAllTracks(float seconds);
    void DelayPlayTrack(const std::string& name, float delay, float seconds, bool loop);
    void SaveState();
    void RestoreState();

    // Advances fades and delays; dt is the frame's time step in seconds.
    void Update(float dt);

    // The first entry of the name, or null; these report nothing.
    const SoundSample* FindSample(const std::string& name) const;
    const SoundTrack* FindTrack(const std::string& name) const;
    // Channel of the sample's most recent playback (0 if none).
    uint32_t LastChannel(const std::string& name) const;
    const std::vector<std::string>& SavedTrackNames() const { return savedTrackNames_; }

    // What plays beneath; with no output open, tests render it themselves.
    platform::AudioMixer& Mixer() { return mixer_; }
    // Where the random draws come from (0..32767); the game's generator by default.
    void SetRandomSource(std::function<int()> source);

private:
    SoundTrack* Track(const std::string& name);  // shows the error when unknown
    void PlaySampleAt(const std::string& name, bool withPitch, float factor);
    void StartTrack(SoundTrack& track, uint32_t volume);
    void BeginFadeIn(const std::string& name, float seconds, bool loop, bool restart);
    void BeginFadeOut(SoundTrack& track, float seconds);
    void GiveVolume(SoundTrack& track, uint32_t volume);
    uint32_t TargetVolume(const SoundTrack& track) const;
    void OpenOutput();

    std::vector<SoundSample> samples_;
    std::vector<SoundTrack> tracks_;
    std::vector<std::string> savedTrackNames_;
    std::map<std::string, uint32_t> lastChannels_;
    // What the decoded samples take of the samples' account; given back when
    // they are freed.
    size_t sampleBytes_ = 0;
    uint32_t soundVolume_ = 75;
    uint32_t musicVolume_ = 75;
    bool outputWanted_ = false;  // Init was called and Free was not
    std::function<int()> random_;
    platform::AudioMixer mixer_;
    platform::AudioOutput output_;  // after the mixer: closed before it goes
};

}  // namespace Sound

extern Sound::SoundSystemImpl soundSystem;
