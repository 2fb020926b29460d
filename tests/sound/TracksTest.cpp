// Music and ambience tracks: the state machine, fades, delayed starts,
// saved sets of tracks, the two volumes and the output's lifetime.
#include <gtest/gtest.h>

#include "foundation/SoundSystem.h"
#include "tests/sound/SoundTestSupport.h"

using platform::AudioMixer;
using Sound::TrackState;
using soundtest::GameFolder;

namespace {

// Each test gets its own folder_, built before SetUp and destroyed after the test body. The sound
// systems are locals of the body, so they are gone when the GameFolder destructor checks that the
// accounts balance. A sound system kept as a fixture member declared before folder_ would still be
// alive at that check.
class Tracks : public testing::Test {
protected:
    void SetUp() override
    {
        // Both tones last one second, far longer than the 1000 frames a test renders in one go, so
        // no stream runs out in the middle of a check. At 44100 Hz, rendering 1000 frames moves
        // the position of music.wav by exactly 1000.
        folder_.Tone("music.wav", 44100, 44100);
        folder_.Tone("wind.wav", 22050, 22050, 220.5);
    }

    // useSoundVolume picks the file as well as the volume the track follows. A fatal assertion
    // here leaves only this helper, not the test that called it.
    void Add(Sound::SoundSystemImpl& sound, const std::string& name, bool useSoundVolume = false)
    {
        sound.AddTrack(name, "tag", useSoundVolume ? "wind.wav" : "music.wav", useSoundVolume);
        ASSERT_NE(sound.FindTrack(name), nullptr);
        // Stream 0 means that the file could not be loaded; the track itself exists even then.
        ASSERT_NE(sound.FindTrack(name)->stream, 0u);
    }

    // Looks the track up anew on each call and dereferences the result unchecked, so the name must
    // have been added and not yet forgotten by ReleaseAndInit.
    static const Sound::SoundTrack& T(Sound::SoundSystemImpl& sound, const std::string& name)
    {
        return *sound.FindTrack(name);
    }
    // Asks the mixer, not the track. The track's own playing flag is a separate record, and the
    // tests compare the two.
    static bool StreamPlays(Sound::SoundSystemImpl& sound, const std::string& name)
    {
        return sound.Mixer().IsPlaying(T(sound, name).stream);
    }
    // Also works on a stopped stream, which keeps its position and volume. The volume here is an
    // int while the track's is unsigned, hence the casts in the comparisons.
    static AudioMixer::PlaybackInfo Stream(Sound::SoundSystemImpl& sound, const std::string& name)
    {
        AudioMixer::PlaybackInfo info;
        EXPECT_TRUE(sound.Mixer().GetInfo(T(sound, name).stream, info));
        return info;
    }
    // Moves the streams but not the fades and delays; Update does the reverse. Tests can therefore
    // check positions and volumes independently of each other.
    static void Advance(Sound::SoundSystemImpl& sound, size_t frames) { soundtest::Render(sound.Mixer(), frames); }

