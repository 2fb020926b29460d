/*
 * Plays short samples and long streamed tracks through one mixer, both found by name. A sample is
 * a set of file variants counted against a shared memory budget; each play draws a variant and a
 * pitch at random and remembers the channel, so that later volume changes and stops can reach it.
 * A track is a stream with a small state machine: the play, fade and delay calls only set its
 * state and starting values, and Update must be called regularly to move fades and delayed starts
 * along. Sound and music volumes are kept apart, and each track follows one of them.
 */
#include "foundation/SoundSystem.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "foundation/ResourceBudget.h"
#include "platform/Paths.h"
#include "platform/Random.h"

namespace Sound {
namespace {

const char* const kSoundFolder = "sound\\";

// Float to integer toward zero, without the undefined cases.
int64_t Trunc(float value)
{
    // Only NaN differs from itself.
    if (!(value == value))
        return 0;
    // As a float this bound is 2147483648, so every value that reaches the cast below fits 32 bits
    // and callers may narrow the result to int.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int64_t>(value);
}

// Brings a caller's volume into 0..100 before it is stored as unsigned; a negative one would
// otherwise wrap to a huge value.
uint32_t ClampVolume(int volume) { return static_cast<uint32_t>(std::clamp(volume, 0, 100)); }

// Volume from start to end at t (0..1) of a fade, moving either way.
uint32_t Interpolate(uint32_t start, uint32_t end, float t)
{
    if (t <= 0.0f)
        return start;
    if (t >= 1.0f)
        return end;
    // The difference is taken in float because it may be negative: from 80 to 20 at t 0.5 the step
    // is -30 and the result 50. Unsigned subtraction would wrap.
    float step = (static_cast<float>(end) - static_cast<float>(start)) * t;
    return static_cast<uint32_t>(static_cast<int64_t>(start) + Trunc(step));
}

}  // namespace

SoundSystemImpl::SoundSystemImpl() : random_([] { return platform::Random15(); }) {}

SoundSystemImpl::~SoundSystemImpl()
{
    // The mixer's samples go with it.
    resourceBudget.samples.Give(sampleBytes_);
}

// The source should answer 0..32767, the range PlaySampleAt scales by. An empty function puts the
// platform's generator back.
void SoundSystemImpl::SetRandomSource(std::function<int()> source)
{
    if (source)
        random_ = std::move(source);
    else
        random_ = [] { return platform::Random15(); };
}

// A device that fails to open is only logged; the mixer, the samples and the tracks can still be
// used without it.
void SoundSystemImpl::OpenOutput()
{
    std::string error;
    if (!output_.Open(mixer_, error))
        LogError("Не удалось открыть звуковое устройство: " + error);
}

void SoundSystemImpl::Init()
{
    // Set even if the opening fails, so that ReleaseAndInit tries the device again.
    outputWanted_ = true;
    OpenOutput();
}

void SoundSystemImpl::Pause() { output_.Pause(); }

void SoundSystemImpl::Resume() { output_.Resume(); }

void SoundSystemImpl::Free()
{
    output_.Close();
    mixer_.FreeAll();
    resourceBudget.samples.Give(sampleBytes_);
    // Zeroed once given back, so the destructor or a second Free does not return the same bytes to
    // the shared account twice.
    sampleBytes_ = 0;
    outputWanted_ = false;
}

void SoundSystemImpl::ReleaseAndInit()
{
    // Free clears the wish for output, so it is read first. The tables go because their handles
    // and channels belong to what the mixer has just freed; volumes and saved track names stay, so
    // RestoreState can work once the tracks are added again.
    bool reopen = outputWanted_;
    Free();
    samples_.clear();
    tracks_.clear();
    lastChannels_.clear();
    if (reopen) {
        outputWanted_ = true;
        OpenOutput();
    }
}

// Splits files at ";" and loads each piece as one variant: "a.wav;b.wav" gives two, and
// PlaySampleAt picks between them. A piece that fails still enters the list with handle 0, so it
// keeps its share of the random draws. Negative volume or frequency factors mean the mixer's own
// value is kept.
void SoundSystemImpl::AddSample(const std::string& name, const std::string& files, int mix,
                                float volumeFactor, float freqFactor, float freqFactorVariation, int pan)
{
    SoundSample sample;
    sample.name = name;
    sample.volumeFactor = volumeFactor;
    sample.freqFactor = freqFactor;
    sample.freqFactorVariation = freqFactorVariation;
    sample.pan = pan;
    // A trailing ";" adds nothing; an empty piece between two is tried like any other.
    std::string rest = files;
    while (!rest.empty()) {
        std::string piece;
        size_t separator = rest.find(';');
        if (separator == std::string::npos) {
            piece = rest;
            rest.clear();
        } else {
            piece = rest.substr(0, separator);
            rest.erase(0, separator + 1);
        }
        std::string path = kSoundFolder + piece;
        std::string error;
        SoundSample::Variant variant;
        MemoryAccount& account = resourceBudget.samples;
        bool beyond = false;
        // The mixer is told how many bytes are left, so it can refuse a file that is too big;
        // beyond then says that the budget, not the file, was the reason.
        variant.handle = mixer_.LoadSample(platform::NativePath(path), mix, &error, size_t(account.Left()), &beyond);
        const size_t bytes = variant.handle ? mixer_.SampleBytes(variant.handle) : 0;
        if (variant.handle && !account.Take(bytes)) {
            // Decoded past what the account has left: left out as a sound
            // that does not fit, so that what plays is what is counted.
            mixer_.FreeSample(variant.handle);
            variant.handle = 0;
            beyond = true;
            error = "the sound takes " + std::to_string(bytes) + " bytes as 16-bit values";
        }
        if (variant.handle) {
            variant.frequency = mixer_.SampleFrequency(variant.handle);
            // Counts only bytes the account has accepted, so that Free and the destructor give
            // back exactly what was taken.
            sampleBytes_ += bytes;
        } else {
            if (beyond)
                error = "all samples may take " + Megabytes(account.Limit()) + " MB, " + Megabytes(account.Used()) +
                        " MB are taken; " + error;
            LogError("Не удалось загрузить звук '" + path + "' сэмпла '" + name + "': " + error);
        }
        sample.variants.push_back(variant);
    }
    if (sample.variants.empty())
        LogError("У сэмпла '" + name + "' не задано ни одного файла");
    samples_.push_back(std::move(sample));
}

// A track whose file does not open is still entered, without a stream, so later calls by name find
// it and do not report it as unknown.
void SoundSystemImpl::AddTrack(const std::string& name, const std::string& tag, const std::string& file,
                               bool useSoundVolume)
{
    SoundTrack track;
    track.name = name;
    track.tag = tag;
    track.useSoundVolume = useSoundVolume;
    std::string path = kSoundFolder + file;
    std::string error, warning;
    track.stream = mixer_.CreateStream(platform::NativePath(path), &error, &warning);
    if (!track.stream)
        LogError("Не удалось открыть трек '" + name + "' из файла '" + path + "': " + error);
    else if (!warning.empty())
        gameLog.Write("Трек '" + name + "' из файла '" + path + "' играет, что есть: " + warning, "Red");
    tracks_.push_back(std::move(track));
}

// The first sample of a name wins. The pointer leads into the vector, so it holds only until
// samples are added or cleared.
const SoundSample* SoundSystemImpl::FindSample(const std::string& name) const
{
    for (const SoundSample& sample : samples_)
        if (sample.name == name)
            return &sample;
    return nullptr;
}

const SoundTrack* SoundSystemImpl::FindTrack(const std::string& name) const
{
    for (const SoundTrack& track : tracks_)
        if (track.name == name)
            return &track;
    return nullptr;
}

// The lookup used by the calls that take a track name: an unknown name is shown as an error and
// null answered, so callers only need to test the pointer. FindTrack is the silent one.
SoundTrack* SoundSystemImpl::Track(const std::string& name)
{
    for (SoundTrack& track : tracks_)
        if (track.name == name)
            return &track;
    ShowError("Трек '" + name + "' не найден!");
    return nullptr;
}

// 0 stands for a name that has not sounded yet; PlaySampleAt never stores a channel of 0.
uint32_t SoundSystemImpl::LastChannel(const std::string& name) const
{
    auto it = lastChannels_.find(name);
    return it == lastChannels_.end() ? 0 : it->second;
}

void SoundSystemImpl::PlaySample(const std::string& name) { PlaySampleAt(name, false, 1.0f); }

void SoundSystemImpl::PlaySampleWithPitch(const std::string& name, float factor)
{
    PlaySampleAt(name, true, factor);
}

void SoundSystemImpl::PlaySampleAt(const std::string& name, bool withPitch, float factor)
{
    const SoundSample* sample = FindSample(name);
    if (!sample) {
        ShowError("Сэмпл '" + name + "' не найден!");
        return;
    }
    const size_t n = sample->variants.size();
    if (n == 0) {
        LogError("У сэмпла '" + name + "' нет файлов: он не звучит");
        return;
    }
    // Each draw is its own statement: the variant first, then the pitch.
    const float rIndex = static_cast<float>(random_());
    // Scales the draw to just below n: with 3 variants, 0 gives index 0, 16384 gives 1.4995 and so
    // 1, and 32767 gives 2.999 and so 2. The clamp on the next line covers a source that answers
    // outside its range.
    const float indexValue = rIndex * (1.0f / 32767.0f) * (static_cast<float>(n) - 0.001f);
    const size_t index = std::min(static_cast<size_t>(std::max<int64_t>(0, Trunc(indexValue))), n - 1);
    const SoundSample::Variant& variant = sample->variants[index];

    const float variation = sample->freqFactorVariation;
    const float rPitch = static_cast<float>(random_());
    // Spreads the pitch around freqFactor: with factor 1 and variation 0.1 the draws run from 0.9
    // to 1.099. The draw is made even when the frequency is to be kept, so each sound uses two
    // random numbers.
    const float pitch = -variation + rPitch * (2.0f * variation - 0.001f) * (1.0f / 32767.0f) + sample->freqFactor;

    int frequency = platform::AudioMixer::kKeep;
    if (sample->freqFactor >= 0.0f) {
        float value = pitch * static_cast<float>(variant.frequency);
        if (withPitch)
            value = value * factor;
        // A computed frequency never means "keep": it is at least 1 Hz.
        frequency = static_cast<int>(std::max<int64_t>(1, Trunc(value)));
    }
    int volume = platform::AudioMixer::kKeep;
    // The factor scales the current sound volume: 80 with factor 0.5 plays at 40. A later
    // SetSoundVolume replaces this result.
    if (sample->volumeFactor >= 0.0f)
        volume = static_cast<int>(Trunc(static_cast<float>(soundVolume_) * sample->volumeFactor));

    uint32_t channel = mixer_.PlaySample(variant.handle, frequency, volume, sample->pan);
    // One channel is kept per name, the latest. A play that got no channel leaves the earlier one
    // in place.
    if (channel)
        lastChannels_[name] = channel;
}

// Stops the remembered channel of each sample name; tracks are not touched, not even those that
// follow the sound volume.
void SoundSystemImpl::StopAllSounds()
{
    for (const auto& entry : lastChannels_)
        mixer_.StopChannel(entry.second);
}

// Read afresh at every step of a fade-in, so a volume changed halfway becomes the fade's new goal.
uint32_t SoundSystemImpl::TargetVolume(const SoundTrack& track) const
{
    return track.useSoundVolume ? soundVolume_ : musicVolume_;
}

// Keeps track.volume equal to what the mixer was told, since the next fade takes its starting
// point from there.
void SoundSystemImpl::GiveVolume(SoundTrack& track, uint32_t volume)
{
    track.channel = track.stream;
    track.volume = volume;
    mixer_.SetVolume(track.channel, static_cast<int>(volume));
}

void SoundSystemImpl::SetSoundVolume(int volume)
{
    soundVolume_ = ClampVolume(volume);
    // Every sample's last channel takes the volume as it is, without its factor.
    for (const auto& entry : lastChannels_)
        mixer_.SetVolume(entry.second, static_cast<int>(soundVolume_));
    for (SoundTrack& track : tracks_)
        if (track.useSoundVolume && track.playing)
            GiveVolume(track, soundVolume_);
}

void SoundSystemImpl::SetMusicVolume(int volume)
{
    musicVolume_ = ClampVolume(volume);
    for (SoundTrack& track : tracks_) {
        track.channel = track.stream;
        // A track fading out is passed over, as the new volume would make it jump up in the middle
        // of its fade. The others take it at once; one fading in returns to its curve at the next
        // Update.
        if (track.playing && !track.useSoundVolume && track.state != TrackState::FadingOut)
            GiveVolume(track, musicVolume_);
    }
}

// The volume is set before the stream starts, so its first moments are not heard at an older
// level, and given again once it plays.
void SoundSystemImpl::StartTrack(SoundTrack& track, uint32_t volume)
{
    track.state = TrackState::Playing;
    track.playing = true;
    track.volume = volume;
    mixer_.SetVolume(track.stream, static_cast<int>(volume));
    // The stream loops whatever the track's loop flag says.
    mixer_.PlayStream(track.stream, true, true);
    GiveVolume(track, volume);
}

// Starts at full target volume with no fade. A track that already plays, even one fading out, is
// left alone; one waiting for a delayed start begins now and its delay is dropped.
void SoundSystemImpl::PlayTrack(const std::string& name)
{
    SoundTrack* track = Track(name);
    if (track && !track->playing)
        StartTrack(*track, TargetVolume(*track));
}

// Runs the track at volume 0. Update leaves the volume of a Playing track alone, so it stays
// silent until a volume call or a fade raises it.
void SoundSystemImpl::PlayTrackMuted(const std::string& name)
{
    SoundTrack* track = Track(name);
    if (track && !track->playing)
        StartTrack(*track, 0);
}

bool SoundSystemImpl::IsTrackPlaying(const std::string& name)
{
    SoundTrack* track = Track(name);
    // A track on its way out counts as not playing, and so does one still waiting for its delay.
    return track && track->playing && track->state != TrackState::FadingOut;
}

// Sets this track apart from the common volumes until one of them is set again. During a fade the
// next Update overwrites it; on a stopped track it becomes the starting level of the next fade-in.
void SoundSystemImpl::SetTrackVolume(const std::string& name, int volume)
{
    if (SoundTrack* track = Track(name))
        GiveVolume(*track, ClampVolume(volume));
}

void SoundSystemImpl::StopTrack(const std::string& name)
{
    SoundTrack* track = Track(name);
    // A track whose delayed start is still waiting is not playing: its start
    // still comes (FadeOutAllTracks is what cancels it).
    if (!track || !track->playing)
        return;
    track->playing = false;
    track->state = TrackState::Stopped;
    mixer_.StopStream(track->stream);
    if (track->useSoundVolume) {
        track->channel = track->stream;
        mixer_.SetVolume(track->channel, 0);
    }
}

// Shared by both fade-in calls; restart says whether the stream begins anew or goes on from where
// it stands.
void SoundSystemImpl::BeginFadeIn(const std::string& name, float seconds, bool loop, bool restart)
{
    SoundTrack* track = Track(name);
    if (!track)
        return;
    // Starts from the last volume given: 0 after a finished fade-out, or the present level if the
    // track is caught halfway through one, so the sound turns upward without a jump.
    track->fadeStart = track->volume;
    track->fadeTime = seconds;
    track->elapsed = 0.0f;
    track->state = TrackState::FadingIn;
    // A looping track that plays goes on; only the fade starts again.
    if (track->playing && track->loop) {
        track->loop = loop;
        return;
    }
    track->playing = true;
    track->channel = track->stream;
    mixer_.SetVolume(track->stream, static_cast<int>(track->volume));
    mixer_.PlayStream(track->stream, restart, loop);
    mixer_.SetVolume(track->channel, static_cast<int>(track->volume));
    track->loop = loop;
}

void SoundSystemImpl::FadeInTrack(const std::string& name, float seconds, bool loop)
{
    BeginFadeIn(name, seconds, loop, true);
}

void SoundSystemImpl::FadeInTrackContinue(const std::string& name, float seconds, bool loop)
{
    BeginFadeIn(name, seconds, loop, false);
}

// Fades from the present volume, so one that cuts into a fade-in goes down from the level reached.
// A time of 0 or less ends it at the next Update.
void SoundSystemImpl::BeginFadeOut(SoundTrack& track, float seconds)
{
    track.fadeStart = track.volume;
    track.fadeTime = seconds;
    track.elapsed = 0.0f;
    track.state = TrackState::FadingOut;
}

void SoundSystemImpl::FadeOutTrack(const std::string& name, float seconds)
{
    SoundTrack* track = Track(name);
    // A fade-out already under way is not begun again, so repeated calls do not prolong it.
    if (track && track->playing && track->state != TrackState::FadingOut)
        BeginFadeOut(*track, seconds);
}

void SoundSystemImpl::FadeOutAllTracks(float seconds)
{
    for (SoundTrack& track : tracks_) {
        if (track.playing && track.state != TrackState::FadingOut)
            BeginFadeOut(track, seconds);
        // Delayed tracks have playing false, so the branch above passes them by; without this one
        // they would start after everything else had faded.
        if (track.state == TrackState::Delayed) {
            track.state = TrackState::Stopped;
            track.playing = false;
        }
    }
}

// Silences the track at once if it plays, then leaves the start to Update: first the delay is
// counted, then a fade-in of the given length follows. An earlier delay is replaced.
void SoundSystemImpl::DelayPlayTrack(const std::string& name, float delay, float seconds, bool loop)
{
    SoundTrack* track = Track(name);
    if (!track)
        return;
    if (track->playing) {
        mixer_.StopStream(track->stream);
        track->playing = false;
    }
    track->elapsed = 0.0f;
    track->fadeTime = seconds;
    track->delay = delay;
    track->state = TrackState::Delayed;
    track->loop = loop;
}

// Notes the names of playing tracks, those fading out included; delayed ones are not noted.
// Levels, fades and positions are not kept, so RestoreState starts each track through PlayTrack at
// its target volume.
void SoundSystemImpl::SaveState()
{
    savedTrackNames_.clear();
    for (const SoundTrack& track : tracks_)
        if (track.playing)
            savedTrackNames_.push_back(track.name);
}

void SoundSystemImpl::RestoreState()
{
    const std::vector<std::string> names = savedTrackNames_;
    for (const std::string& name : names)
        PlayTrack(name);
}

void SoundSystemImpl::Update(float dt)
{
    for (SoundTrack& track : tracks_) {
        if (!track.playing && track.state != TrackState::Delayed)
            continue;
        // Counts from the start of the present phase, a delay or a fade, each of which sets it to
        // 0.
        track.elapsed += dt;
        track.channel = track.stream;
        switch (track.state) {
        case TrackState::FadingIn:
            if (track.elapsed < track.fadeTime) {
                // From 0 toward 80 over 2 seconds, 0.5 seconds in gives 20. The division is
                // reached only when fadeTime is greater than elapsed.
                GiveVolume(track, Interpolate(track.fadeStart, TargetVolume(track), track.elapsed / track.fadeTime));
            } else {
                track.state = TrackState::Playing;
                GiveVolume(track, TargetVolume(track));
            }
            break;
        case TrackState::FadingOut:
            if (track.elapsed < track.fadeTime) {
                float t = std::clamp(track.elapsed / track.fadeTime, 0.0f, 1.0f);
                uint32_t drop = static_cast<uint32_t>(Trunc(static_cast<float>(track.fadeStart) * t));
                // From 60, a quarter of the way through, the drop is 15 and 45 is left. The drop
                // is capped at the start because the volumes are unsigned.
                GiveVolume(track, track.fadeStart - std::min(drop, track.fadeStart));
            } else {
                track.state = TrackState::Stopped;
                track.playing = false;
                GiveVolume(track, 0);
                mixer_.StopStream(track.stream);
            }
            break;
        case TrackState::Delayed:
            if (track.elapsed > track.delay) {
                track.fadeStart = track.volume;
                // The fade counts from 0 however far the step overshot the delay; its first volume
                // change comes with the next Update.
                track.elapsed = 0.0f;
                track.state = TrackState::FadingIn;
                if (!track.playing) {
                    track.playing = true;
                    mixer_.SetVolume(track.stream, static_cast<int>(track.volume));
                    // The stream is not restarted, so a track stopped by DelayPlayTrack is asked
                    // to go on from where it stands.
                    mixer_.PlayStream(track.stream, false, track.loop);
                    mixer_.SetVolume(track.channel, static_cast<int>(track.volume));
                }
            }
            break;
        case TrackState::Playing:
        case TrackState::Stopped:
            break;
        }
    }
}

}  // namespace Sound
