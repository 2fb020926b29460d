#pragma once
// The game's own mixer: whole samples played on channels with their own
// frequency, volume and pan, and file streams that loop or play once. The
// audio device pulls from it on its own thread (AudioOutput.h); tests call
// Render directly and listen to the buffer. Every call takes the one lock
// that the audio thread also takes.
//
// Handles are never 0. A handle names its kind and a slot and carries the
// slot's generation, so a handle kept after its playback ended never touches
// a newer playback in the same slot: it is simply ignored.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/SoundFile.h"

namespace platform {

class AudioMixer {
public:
    static constexpr int kRate = 44100;          // output frames per second
    static constexpr int kMaxChannels = 256;     // sample playbacks at once
    static constexpr int kMinFrequency = 100;
    static constexpr int kMaxFrequency = 100000;
    static constexpr int kKeep = -1;             // frequency or volume: the sample's own
    static constexpr int kKeepPan = -101;        // pan: leave it as it is (centre for a new channel)

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Decodes the whole file and keeps it as 16-bit values at its own channel
    // count; at most maxPlays channels of it sound at once.
    // 0 on failure, with the reason in *error. A sound that would take more
    // than maxBytes is refused (before or while it is decoded), and then
    // *beyondBytes is set.
    uint32_t LoadSample(const std::string& nativePath, int maxPlays, std::string* error = nullptr,
                        size_t maxBytes = SIZE_MAX, bool* beyondBytes = nullptr);
    // The bytes the sample's values take; 0 for an unknown handle.
    size_t SampleBytes(uint32_t sample) const;
    // The file's own frequency; 0 for an unknown handle.
    uint32_t SampleFrequency(uint32_t sample) const;
    void FreeSample(uint32_t sample);

    // Plays the sample once from its start on a new channel. frequency in Hz
    // (kKeep: the file's own), volume 0..100 (kKeep: 100), pan -100 (left) ..
    // 100 (right). Answers the channel, or 0 when the sample is unknown or
    // already sounds its maximum number of times.
    uint32_t PlaySample(uint32_t sample, int frequency, int volume, int pan);
    void StopChannel(uint32_t channel);

    // Opens the file for streaming; it does not play yet. 0 on failure.
    // A file that opens but is damaged or cut short plays what it holds and
    // says so in warning.
    uint32_t CreateStream(const std::string& nativePath, std::string* error = nullptr,
                          std::string* warning = nullptr);
    // restart: from the beginning; otherwise it continues where it stopped
    // (a stream that had played to its end starts again).
    void PlayStream(uint32_t stream, bool restart, bool loop);
    // Stops a stream and keeps its position.
    void StopStream(uint32_t stream);
    void FreeStream(uint32_t stream);

    // Volume 0..100 of a channel or a stream.
    void SetVolume(uint32_t channelOrStream, int volume);

    struct PlaybackInfo {
        bool playing = false;
        uint32_t sample = 0;    // channels: the sample played
        int frequency = 0;
        int volume = 0;
        int pan = 0;
        bool loop = false;      // streams
        uint64_t position = 0;  // source frames played since the (re)start
    };
    // False for a handle that names nothing (any more).
    bool GetInfo(uint32_t channelOrStream, PlaybackInfo& info) const;
    bool IsPlaying(uint32_t channelOrStream) const;
    int PlayingChannels() const;

    // Stops everything and forgets every sample and stream.
    void FreeAll();

    // Mixes the next frames into out (interleaved stereo, overwritten).
    // Values are not clipped.
    void Render(float* out, size_t frames);

private:
    struct Sample;
    struct Channel;
    struct Stream;

    Sample* FindSample(uint32_t handle);
    const Sample* FindSample(uint32_t handle) const;
    Channel* FindChannel(uint32_t handle);
    const Channel* FindChannel(uint32_t handle) const;
    Stream* FindStream(uint32_t handle);
    const Stream* FindStream(uint32_t handle) const;

    void MixChannel(Channel& channel, float* out, size_t frames);
    void MixStream(Stream& stream, float* out, size_t frames);
    bool RefillStream(Stream& stream);
    void ResetStream(Stream& stream);

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<Sample>> samples_;
    std::vector<std::unique_ptr<Channel>> channels_;
    std::vector<std::unique_ptr<Stream>> streams_;
};

}  // namespace platform