    GameFolder folder_;
};

// The order matters only for reading failures: the trace prints the number, so op 0 is Play and op
// 9 is Update.
enum class Op { Play, PlayMuted, Restore, FadeIn, FadeInContinue, FadeOut, FadeOutAll, Stop, Delay, Update };

// One row: a track in state from, after op, must be in state to. playing is the expected value of
// both the track's flag and the mixer's stream.
struct Transition {
    TrackState from;
    Op op;
    TrackState to;
    bool playing;
};

using S = TrackState;
// Five states times ten operations, one row for each pair. A new state or operation needs its rows
// here as well as a case in the switches of the test below.
const Transition kTransitions[] = {
    {S::Stopped, Op::Play, S::Playing, true},
    {S::Stopped, Op::PlayMuted, S::Playing, true},
    {S::Stopped, Op::Restore, S::Playing, true},
    {S::Stopped, Op::FadeIn, S::FadingIn, true},
    {S::Stopped, Op::FadeInContinue, S::FadingIn, true},
    {S::Stopped, Op::FadeOut, S::Stopped, false},
    {S::Stopped, Op::FadeOutAll, S::Stopped, false},
    {S::Stopped, Op::Stop, S::Stopped, false},
    {S::Stopped, Op::Delay, S::Delayed, false},
    {S::Stopped, Op::Update, S::Stopped, false},

    {S::Playing, Op::Play, S::Playing, true},
    {S::Playing, Op::PlayMuted, S::Playing, true},
    {S::Playing, Op::Restore, S::Playing, true},
    {S::Playing, Op::FadeIn, S::FadingIn, true},
    {S::Playing, Op::FadeInContinue, S::FadingIn, true},
    {S::Playing, Op::FadeOut, S::FadingOut, true},
    {S::Playing, Op::FadeOutAll, S::FadingOut, true},
    {S::Playing, Op::Stop, S::Stopped, false},
    {S::Playing, Op::Delay, S::Delayed, false},
    {S::Playing, Op::Update, S::Playing, true},

    {S::FadingIn, Op::Play, S::FadingIn, true},
    {S::FadingIn, Op::PlayMuted, S::FadingIn, true},
    {S::FadingIn, Op::Restore, S::FadingIn, true},
    {S::FadingIn, Op::FadeIn, S::FadingIn, true},
    {S::FadingIn, Op::FadeInContinue, S::FadingIn, true},
    {S::FadingIn, Op::FadeOut, S::FadingOut, true},
    {S::FadingIn, Op::FadeOutAll, S::FadingOut, true},
    {S::FadingIn, Op::Stop, S::Stopped, false},
    {S::FadingIn, Op::Delay, S::Delayed, false},
    {S::FadingIn, Op::Update, S::Playing, true},

    // A fading-out track counts as playing: starting it again does nothing.
    {S::FadingOut, Op::Play, S::FadingOut, true},
    {S::FadingOut, Op::PlayMuted, S::FadingOut, true},
    {S::FadingOut, Op::Restore, S::FadingOut, true},
    {S::FadingOut, Op::FadeIn, S::FadingIn, true},
    {S::FadingOut, Op::FadeInContinue, S::FadingIn, true},
    {S::FadingOut, Op::FadeOut, S::FadingOut, true},
    {S::FadingOut, Op::FadeOutAll, S::FadingOut, true},
    {S::FadingOut, Op::Stop, S::Stopped, false},
    {S::FadingOut, Op::Delay, S::Delayed, false},
    {S::FadingOut, Op::Update, S::Stopped, false},

    // A delayed track is not playing yet; stopping it leaves its start to come.
    {S::Delayed, Op::Play, S::Playing, true},
    {S::Delayed, Op::PlayMuted, S::Playing, true},
    {S::Delayed, Op::Restore, S::Playing, true},
    {S::Delayed, Op::FadeIn, S::FadingIn, true},
    {S::Delayed, Op::FadeInContinue, S::FadingIn, true},
    {S::Delayed, Op::FadeOut, S::Delayed, false},
    {S::Delayed, Op::FadeOutAll, S::Stopped, false},
    {S::Delayed, Op::Stop, S::Delayed, false},
    {S::Delayed, Op::Delay, S::Delayed, false},
    {S::Delayed, Op::Update, S::FadingIn, true},
};

// Builds a fresh sound system for each row, brings the track into the starting state through
// public calls alone, applies one operation and compares. Nothing carries over from one row to the
// next.
TEST_F(Tracks, EveryStateAndTransition)
{
    for (const Transition& t : kTransitions) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(t.from) << " op " << static_cast<int>(t.op));
        Sound::SoundSystemImpl sound;
        Add(sound, "m");
        // The saved set holds the track, for RestoreState.
        sound.PlayTrack("m");
        // SaveState records only tracks that are playing, so it has to come between the start and
        // the stop. The stop then gives all rows the same starting point.
        sound.SaveState();
        sound.StopTrack("m");
        switch (t.from) {
        case S::Stopped: break;
        case S::Playing: sound.PlayTrack("m"); break;
        case S::FadingIn: sound.FadeInTrack("m", 1.0f, true); break;
        // FadeOutTrack does nothing to a stopped track, so it has to be started first.
        case S::FadingOut: sound.PlayTrack("m"); sound.FadeOutTrack("m", 1.0f); break;
        case S::Delayed: sound.DelayPlayTrack("m", 1.0f, 1.0f, true); break;
        }
        // Checks the setup before the operation, so that a wrong starting state is not mistaken
        // for a wrong transition. A failure here ends the whole test, not just this row.
        ASSERT_EQ(T(sound, "m").state, t.from);
        switch (t.op) {
        case Op::Play: sound.PlayTrack("m"); break;
        case Op::PlayMuted: sound.PlayTrackMuted("m"); break;
        case Op::Restore: sound.RestoreState(); break;
        case Op::FadeIn: sound.FadeInTrack("m", 1.0f, true); break;
        case Op::FadeInContinue: sound.FadeInTrackContinue("m", 1.0f, true); break;
        case Op::FadeOut: sound.FadeOutTrack("m", 1.0f); break;
        case Op::FadeOutAll: sound.FadeOutAllTracks(1.0f); break;
        case Op::Stop: sound.StopTrack("m"); break;
        case Op::Delay: sound.DelayPlayTrack("m", 1.0f, 1.0f, true); break;
        // Two seconds outlast the one-second fades and the one-second delay. A delayed track still
        // gets only as far as FadingIn, because the time beyond the delay is not spent on the
        // fade.
        case Op::Update: sound.Update(2.0f); break;
        }
        EXPECT_EQ(T(sound, "m").state, t.to);
        EXPECT_EQ(T(sound, "m").playing, t.playing);
        EXPECT_EQ(StreamPlays(sound, "m"), t.playing);
        // IsTrackPlaying answers false during a fade-out, although the flag and the stream still
        // say playing.
        EXPECT_EQ(sound.IsTrackPlaying("m"), t.playing && t.to != S::FadingOut);
    }
}

