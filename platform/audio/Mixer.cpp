/*
 * Decodes sounds into slots and adds the playing ones together into a stereo float buffer. Callers
 * get handles made of kind, generation and slot, and the Find methods turn these back into slots
 * or null. PlaySample lets a channel share a sample's decoded values, while a stream decodes its
 * file in chunks as Render needs them. Both end in MixInterpolated, which steps through source
 * frames in 32.32 fixed point and so changes the rate on the way. The slot lists are guarded by
 * lock_: the public calls take it, and the private helpers expect it to be held.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

enum Kind : uint32_t { kSampleKind = 1, kChannelKind = 2, kStreamKind = 3 };

// A handle keeps its kind in bits 30 and 31, the generation in the 14 bits below, and slot + 1 in
// the low 16.
constexpr uint32_t kSlotMask = 0xFFFF;
constexpr uint32_t kGenerationMask = 0x3FFF;
constexpr size_t kMaxSlots = kSlotMask - 1;
// Frames decoded at a time for a stream.
constexpr size_t kStreamChunk = 4096;
// Turns the low 32 bits of a position into a fraction: 0x80000000 becomes 0.5.
constexpr float kFracScale = 1.0f / 4294967296.0f;

// Storing slot + 1 keeps the low half non-zero. A channel (kind 2) of generation 1 in slot 0 gets
// 0x80010001.
uint32_t MakeHandle(Kind kind, uint16_t generation, size_t slot)
{
    return (static_cast<uint32_t>(kind) << 30) | (static_cast<uint32_t>(generation) << 16) |
           static_cast<uint32_t>(slot + 1);
}

// Runs 1, 2, up to 16383 and then 1 again; 0 stays the mark of a slot that was never taken. A very
// old handle can match again after 16383 reuses of its slot.
uint16_t NextGeneration(uint16_t generation)
{
    return static_cast<uint16_t>(generation % kGenerationMask + 1);
}

// Answers null for a wrong kind, a slot out of range, a freed slot or an older generation. Slots
// are not tested for null because TakeSlot fills them as it adds them and the lists never shrink.
template <class T>
T* Lookup(const std::vector<std::unique_ptr<T>>& slots, uint32_t handle, Kind kind)
{
    if ((handle >> 30) != kind)
        return nullptr;
    size_t slot = handle & kSlotMask;
    if (slot == 0 || slot > slots.size())
        return nullptr;
    T* item = slots[slot - 1].get();
    if (!item->used || item->generation != ((handle >> 16) & kGenerationMask))
        return nullptr;
    return item;
}

// Finds an unused slot or makes one; answers its index, or -1 when full.
template <class T>
long TakeSlot(std::vector<std::unique_ptr<T>>& slots, size_t limit)
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i]->used)
            return static_cast<long>(i);
    if (slots.size() >= limit)
        return -1;
    // Items live behind pointers, so growing the list does not move them. The new one still counts
    // as unused until the caller sets used, which must happen under the same lock.
    slots.push_back(std::make_unique<T>());
    return static_cast<long>(slots.size() - 1);
}

// 32.32 fixed-point source frames per output frame.
uint64_t StepFor(int frequency)
{
    // 22050 Hz gives 0x80000000, half a source frame for each output frame; 44100 Hz gives exactly
    // 1 << 32. The mixing code divides by this step, so frequency must be above 0.
    return (static_cast<uint64_t>(frequency) << 32) / AudioMixer::kRate;
}

int ClampVolume(int volume) { return std::clamp(volume, 0, 100); }

}  // namespace

struct AudioMixer::Sample {
    bool used = false;
    // Survives the freeing of the slot, so that the next user gets a different handle.
    uint16_t generation = 0;
    // 16-bit frames of `channels` values followed by one silent frame, so
    // that interpolation past the last frame needs no test.
    std::shared_ptr<const std::vector<int16_t>> data;
    int channels = 1;
    // Does not count the silent closing frame.
    uint64_t frames = 0;
    int rate = 0;
    int maxPlays = 1;
};

struct AudioMixer::Channel {
    bool used = false;
    uint16_t generation = 0;
    // Handle of the sample played, which PlaySample counts against maxPlays and FreeSample uses to
    // find the channels to stop.
    uint32_t sample = 0;
    std::shared_ptr<const std::vector<int16_t>> data;
    int channels = 1;
    uint64_t position = 0;  // 32.32 source frames
    uint64_t step = 0;
    // The sample's frame count in 32.32; the channel is released once position reaches it.
    uint64_t end = 0;
    int frequency = 0;
    int volume = 100;
    int pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

struct AudioMixer::Stream {
    bool used = false;
    uint16_t generation = 0;
    std::unique_ptr<SoundFileReader> reader;
    // count decoded frames, then room for a silent frame after the last one.
    std::vector<float> buffer;
    size_t count = 0;
    uint64_t position = 0;  // 32.32 frames from the start of buffer
    uint64_t step = 0;
    uint64_t consumed = 0;  // frames that left the buffer since the start
    bool playing = false;
    bool loop = false;
    bool eof = false;       // the file has no more frames for this pass
    bool ended = false;     // played to its end
    int volume = 100;
};

namespace {

// Pan weakens the far side and leaves the near one at full gain: volume 80 with pan 50 gives left
// 0.4 and right 0.8. Both arguments must already be clamped, or a gain could turn negative.
void UpdateGains(int volume, int pan, float& left, float& right)
{
    float gain = volume / 100.0f;
    left = gain * (pan > 0 ? (100 - pan) / 100.0f : 1.0f);
    right = gain * (pan < 0 ? (100 + pan) / 100.0f : 1.0f);
}

// Where MixInterpolated reads its frames. Load(i) gives frames i and i + 1 as
// left, right, next left, next right, each times Scale(): 16-bit values come
// as they are and the gains take the 1 / 32768 instead. That factor is a power
// of two, so the sum is the same float as from the decoder's v / 32768.
struct StereoFloats {
    static constexpr float Scale() { return 1.0f; }
    const float* src;
#if defined(__SSE2__)
    __m128 Load(size_t i) const { return _mm_loadu_ps(src + 2 * i); }
#else
    void Load(size_t i, float* four) const { std::memcpy(four, src + 2 * i, 4 * sizeof(float)); }
#endif
};

#if defined(__SSE2__)
// The four low 16-bit values as floats of the same value.
inline __m128 WidenPcm16(__m128i values)
{
    // Pairing a value with itself puts it in the upper half of a 32-bit lane, and the arithmetic
    // shift brings it down with its sign: 0xFFFE becomes 0xFFFEFFFE, then -2.
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(values, values), 16));
}
#endif

struct StereoPcm16 {
    static constexpr float Scale() { return kPcmScale; }
    const int16_t* src;
#if defined(__SSE2__)
    __m128 Load(size_t i) const
    {
        // Reads exactly 8 bytes, two stereo frames, so it stays within the data even when i is the
        // last frame and i + 1 the silent one.
        return WidenPcm16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * i)));
    }
#else
    void Load(size_t i, float* four) const
    {
        for (int k = 0; k < 4; ++k)
            four[k] = src[2 * i + k];
    }
#endif
};

// Mono is heard on both sides.
struct MonoPcm16 {
    static constexpr float Scale() { return kPcmScale; }
    const int16_t* src;
#if defined(__SSE2__)
    __m128 Load(size_t i) const
    {
        int32_t pair;
        // Copies two mono frames in one go; memcpy because an odd i is not aligned for a 32-bit
        // read.
        std::memcpy(&pair, src + i, sizeof pair);
        const __m128 two = WidenPcm16(_mm_cvtsi32_si128(pair));
        // Doubles the pair m0 m1 into m0 m0 m1 m1, the same layout that stereo sources give.
        return _mm_unpacklo_ps(two, two);
    }
#else
    void Load(size_t i, float* four) const
    {
        four[0] = four[1] = src[i];
        four[2] = four[3] = src[i + 1];
    }
#endif
};

// Adds frames of linearly interpolated source to out; position advances by
// step. The caller makes sure every index read exists.
template <class Source>
inline void MixInterpolated(Source source, uint64_t& position, uint64_t step, float left,
                            float right, float* out, size_t frames)
{
    // The upper half of pos is the frame index, the lower half the way to the next frame. Halfway
    // between values 100 and 200 the result is 150. Working on a local copy means position is
    // written back once, after the loop.
    uint64_t pos = position;
    left *= Source::Scale();
    right *= Source::Scale();
#if defined(__SSE2__)
    // Both sides at once: this loop is where the mixer spends its time.
    const __m128 gains = _mm_setr_ps(left, right, 0.0f, 0.0f);
    for (size_t i = 0; i < frames; ++i) {
        const __m128 frames01 = source.Load(pos >> 32);  // l0 r0 l1 r1
        const __m128 next = _mm_movehl_ps(frames01, frames01);
        const __m128 frac = _mm_set1_ps(static_cast<float>(static_cast<uint32_t>(pos)) * kFracScale);
        const __m128 value = _mm_add_ps(frames01, _mm_mul_ps(_mm_sub_ps(next, frames01), frac));
        __m64* pair = reinterpret_cast<__m64*>(out + 2 * i);
        // Loads and stores just two floats. A full four-float access would reach into the next
        // output frame and, at the last one, past the end of out.
        __m128 sum = _mm_loadl_pi(_mm_setzero_ps(), pair);
        sum = _mm_add_ps(sum, _mm_mul_ps(value, gains));
        _mm_storel_pi(pair, sum);
        pos += step;
    }
#else
    for (size_t i = 0; i < frames; ++i) {
        float a[4];
        source.Load(pos >> 32, a);
        float frac = static_cast<float>(static_cast<uint32_t>(pos)) * kFracScale;
        float l = a[0] + (a[2] - a[0]) * frac;
        float r = a[1] + (a[3] - a[1]) * frac;
        out[2 * i] += l * left;
        out[2 * i + 1] += r * right;
        pos += step;
    }
#endif
    position = pos;
}

}  // namespace

// Defaulted here and not in the header, because the unique_ptr members need the complete Sample,
// Channel and Stream types to delete them.
AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

AudioMixer::Sample* AudioMixer::FindSample(uint32_t handle) { return Lookup(samples_, handle, kSampleKind); }
const AudioMixer::Sample* AudioMixer::FindSample(uint32_t handle) const { return Lookup(samples_, handle, kSampleKind); }
AudioMixer::Channel* AudioMixer::FindChannel(uint32_t handle) { return Lookup(channels_, handle, kChannelKind); }
const AudioMixer::Channel* AudioMixer::FindChannel(uint32_t handle) const { return Lookup(channels_, handle, kChannelKind); }
AudioMixer::Stream* AudioMixer::FindStream(uint32_t handle) { return Lookup(streams_, handle, kStreamKind); }
const AudioMixer::Stream* AudioMixer::FindStream(uint32_t handle) const { return Lookup(streams_, handle, kStreamKind); }

uint32_t AudioMixer::LoadSample(const std::string& nativePath, int maxPlays, std::string* error, size_t maxBytes,
                                bool* beyondBytes)
{
    // Decoding happens outside the lock: the audio thread keeps playing.
    DecodedSound sound;
    std::string reason;
    // Room is left for the closing frame.
    const size_t closing = 2 * sizeof(int16_t);
    // Subtracts the closing frame at its stereo size of 4 bytes; a limit of 4 or less becomes 0
    // instead of wrapping round to a huge number.
    if (!DecodeSoundFile(nativePath, sound, reason, maxBytes > closing ? maxBytes - closing : 0, beyondBytes)) {
        if (error)
            *error = reason;
        return 0;
    }
    // Appends one zero per channel as the silent frame. Without it, interpolating from the last
    // frame would read past the data.
    sound.pcm.resize(sound.pcm.size() + sound.channels, 0);
    sound.pcm.shrink_to_fit();

    std::lock_guard<std::mutex> guard(lock_);
    long slot = TakeSlot(samples_, kMaxSlots);
    if (slot < 0) {
        if (error)
            *error = "too many samples";
        return 0;
    }
    Sample& sample = *samples_[slot];
    sample.used = true;
    sample.generation = NextGeneration(sample.generation);
    sample.data = std::make_shared<const std::vector<int16_t>>(std::move(sound.pcm));
    sample.channels = sound.channels;
    sample.frames = sound.frames;
    sample.rate = sound.rate;
    sample.maxPlays = std::max(1, maxPlays);
    return MakeHandle(kSampleKind, sample.generation, slot);
}

// Includes the silent frame: a stereo sample of 1000 frames answers 1001 * 2 * 2 = 4004.
size_t AudioMixer::SampleBytes(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const Sample* sample = FindSample(handle);
    return sample && sample->data ? sample->data->size() * sizeof(int16_t) : 0;
}

uint32_t AudioMixer::SampleFrequency(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const Sample* sample = FindSample(handle);
    return sample ? static_cast<uint32_t>(sample->rate) : 0;
}

void AudioMixer::FreeSample(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(lock_);
    Sample* sample = FindSample(handle);
    if (!sample)
        return;
    // Stops the sample's channels first. They share the data, so a channel left running would go
    // on sounding and keep the memory in use.
    for (auto& channel : channels_)
        if (channel->used && channel->sample == handle) {
            channel->used = false;
            channel->data.reset();
        }
    sample->used = false;
    sample->data.reset();
}

uint32_t AudioMixer::PlaySample(uint32_t handle, int frequency, int volume, int pan)
{
    std::lock_guard<std::mutex> guard(lock_);
    Sample* sample = FindSample(handle);
    if (!sample)
        return 0;
    // Channels that have played out were already released by MixChannel, so this counts the ones
    // still sounding. With maxPlays 2 a third call answers 0 and the two running ones go on.
    int plays = 0;
    for (const auto& channel : channels_)
        if (channel->used && channel->sample == handle)
            ++plays;
    if (plays >= sample->maxPlays)
        return 0;
    long slot = TakeSlot(channels_, kMaxChannels);
    if (slot < 0)
        return 0;
    Channel& channel = *channels_[slot];
    channel.used = true;
    channel.generation = NextGeneration(channel.generation);
    channel.sample = handle;
    channel.data = sample->data;
    channel.channels = sample->channels;
    // Frequencies other than kKeep are forced into 100..100000, so a 0 passed here plays at 100
    // Hz.
    channel.frequency = frequency == kKeep ? sample->rate : std::clamp(frequency, kMinFrequency, kMaxFrequency);
    channel.volume = volume == kKeep ? 100 : ClampVolume(volume);
    channel.pan = pan == kKeepPan ? 0 : std::clamp(pan, -100, 100);
    channel.position = 0;
    channel.step = StepFor(channel.frequency);
    channel.end = sample->frames << 32;
    UpdateGains(channel.volume, channel.pan, channel.gainLeft, channel.gainRight);
    return MakeHandle(kChannelKind, channel.generation, slot);
}

void AudioMixer::StopChannel(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Channel* channel = FindChannel(handle)) {
        channel->used = false;
        channel->data.reset();
    }
}

uint32_t AudioMixer::CreateStream(const std::string& nativePath, std::string* error, std::string* warning)
{
    // The file is opened before the lock is taken, so a slow disk does not hold up Render.
    auto opened = std::make_unique<SoundFileReader>();
    std::string reason;
    if (!opened->Open(nativePath, reason)) {
        if (error)
            *error = reason;
        return 0;
    }
    if (warning)
        *warning = opened->Warning();
    std::lock_guard<std::mutex> guard(lock_);
    long slot = TakeSlot(streams_, kMaxSlots);
    if (slot < 0) {
        if (error)
            *error = "too many streams";
        return 0;
    }
    Stream& stream = *streams_[slot];
    stream.used = true;
    stream.generation = NextGeneration(stream.generation);
    stream.reader = std::move(opened);
    stream.buffer.assign((kStreamChunk + 1) * 2, 0.0f);
    stream.step = StepFor(stream.reader->Rate());
    stream.playing = false;
    stream.loop = true;
    stream.volume = 100;
    // Needs the reader to be in place. It also clears the position and end flags that an earlier
    // stream may have left in this slot.
    ResetStream(stream);
    return MakeHandle(kStreamKind, stream.generation, slot);
}

// Setting count to 0 drops the decoded frames, so the next MixStream refills from the start of the
// file.
void AudioMixer::ResetStream(Stream& stream)
{
    stream.reader->Rewind();
    stream.count = 0;
    stream.position = 0;
    stream.consumed = 0;
    stream.eof = false;
    stream.ended = false;
}

void AudioMixer::PlayStream(uint32_t handle, bool restart, bool loop)
{
    std::lock_guard<std::mutex> guard(lock_);
    Stream* stream = FindStream(handle);
    if (!stream)
        return;
    // Without restart, a stream that was merely stopped skips both branches and goes on from its
    // buffered position.
    if (restart || stream->ended)
        ResetStream(*stream);
    else if (loop && stream->eof)
        stream->eof = false;  // the rest of the file is decoded, but now it wraps round
    stream->loop = loop;
    stream->playing = true;
}

void AudioMixer::StopStream(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Stream* stream = FindStream(handle))
        stream->playing = false;
}

// Reader and used go together, since GetInfo reads the rate through the reader of a used stream.
// The buffer stays with the slot for its next stream.
void AudioMixer::FreeStream(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Stream* stream = FindStream(handle)) {
        stream->reader.reset();
        stream->used = false;
        stream->playing = false;
    }
}

// The kind bits let a handle match a channel or a stream, not both. Channels store their gains and
// need them recomputed; MixStream works out its gain on each call.
void AudioMixer::SetVolume(uint32_t handle, int volume)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (Channel* channel = FindChannel(handle)) {
        channel->volume = ClampVolume(volume);
        UpdateGains(channel->volume, channel->pan, channel->gainLeft, channel->gainRight);
    } else if (Stream* stream = FindStream(handle)) {
        stream->volume = ClampVolume(volume);
    }
}

bool AudioMixer::GetInfo(uint32_t handle, PlaybackInfo& info) const
{
    std::lock_guard<std::mutex> guard(lock_);
    if (const Channel* channel = FindChannel(handle)) {
        info = PlaybackInfo();
        info.playing = true;
        info.sample = channel->sample;
        info.frequency = channel->frequency;
        info.volume = channel->volume;
        info.pan = channel->pan;
        info.position = channel->position >> 32;
        return true;
    }
    if (const Stream* stream = FindStream(handle)) {
        info = PlaybackInfo();
        info.playing = stream->playing;
        info.frequency = stream->reader->Rate();
        info.volume = stream->volume;
        info.loop = stream->loop;
        // Frames already dropped from the buffer plus the place within it. Wrapping round does not
        // reset consumed, so the position of a looping stream grows past the file's length.
        info.position = stream->consumed + (stream->position >> 32);
        return true;
    }
    return false;
}

// Takes no lock of its own: GetInfo takes it, and std::mutex must not be locked twice by one
// thread.
bool AudioMixer::IsPlaying(uint32_t handle) const
{
    PlaybackInfo info;
    return GetInfo(handle, info) && info.playing;
}

int AudioMixer::PlayingChannels() const
{
    std::lock_guard<std::mutex> guard(lock_);
    int count = 0;
    for (const auto& channel : channels_)
        count += channel->used ? 1 : 0;
    return count;
}

void AudioMixer::FreeAll()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Slots are emptied but kept. Clearing the lists would start the generations afresh, and an
    // old handle could then name a new sound.
    for (auto& channel : channels_) {
        channel->used = false;
        channel->data.reset();
    }
    for (auto& sample : samples_) {
        sample->used = false;
        sample->data.reset();
    }
    for (auto& stream : streams_) {
        stream->reader.reset();
        stream->used = false;
        stream->playing = false;
    }
}

// Sources add to out, so it has to be zeroed first. The lock is held for the whole mix, including
// the decoding of streams, and other calls wait until it is done.
void AudioMixer::Render(float* out, size_t frames)
{
    std::memset(out, 0, frames * 2 * sizeof(float));
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& channel : channels_)
        if (channel->used)
            MixChannel(*channel, out, frames);
    for (auto& stream : streams_)
        if (stream->used && stream->playing)
            MixStream(*stream, out, frames);
}

void AudioMixer::MixChannel(Channel& channel, float* out, size_t frames)
{
    size_t n = 0;
    // Output frames left before the end, rounded up. A sample of 3 frames at 88200 Hz has a step
    // of 2 frames, which gives 2 outputs, from frames 0 and 2.
    if (channel.position < channel.end)
        n = static_cast<size_t>(std::min<uint64_t>(frames, (channel.end - channel.position + channel.step - 1) / channel.step));
    if (n > 0) {
        const int16_t* src = channel.data->data();
        if (channel.channels == 1)
            MixInterpolated(MonoPcm16{src}, channel.position, channel.step, channel.gainLeft,
                            channel.gainRight, out, n);
        else
            MixInterpolated(StereoPcm16{src}, channel.position, channel.step, channel.gainLeft,
                            channel.gainRight, out, n);
    }
    // Releases the slot as soon as the end is reached, after which the handle names nothing. An
    // empty sample has end 0 and goes on its first Render.
    if (channel.position >= channel.end) {
        channel.used = false;
        channel.data.reset();
    }
}

// Moves the last decoded frame to the front (the next interpolation needs it)
// and decodes after it; at the end of the file a looping stream wraps round
// within the same buffer, so the loop point has neither a gap nor a click.
bool AudioMixer::RefillStream(Stream& stream)
{
    float* buffer = stream.buffer.data();
    if (stream.count > 0) {
        size_t keep = stream.count - 1;
        buffer[0] = buffer[2 * keep];
        buffer[1] = buffer[2 * keep + 1];
        // Requires position to be at or beyond the kept frame, as MixStream ensures, or this would
        // wrap below 0. With count 4096 and position 4095.25 the position becomes 0.25 and
        // consumed grows by 4095, so the sum that GetInfo reports is unchanged.
        stream.position -= static_cast<uint64_t>(keep) << 32;
        stream.consumed += keep;
        stream.count = 1;
    }
    bool rewound = false;
    // A short looping file may wrap several times in one refill: with an empty buffer, 1000 frames
    // fit four times, plus 96 of a fifth pass.
    while (stream.count < kStreamChunk) {
        size_t got = stream.reader->Read(buffer + 2 * stream.count, kStreamChunk - stream.count);
        if (got > 0) {
            stream.count += got;
            rewound = false;
            continue;
        }
        // A file that gives nothing right after a rewind would loop for ever.
        if (stream.loop && !rewound && stream.reader->Rewind()) {
            rewound = true;
            continue;
        }
        stream.eof = true;
        break;
    }
    if (stream.eof) {
        // Gives the last frame a silent neighbour, which lets MixStream play right up to count.
        buffer[2 * stream.count] = 0.0f;
        buffer[2 * stream.count + 1] = 0.0f;
    }
    return stream.count > 0;
}

void AudioMixer::MixStream(Stream& stream, float* out, size_t frames)
{
    const float gain = stream.volume / 100.0f;
    size_t done = 0;
    while (done < frames) {
        // Frames whose index is below limit can be interpolated.
        size_t limit = stream.eof ? stream.count : (stream.count > 0 ? stream.count - 1 : 0);
        uint64_t end = static_cast<uint64_t>(limit) << 32;
        // Before the end of the file the last decoded frame has no known successor, so reaching it
        // calls for a refill. This also covers a fresh stream, where count and position are both
        // 0.
        if (stream.position >= end) {
            if (stream.eof) {
                // The slot stays in use, so the handle remains valid and ended makes the next
                // PlayStream start over. The rest of out keeps what the other sources mixed.
                stream.playing = false;
                stream.ended = true;
                return;
            }
            RefillStream(stream);
            continue;
        }
        // Rounds up as MixChannel does, so position ends at or past end, or the request is filled.
        // A call that crosses a refill goes on at out + 2 * done without a gap.
        size_t n = static_cast<size_t>(
            std::min<uint64_t>(frames - done, (end - stream.position + stream.step - 1) / stream.step));
        MixInterpolated(StereoFloats{stream.buffer.data()}, stream.position, stream.step, gain, gain, out + 2 * done, n);
        done += n;
    }
}

}  // namespace platform
