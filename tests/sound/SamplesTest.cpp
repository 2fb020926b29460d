// Samples played by name: the random variant and pitch, the volume, the
// last channels, unknown names and bad sound files.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "foundation/ResourceBudget.h"
#include "foundation/SoundSystem.h"
#include "tests/sound/SoundTestSupport.h"

using platform::AudioMixer;
using soundtest::GameFolder;

namespace {

// a.wav, b.wav and c.wav play at 44100, 22050 and 11025 Hz by themselves.
void MakeVariants(GameFolder& folder)
{
    // Each tone lasts about a tenth of a second (4410 / 44100, 2205 / 22050, 1103 / 11025). The
    // rates differ, so the frequency of a playback tells which file was picked.
    folder.Tone("a.wav", 44100, 4410);
    folder.Tone("b.wav", 22050, 2205);
    folder.Tone("c.wav", 11025, 1103);
}

// Random draws come from a list, so each case names the two draws it makes.
void UseDraws(Sound::SoundSystemImpl& sound, std::deque<int>& draws)
{
    // The list is captured by reference: it must outlive every play that draws from it, and
    // refilling it later changes the next draws. It must not run empty, since front() on an empty
    // deque is undefined.
    sound.SetRandomSource([&draws] {
        int r = draws.front();
        draws.pop_front();
        return r;
    });
}

// One play and the playback it must lead to. The fields up to pitchFactor are the input, the last
// four the expected result; variant is the index in the file list, counted from 0.
struct PlayCase {
    const char* what;
    const char* files;
    float volumeFactor;
    float freqFactor;
    float variation;
    int pan;
    int soundVolume;
    int drawIndex;
    int drawPitch;
    float pitchFactor;  // 0: PlaySample, otherwise PlaySampleWithPitch
    size_t variant;
    int frequency;
    int volume;
    int channelPan;
};

// The expected values fit a draw r scaled as r / 32767 * (range - 0.001). For the variant the
// range is the number of files: with three, 10925 gives 0.9999, so index 0, and 10926 gives
// 1.000002, so index 1. For the pitch the range is twice the variation, added to freqFactor -
// variation: with 0.25 the highest draw gives 0.75 + 0.499 = 1.249, and 44100 * 1.249 is cut to
// 55080. With no variation the term alone remains: 44100 * 0.999 is cut to 44055. The volume is
// cut as well, 75 * 0.5 to 37.
const PlayCase kPlayCases[] = {
    {"one file, lowest draws", "a.wav", 1.0f, 1.0f, 0.0f, 0, 75, 0, 0, 0.0f, 0, 44100, 75, 0},
    {"one file, highest draws: the 0.001 term", "a.wav", 1.0f, 1.0f, 0.0f, 0, 75, 32767, 32767, 0.0f, 0, 44055, 75, 0},
    {"n files, lowest draw", "a.wav;b.wav;c.wav", 1.0f, 1.0f, 0.0f, 0, 75, 0, 0, 0.0f, 0, 44100, 75, 0},
    {"n files, just below a third", "a.wav;b.wav;c.wav", 1.0f, 1.0f, 0.0f, 0, 75, 10925, 0, 0.0f, 0, 44100, 75, 0},
    {"n files, a third", "a.wav;b.wav;c.wav", 1.0f, 1.0f, 0.0f, 0, 75, 10926, 0, 0.0f, 1, 22050, 75, 0},
    {"n files, highest draw", "a.wav;b.wav;c.wav", 1.0f, 1.0f, 0.0f, 0, 75, 32767, 0, 0.0f, 2, 11025, 75, 0},
    {"variation, lowest", "a.wav", 1.0f, 1.0f, 0.25f, 0, 75, 0, 0, 0.0f, 0, 33075, 75, 0},
    {"variation, middle", "a.wav;b.wav", 1.0f, 1.0f, 0.25f, 0, 75, 32767, 16384, 0.0f, 1, 22039, 75, 0},
    {"variation, highest", "a.wav", 1.0f, 1.0f, 0.25f, 0, 75, 0, 32767, 0.0f, 0, 55080, 75, 0},
    {"freqFactor below 0 keeps the file's frequency", "a.wav", 1.0f, -1.0f, 0.5f, 0, 75, 0, 32767, 0.0f, 0, 44100, 75, 0},
    {"freqFactor below 0 ignores the pitch factor", "c.wav", 1.0f, -1.0f, 0.5f, 0, 75, 0, 0, 2.0f, 0, 11025, 75, 0},
    {"pitch factor", "a.wav", 1.0f, 1.0f, 0.0f, 0, 75, 0, 0, 0.5f, 0, 22050, 75, 0},
    {"pitch factor with variation", "c.wav", 1.0f, 1.5f, 0.1f, 0, 75, 0, 32767, 2.0f, 0, 35257, 75, 0},
    {"volumeFactor 0.5 at 75", "a.wav", 0.5f, 1.0f, 0.0f, 0, 75, 0, 0, 0.0f, 0, 44100, 37, 0},
    {"volumeFactor below 0 keeps the sample's volume", "a.wav", -1.0f, 1.0f, 0.0f, 0, 40, 0, 0, 0.0f, 0, 44100, 100, 0},
    {"pan passed on", "a.wav", 1.0f, 1.0f, 0.0f, -30, 75, 0, 0, 0.0f, 0, 44100, 75, -30},
    {"pan -101 leaves it centred", "a.wav", 1.0f, 1.0f, 0.0f, -101, 75, 0, 0, 0.0f, 0, 44100, 75, 0},
};

TEST(Samples, VariantPitchAndVolumeFollowTheDraws)
{
    GameFolder folder;
    MakeVariants(folder);
    for (const PlayCase& c : kPlayCases) {
        SCOPED_TRACE(c.what);
        Sound::SoundSystemImpl sound;
        // Set before the play, because a later change would overwrite the volume of the last
        // channel without the factor.
        sound.SetSoundVolume(c.soundVolume);
        sound.AddSample("s", c.files, 2, c.volumeFactor, c.freqFactor, c.variation, c.pan);
        std::deque<int> draws = {c.drawIndex, c.drawPitch};
        UseDraws(sound, draws);
        // 0 marks a case without a pitch factor, so no case can test a factor of 0 itself.
        if (c.pitchFactor == 0.0f)
            sound.PlaySample("s");
        else
            sound.PlaySampleWithPitch("s", c.pitchFactor);
        // Both draws are used up even with one file or a freqFactor below 0, where they cannot
        // change the result. Skipping one would shift the later draws.
        EXPECT_TRUE(draws.empty());
        const Sound::SoundSample* sample = sound.FindSample("s");
        ASSERT_NE(sample, nullptr);
        AudioMixer::PlaybackInfo info;
        ASSERT_TRUE(sound.Mixer().GetInfo(sound.LastChannel("s"), info));
        // The mixer's sample handle identifies the variant itself, apart from the frequency it is
        // played at.
        EXPECT_EQ(info.sample, sample->variants[c.variant].handle);
        EXPECT_EQ(info.frequency, c.frequency);
        EXPECT_EQ(info.volume, c.volume);
        EXPECT_EQ(info.pan, c.channelPan);
    }
}

TEST(Samples, FirstOfANameWinsAndLastChannelsFollowVolume)
{
    GameFolder folder;
    MakeVariants(folder);
    Sound::SoundSystemImpl sound;
    // A freqFactor of -1 keeps the file's own rate, so 22050 below shows that b.wav stayed and
    // c.wav was ignored.
    sound.AddSample("s", "b.wav", 2, 0.5f, -1.0f, 0.0f, 0);
    sound.AddSample("s", "c.wav", 2, 0.5f, -1.0f, 0.0f, 0);
    sound.AddSample("t", "a.wav", 2, 0.2f, -1.0f, 0.0f, 0);
    EXPECT_EQ(sound.FindSample("s")->variants[0].frequency, 22050u);
    EXPECT_EQ(sound.FindSample("S"), nullptr);

    sound.PlaySample("s");
    sound.PlaySample("t");
    const uint32_t s = sound.LastChannel("s");
    const uint32_t t = sound.LastChannel("t");
    AudioMixer::PlaybackInfo info;
    ASSERT_TRUE(sound.Mixer().GetInfo(s, info));
    // No volume was set, so these are the factors applied to the starting volume of 75: 75 * 0.5
    // is cut to 37, and 75 * 0.2 is 15.
    EXPECT_EQ(info.volume, 37);
    ASSERT_TRUE(sound.Mixer().GetInfo(t, info));
    EXPECT_EQ(info.volume, 15);

    // The sound volume reaches every last channel as it is, factors aside.
    sound.SetSoundVolume(40);
    EXPECT_EQ(sound.SoundVolume(), 40u);
    ASSERT_TRUE(sound.Mixer().GetInfo(s, info));
    // 40 and not 20: the factor 0.5 counts only when a play starts.
    EXPECT_EQ(info.volume, 40);
    ASSERT_TRUE(sound.Mixer().GetInfo(t, info));
    EXPECT_EQ(info.volume, 40);

    // At most mix plays at once: a refused play leaves the last channel alone.
    sound.PlaySample("s");
    // The first playback of "s" still runs, so this one takes the second of the two places and the
    // next play is refused.
    const uint32_t second = sound.LastChannel("s");
    EXPECT_NE(second, s);
    sound.PlaySample("s");
    EXPECT_EQ(sound.LastChannel("s"), second);

    sound.StopAllSounds();
    EXPECT_FALSE(sound.Mixer().IsPlaying(second));
    EXPECT_FALSE(sound.Mixer().IsPlaying(t));
    EXPECT_TRUE(sound.Mixer().IsPlaying(s));  // only the last channel of each name is known
}

TEST(Samples, UnknownNameShowsTheErrorAndPlaysNothing)
{
    GameFolder folder;
    MakeVariants(folder);
    Sound::SoundSystemImpl sound;
    sound.AddSample("click", "a.wav", 2, 1.0f, 1.0f, 0.0f, 0);
    // Differs from the registered name only in its capital letter, which is enough to make it
    // unknown.
    sound.PlaySample("Click");
    sound.PlaySampleWithPitch("nope", 2.0f);
    // ASSERT, because the lines below index both boxes. Each failed play shows its own box, and
    // the name in the text tells them apart.
    ASSERT_EQ(folder.boxes.size(), 2u);
    EXPECT_EQ(folder.boxes[0].first, "Ошибка!");
    EXPECT_EQ(folder.boxes[0].second, "Сэмпл 'Click' не найден!");
    EXPECT_EQ(folder.boxes[1].second, "Сэмпл 'nope' не найден!");
    EXPECT_EQ(sound.Mixer().PlayingChannels(), 0);
    EXPECT_EQ(sound.LastChannel("Click"), 0u);
    // The same message also goes to the log.
    EXPECT_NE(folder.LogText().find("Сэмпл 'nope' не найден!"), std::string::npos);
}

// A list with something wrong in it and the traces it must leave. The variant count includes
// pieces that failed to load, so "missing.wav" still counts as 1 while an empty list has 0.
struct BadCase {
    const char* name;
    const char* files;
    size_t variants;      // pieces of the list
    const char* logged;   // what the log line names
};

// Bad files and lists: nothing plays, a log line says which, no box, and no
// draw ever picks a variant that is not there.
TEST(Samples, BadFilesAndListsPlayNothingAndAreLogged)
{
    GameFolder folder;
    MakeVariants(folder);
    folder.CopyFixture("corrupt.wav");
    folder.CopyFixture("notsound.ogg");
    const BadCase cases[] = {
        {"missing", "missing.wav", 1, "'sound\\missing.wav' сэмпла 'missing'"},
        {"corrupt", "corrupt.wav", 1, "'sound\\corrupt.wav' сэмпла 'corrupt'"},
        {"notsound", "notsound.ogg", 1, "'sound\\notsound.ogg' сэмпла 'notsound'"},
        {"nofiles", "", 0, "'nofiles'"},
        {"emptypiece", ";", 1, "'sound\\' сэмпла 'emptypiece'"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sound::SoundSystemImpl sound;
        sound.AddSample(c.name, c.files, 2, 1.0f, 1.0f, 0.0f, 0);
        // The name is registered even when no file loads. Playing it is therefore silent, unlike
        // an unknown name, which would show a box and fail the last check of this test.
        ASSERT_NE(sound.FindSample(c.name), nullptr);
        EXPECT_EQ(sound.FindSample(c.name)->variants.size(), c.variants);
        // The lowest and the highest draw reach both ends of the variant list, where an index
        // outside it would show first.
        for (int r : {0, 32767}) {
            std::deque<int> draws = {r, r};
            UseDraws(sound, draws);
            sound.PlaySample(c.name);
            sound.PlaySampleWithPitch(c.name, 1.0f);
        }
        EXPECT_EQ(sound.Mixer().PlayingChannels(), 0);
        EXPECT_EQ(sound.LastChannel(c.name), 0u);
        // The log is shared by all the cases, so each expected text contains the sample's own name
        // and cannot be matched by another case's line.
        EXPECT_NE(folder.LogText().find(c.logged), std::string::npos);
    }
    EXPECT_TRUE(folder.boxes.empty());
}

TEST(Samples, FileListIsSplitAtSemicolons)
{
    GameFolder folder;
    MakeVariants(folder);
    Sound::SoundSystemImpl sound;
    // A trailing ";" adds nothing; an empty piece between two is a variant
    // that failed to load.
    sound.AddSample("s", "a.wav;;c.wav;", 3, 1.0f, -1.0f, 0.0f, 0);
    const Sound::SoundSample* sample = sound.FindSample("s");
    // ASSERT, because the variants are indexed below. The failed piece keeps its place, so c.wav
    // stays at index 2 and draws are still spread over three.
    ASSERT_EQ(sample->variants.size(), 3u);
    EXPECT_EQ(sample->variants[0].frequency, 44100u);
    EXPECT_EQ(sample->variants[1].handle, 0u);
    EXPECT_EQ(sample->variants[2].frequency, 11025u);

    // 16384 / 32767 * 2.999 is about 1.5 and picks index 1, the empty piece: nothing plays and no
    // other variant steps in. The 32767 further down picks index 2, c.wav.
    std::deque<int> draws = {16384, 0};
    UseDraws(sound, draws);
    sound.PlaySample("s");
    EXPECT_EQ(sound.LastChannel("s"), 0u);
    draws = {32767, 0};
    sound.PlaySample("s");
    EXPECT_NE(sound.LastChannel("s"), 0u);
}

// With the game's own generator every variant comes up.
TEST(Samples, EveryVariantCanOccur)
{
    GameFolder folder;
    MakeVariants(folder);
    Sound::SoundSystemImpl sound;
    // The limit of 1000 simultaneous plays is far above the 200 made here, so none can be refused
    // for that reason.
    sound.AddSample("s", "a.wav;b.wav;c.wav", 1000, 1.0f, -1.0f, 0.0f, 0);
    const Sound::SoundSample* sample = sound.FindSample("s");
    std::set<uint32_t> heard;
    // With even draws, the chance that a given variant is missed 200 times is (2/3)^200, about
    // 6e-36, so the test does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        sound.PlaySample("s");
        AudioMixer::PlaybackInfo info;
        ASSERT_TRUE(sound.Mixer().GetInfo(sound.LastChannel("s"), info));
        heard.insert(info.sample);
        sound.StopAllSounds();
    }
    EXPECT_EQ(heard, (std::set<uint32_t>{sample->variants[0].handle, sample->variants[1].handle,
                                         sample->variants[2].handle}));
}

// The decoded samples of the whole game share one account: a sound past it
// is left out with a line, plays nothing, and the rest of the game's sounds
// go on. The account is given back when the samples are freed.
TEST(Samples, SamplesBeyondTheGamesSoundMemoryAreLeftOutWithALine)
{
    GameFolder folder;
    // 200,000 stereo frames: 800,000 bytes of 16-bit values each.
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        soundtest::WritePcm16Wav(folder.SoundPath(name), 22050, 2, std::vector<int16_t>(400000, 1000));
    folder.Tone("small.wav", 22050, 1000);
    // The account is global and other tests use it too: it is emptied and given a small limit
    // here, and the normal limit must be put back at the end.
    MemoryAccount& account = resourceBudget.samples;
    account.Reset();
    // 1,048,576 bytes. "a" takes a little over 800,000 and leaves about 248,000, too little for
    // "b" or "c" but enough for the 1000 frames of "small".
    account.SetLimit(uint64_t(1) << 20);
    {
        Sound::SoundSystemImpl sound;
        for (const char* name : {"a", "b", "c", "small"})
            sound.AddSample(name, std::string(name) + ".wav", 2, 1.0f, 1.0f, 0.0f, 0);
        struct Case {
            const char* name;
            bool plays;
        } cases[] = {{"a", true}, {"b", false}, {"c", false}, {"small", true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            sound.PlaySample(c.name);
            // A refused sound does not close the account: "small" comes after two refusals and
            // still loads.
            EXPECT_EQ(sound.LastChannel(c.name) != 0, c.plays);
        }
        const std::string log = folder.LogText();
        for (const char* name : {"b", "c"}) {
            // The line names the file, the sample and the state of the account. A megabyte is
            // 1,048,576 bytes here, so the 800,000 taken by "a" show as 0.8 MB.
            const std::string line = std::string("Не удалось загрузить звук 'sound\\") + name + ".wav' сэмпла '" +
                                     name + "': all samples may take 1.0 MB, 0.8 MB are taken";
            EXPECT_NE(log.find(line), std::string::npos) << line;
        }
        EXPECT_EQ(log.find("сэмпла 'a'"), std::string::npos);
        EXPECT_EQ(log.find("сэмпла 'small'"), std::string::npos);
        EXPECT_GT(account.Used(), 800000u);
        // Free must give back everything by itself, so the account is checked before the Reset
        // below, which would hide bytes left behind.
        sound.Free();
        EXPECT_EQ(account.Used(), 0u);
    }
    account.Reset();
    account.SetLimit(ResourceBudget::kSampleBytes);
    EXPECT_TRUE(folder.boxes.empty());
}

}  // namespace