TEST_F(Tracks, FadeOutArithmetic)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "m");
    sound.PlayTrack("m");
    // 75 is the volume a new sound system gives its tracks, and the sums in the other tests start
    // from it.
    EXPECT_EQ(T(sound, "m").volume, 75u);
    sound.FadeOutTrack("m", 1.0f);
    // 75 - trunc(75 t)
    for (uint32_t expected : {57u, 38u, 19u}) {
        // Quarter steps are exact in binary, so four of them reach exactly 1.0. At 0.25 the fade
        // has taken off trunc(18.75) = 18, which leaves 57; at 0.5 it has taken off trunc(37.5) =
        // 37, which leaves 38.
        sound.Update(0.25f);
        EXPECT_EQ(T(sound, "m").volume, expected);
        EXPECT_EQ(Stream(sound, "m").volume, static_cast<int>(expected));
        EXPECT_EQ(T(sound, "m").state, S::FadingOut);
    }
    // The step that reaches the end of the fade also stops the stream; no further Update is
    // needed.
    sound.Update(0.25f);
    EXPECT_EQ(T(sound, "m").volume, 0u);
    EXPECT_EQ(T(sound, "m").state, S::Stopped);
    EXPECT_FALSE(StreamPlays(sound, "m"));
}

TEST_F(Tracks, FadeInArithmeticAndRepeatedFadeIn)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "m");
    sound.FadeInTrack("m", 2.0f, true);
    EXPECT_EQ(Stream(sound, "m").volume, 0);
    EXPECT_EQ(Stream(sound, "m").position, 0u);
    for (uint32_t expected : {18u, 37u}) {
        // A quarter of the way gives trunc(75 * 0.25) = 18, half way trunc(75 * 0.5) = 37.
        sound.Update(0.5f);
        EXPECT_EQ(T(sound, "m").volume, expected);
        EXPECT_EQ(Stream(sound, "m").volume, static_cast<int>(expected));
    }
    // Again while it plays looped: only the fade starts again, from 37.
    Advance(sound, 1000);
    sound.FadeInTrack("m", 2.0f, true);
    EXPECT_EQ(Stream(sound, "m").position, 1000u);
    sound.Update(1.0f);
    // The second fade covers the remaining 38 in a full two seconds: half way it has added 38 *
    // 0.5 = 19, which makes 56.
    EXPECT_EQ(T(sound, "m").volume, 37u + 19u);
    sound.Update(1.0f);
    EXPECT_EQ(T(sound, "m").volume, 75u);
    EXPECT_EQ(T(sound, "m").state, S::Playing);

    // Started by PlayTrack the loop flag is clear: a fade-in restarts the stream.
    Sound::SoundSystemImpl other;
    Add(other, "m");
    other.PlayTrack("m");
    Advance(other, 1000);
    // The loop argument replaces the stream's loop setting, here with false.
    other.FadeInTrack("m", 1.0f, false);
    EXPECT_EQ(Stream(other, "m").position, 0u);
    EXPECT_FALSE(Stream(other, "m").loop);
    // FadeInTrackContinue goes on from where the stream stopped.
    Advance(other, 500);
    // Stopping keeps the position, and FadeInTrackContinue relies on that.
    other.StopTrack("m");
    other.FadeInTrackContinue("m", 1.0f, true);
    EXPECT_EQ(Stream(other, "m").position, 500u);
}

TEST_F(Tracks, MusicVolumeChangeMovesTheEndOfAFadeIn)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "m");
    sound.FadeInTrack("m", 2.0f, true);
    sound.Update(1.0f);
    EXPECT_EQ(T(sound, "m").volume, 37u);
    // The new volume is applied at once, even in the middle of a fade, so the track jumps from 37
    // to 40.
    sound.SetMusicVolume(40);
    EXPECT_EQ(T(sound, "m").volume, 40u);
    // The next step works the volume out afresh from the fade's start, its new end and the elapsed
    // time, which was not reset: 1.5 of 2 seconds is 0.75. The volume therefore drops from 40 to
    // 30 before it climbs again.
    sound.Update(0.5f);
    EXPECT_EQ(T(sound, "m").volume, 30u);  // 0 + trunc(40 * 0.75)
    sound.Update(0.5f);
    EXPECT_EQ(T(sound, "m").volume, 40u);
}

TEST_F(Tracks, DelayedStart)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "m");
    // Never played (volume 0): silent for just over the delay, then a fade-in from 0.
    sound.DelayPlayTrack("m", 3.0f, 1.0f, true);
    for (int i = 0; i < 3; ++i)
        sound.Update(1.0f);
    // Three seconds have passed exactly, and the track still waits: the elapsed time must exceed
    // the delay, not just equal it.
    EXPECT_EQ(T(sound, "m").state, S::Delayed);
    EXPECT_EQ(soundtest::SoundingLength(soundtest::Render(sound.Mixer(), 1000)), 0u);
    sound.Update(0.1f);
    EXPECT_EQ(T(sound, "m").state, S::FadingIn);
    EXPECT_TRUE(StreamPlays(sound, "m"));
    EXPECT_EQ(Stream(sound, "m").volume, 0);
    // The fade counts from the Update that started it. Half a second gives trunc(75 * 0.5) = 37;
    // had the 0.1 beyond the delay counted too, it would be 45.
    sound.Update(0.5f);
    EXPECT_EQ(T(sound, "m").volume, 37u);
    sound.Update(0.5f);
    EXPECT_EQ(T(sound, "m").volume, 75u);
    EXPECT_EQ(T(sound, "m").state, S::Playing);

    // Already at its target: it is stopped for the delay, then goes on at
    // that volume at once, from where it was.
    Advance(sound, 1000);
    const uint64_t reached = Stream(sound, "m").position;
    // The delay stops the stream without rewinding it, and the track keeps its volume of 75. The
    // later fade-in thus runs from 75 to 75 and adds nothing.
    sound.DelayPlayTrack("m", 0.5f, 1.0f, true);
    EXPECT_FALSE(StreamPlays(sound, "m"));
    sound.Update(0.6f);
    EXPECT_TRUE(StreamPlays(sound, "m"));
    EXPECT_EQ(Stream(sound, "m").volume, 75);
    EXPECT_EQ(Stream(sound, "m").position, reached);
    sound.Update(0.5f);
    EXPECT_EQ(T(sound, "m").volume, 75u);
}

// Stopping a track whose delayed start is waiting changes nothing: it starts
// when the delay has passed and fades in. Only FadeOutAllTracks cancels it.
TEST_F(Tracks, StopTrackLeavesADelayedStartToCome)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "m");
    sound.DelayPlayTrack("m", 1.0f, 1.0f, true);
    sound.StopTrack("m");
    sound.Update(0.5f);
    EXPECT_FALSE(StreamPlays(sound, "m"));
    // Brings the waiting time to 1.1 seconds, past the delay of 1.
    sound.Update(0.6f);
    EXPECT_EQ(T(sound, "m").state, S::FadingIn);
    EXPECT_TRUE(StreamPlays(sound, "m"));
    EXPECT_TRUE(sound.IsTrackPlaying("m"));
}

TEST_F(Tracks, FadeOutAllTracksCancelsDelayedStarts)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "a");
    Add(sound, "b");
    Add(sound, "c");
    sound.PlayTrack("a");
    sound.DelayPlayTrack("b", 1.0f, 1.0f, true);
    sound.PlayTrack("c");
    sound.FadeOutTrack("c", 1.0f);
    // Puts c half way through its fade and b half way through its delay before everything is faded
    // out.
    sound.Update(0.5f);
    sound.FadeOutAllTracks(1.0f);
    EXPECT_EQ(T(sound, "a").state, S::FadingOut);
    EXPECT_EQ(T(sound, "b").state, S::Stopped);
    // A fade-out already running keeps its own course.
    sound.Update(0.5f);
    // Track a has had half of its fade: 75 - trunc(37.5) = 38. Track c has completed its original
    // second; a restarted fade would still be running.
    EXPECT_EQ(T(sound, "a").volume, 38u);
    EXPECT_EQ(T(sound, "c").state, S::Stopped);
    // Far beyond the delay of b, so a start that was only postponed would show up here.
    sound.Update(5.0f);
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_EQ(T(sound, name).state, S::Stopped) << name;
        EXPECT_FALSE(StreamPlays(sound, name)) << name;
    }
}

TEST_F(Tracks, SaveStateAndRestoreState)
{
    Sound::SoundSystemImpl sound;
    for (const char* name : {"a", "b", "c", "d"})
        Add(sound, name);
    sound.PlayTrack("a");
    sound.PlayTrack("b");
    sound.PlayTrack("d");
    // A track that is fading out still belongs to the saved set, while c, never started, does not.
    sound.FadeOutTrack("d", 1.0f);
    sound.SaveState();
    EXPECT_EQ(sound.SavedTrackNames(), (std::vector<std::string>{"a", "b", "d"}));

    sound.StopTrack("b");
    // Lets the fade-out of d finish. RestoreState leaves a fading-out track alone, so d has to be
    // stopped before it can be started again.
    sound.Update(2.0f);
    Advance(sound, 1000);
    sound.RestoreState();
    // Still playing: left alone. Stopped since: started again from the beginning.
    EXPECT_EQ(Stream(sound, "a").position, 1000u);
    EXPECT_EQ(T(sound, "b").state, S::Playing);
    EXPECT_EQ(Stream(sound, "b").position, 0u);
    EXPECT_TRUE(StreamPlays(sound, "b"));
    EXPECT_EQ(T(sound, "d").state, S::Playing);
    EXPECT_EQ(T(sound, "c").state, S::Stopped);
    // Restoring does not use up the set; it can be restored again.
    EXPECT_EQ(sound.SavedTrackNames(), (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(Tracks, BothVolumes)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "music");
    Add(sound, "leaving");
    // The last argument makes wind and calm follow the sound volume, while the other two follow
    // the music volume.
    Add(sound, "wind", true);
    Add(sound, "calm", true);
    sound.PlayTrack("music");
    sound.PlayTrack("leaving");
    sound.FadeOutTrack("leaving", 1.0f);
    sound.PlayTrack("wind");

    sound.SetMusicVolume(30);
    EXPECT_EQ(sound.MusicVolume(), 30u);
    EXPECT_EQ(T(sound, "music").volume, 30u);
    EXPECT_EQ(Stream(sound, "music").volume, 30);
    EXPECT_EQ(T(sound, "leaving").volume, 75u);  // fading out: left to its fade
    EXPECT_EQ(T(sound, "wind").volume, 75u);

    // Sets wind up as the counterpart of leaving: the sound volume overrides a running fade-out,
    // the music volume does not.
    sound.FadeOutTrack("wind", 1.0f);
    sound.SetSoundVolume(40);
    EXPECT_EQ(T(sound, "wind").volume, 40u);  // whatever its state
    EXPECT_EQ(Stream(sound, "wind").volume, 40);
    EXPECT_EQ(T(sound, "calm").volume, 0u);   // not playing
    EXPECT_EQ(T(sound, "music").volume, 30u);

    // A new start takes the volume its kind follows.
    sound.PlayTrack("calm");
    EXPECT_EQ(T(sound, "calm").volume, 40u);

    // SetTrackVolume changes only the volume; StopTrack silences the channel
    // of a sound-volume track (the stored volume is kept), not of a music track.
    sound.SetTrackVolume("calm", 10);
    EXPECT_EQ(T(sound, "calm").volume, 10u);
    EXPECT_EQ(Stream(sound, "calm").volume, 10);
    EXPECT_EQ(T(sound, "calm").state, S::Playing);
    sound.StopTrack("calm");
    EXPECT_EQ(T(sound, "calm").volume, 10u);
    EXPECT_EQ(Stream(sound, "calm").volume, 0);
    sound.StopTrack("music");
    EXPECT_EQ(Stream(sound, "music").volume, 30);
    // A muted start is a real start: the state is Playing and only the volume is 0.
    sound.PlayTrackMuted("music");
    EXPECT_EQ(T(sound, "music").volume, 0u);
    EXPECT_EQ(Stream(sound, "music").volume, 0);
    EXPECT_EQ(T(sound, "music").state, S::Playing);

    // Out-of-range volumes are held to 0..100.
    sound.SetSoundVolume(150);
    EXPECT_EQ(sound.SoundVolume(), 100u);
    // The setter takes signed values, so a negative one ends at 0 instead of wrapping round to a
    // huge unsigned volume.
    sound.SetMusicVolume(-5);
    EXPECT_EQ(sound.MusicVolume(), 0u);
    EXPECT_EQ(T(sound, "music").volume, 0u);
}

TEST_F(Tracks, UnknownTrackShowsTheErrorAndDoesNothing)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "m");
    // Names are case-sensitive: M is not the track m.
    sound.PlayTrack("M");
    sound.PlayTrackMuted("nope");
    EXPECT_FALSE(sound.IsTrackPlaying("nope"));
    sound.SetTrackVolume("nope", 50);
    sound.StopTrack("nope");
    sound.FadeInTrack("nope", 1.0f, true);
    sound.FadeInTrackContinue("nope", 1.0f, true);
    sound.FadeOutTrack("nope", 1.0f);
    sound.DelayPlayTrack("nope", 1.0f, 1.0f, true);
    // One box for M and eight for nope. Even the query IsTrackPlaying shows one, whereas FindTrack
    // just returns null.
    ASSERT_EQ(folder_.boxes.size(), 9u);
    EXPECT_EQ(folder_.boxes[0].first, "Ошибка!");
    EXPECT_EQ(folder_.boxes[0].second, "Трек 'M' не найден!");
    for (size_t i = 1; i < folder_.boxes.size(); ++i)
        EXPECT_EQ(folder_.boxes[i].second, "Трек 'nope' не найден!");
    EXPECT_EQ(T(sound, "m").state, S::Stopped);
    EXPECT_FALSE(StreamPlays(sound, "m"));
}

TEST_F(Tracks, MissingOrBadTrackFileIsLoggedAndHarmless)
{
    folder_.CopyFixture("corrupt.wav");
    Sound::SoundSystemImpl sound;
    // A track whose file fails to load is still registered, with stream 0. Later calls by its name
    // therefore find it and show no error box; the failure appears only in the log.
    sound.AddTrack("gone", "", "missing.ogg", false);
    sound.AddTrack("bad", "", "corrupt.wav", false);
    for (const char* name : {"gone", "bad"}) {
        ASSERT_NE(sound.FindTrack(name), nullptr);
        EXPECT_EQ(sound.FindTrack(name)->stream, 0u);
        sound.PlayTrack(name);
        sound.FadeOutTrack(name, 0.5f);
    }
    sound.Update(1.0f);
    EXPECT_EQ(soundtest::SoundingLength(soundtest::Render(sound.Mixer(), 100)), 0u);
    std::string log = folder_.LogText();
    EXPECT_NE(log.find("sound\\missing.ogg"), std::string::npos);
    EXPECT_NE(log.find("sound\\corrupt.wav"), std::string::npos);
    EXPECT_TRUE(folder_.boxes.empty());
}

TEST_F(Tracks, ReleaseAndInitForgetsEverything)
{
    Sound::SoundSystemImpl sound;
    Add(sound, "m");
    folder_.Tone("click.wav", 44100, 44100);
    sound.AddSample("click", "click.wav", 2, 1.0f, 1.0f, 0.0f, 0);
    sound.PlayTrack("m");
    sound.PlaySample("click");
    sound.SaveState();
    // Both handles are taken before the release, because afterwards the track can no longer be
    // looked up.
    const uint32_t oldStream = T(sound, "m").stream;
    const uint32_t oldChannel = sound.LastChannel("click");

    sound.ReleaseAndInit();
    EXPECT_EQ(sound.FindTrack("m"), nullptr);
    EXPECT_EQ(sound.FindSample("click"), nullptr);
    EXPECT_EQ(sound.LastChannel("click"), 0u);
    EXPECT_FALSE(sound.Mixer().IsPlaying(oldStream));
    EXPECT_FALSE(sound.Mixer().IsPlaying(oldChannel));
    EXPECT_EQ(soundtest::SoundingLength(soundtest::Render(sound.Mixer(), 100)), 0u);
    EXPECT_FALSE(sound.IsOutputOpen());  // it was not open before
    // The saved names outlive the release although the tracks do not, which is why RestoreState
    // then reports m as not found.
    EXPECT_EQ(sound.SavedTrackNames(), std::vector<std::string>{"m"});

    sound.RestoreState();
    ASSERT_EQ(folder_.boxes.size(), 1u);
    EXPECT_EQ(folder_.boxes[0].second, "Трек 'm' не найден!");

    // Added again, everything plays as before.
    Add(sound, "m");
    sound.PlayTrack("m");
    EXPECT_TRUE(StreamPlays(sound, "m"));
}

// The real device, on SDL's dummy driver in tests.
TEST_F(Tracks, OutputOpensPausesAndCloses)
{
    Sound::SoundSystemImpl sound;
    EXPECT_FALSE(sound.IsOutputOpen());
    // Opens the output. The other tests leave it closed and render by hand, which keeps their
    // positions exact.
    sound.Init();
    EXPECT_TRUE(sound.IsOutputOpen());
    Add(sound, "m");
    sound.PlayTrack("m");
    sound.Pause();
    sound.Resume();
    // Restores the output to what it was: open stays open here, and after Free closed stays
    // closed.
    sound.ReleaseAndInit();
    EXPECT_TRUE(sound.IsOutputOpen());
    sound.Free();
    EXPECT_FALSE(sound.IsOutputOpen());
    sound.Free();  // a second close does nothing
    sound.ReleaseAndInit();
    EXPECT_FALSE(sound.IsOutputOpen());
    // The output can be opened again after Free, and Release closes it just as Free does.
    sound.Init();
    sound.Release();
    EXPECT_FALSE(sound.IsOutputOpen());
}

}  // namespace
