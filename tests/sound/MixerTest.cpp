// The mixer heard offline: pitch and length, volume and pan, seamless
// loops, stream restart and continue, stale channel ids and bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"
#include "tests/sound/SoundTestSupport.h"

using platform::AudioMixer;
using soundtest::GameFolder;
using soundtest::Render;

namespace {

struct PitchCase {
    int frequency;
    size_t expectedFrames;
    double expectedTone;
};

// A 441 Hz tone of 10000 frames at 44100 Hz, played at other frequencies:
// half the frequency is an octave lower and twice as long.
TEST(Mixer, FrequencySetsPitchAndLength)
{
    GameFolder folder;
    folder.Tone("tone.wav", 44100, 10000);
    const PitchCase cases[] = {
        {AudioMixer::kKeep, 10000, 441.0},
        {44100, 10000, 441.0},
        {22050, 20000, 220.5},
        {88200, 5000, 882.0},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.frequency);
        AudioMixer mixer;
        uint32_t sample = mixer.LoadSample(folder.SoundPath("tone.wav"), 1);
        ASSERT_NE(sample, 0u);
        EXPECT_EQ(mixer.SampleFrequency(sample), 44100u);
        uint32_t channel = mixer.PlaySample(sample, c.frequency, 100, 0);
        ASSERT_NE(channel, 0u);
        std::vector<float> out = Render(mixer, 30000);
        EXPECT_EQ(soundtest::SoundingLength(out), c.expectedFrames);
        EXPECT_NEAR(soundtest::MeasuredFrequency(out, c.expectedFrames, 44100), c.expectedTone,
                    c.expectedTone * 0.005);
        EXPECT_FALSE(mixer.IsPlaying(channel));
        EXPECT_EQ(mixer.PlayingChannels(), 0);
    }
}

// The three formats the game's data uses, mono and stereo, decode to the
// same tone at the file's own rate.
TEST(Mixer, WavOggAndFlacDecode)
{
    GameFolder folder;
    struct Format {
        const char* file;
        int rate;
        int channels;
        float tolerance;
    };
    const Format formats[] = {
        {"tone.wav", 22050, 1, 1e-4f}, {"tone.flac", 32000, 2, 1e-4f}, {"tone.ogg", 44100, 1, 0.02f},
        {"stereo.ogg", 48000, 2, 0.02f},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.file);
        const size_t frames = f.rate / 10;
        std::vector<float> mono = soundtest::Sine(f.rate, 441.0, frames, 0.5f);
        std::vector<float> data;
        for (float v : mono)
            for (int c = 0; c < f.channels; ++c)
                data.push_back(c == 0 ? v : -v);
        std::string error;
        ASSERT_TRUE(platform::WriteSoundFile(folder.SoundPath(f.file), f.rate, f.channels, data, error)) << error;
        platform::DecodedSound sound;
        ASSERT_TRUE(platform::DecodeSoundFile(folder.SoundPath(f.file), sound, error)) << error;
        EXPECT_EQ(sound.rate, f.rate);
        // Kept at its own channel count: mono stays mono.
        ASSERT_EQ(sound.channels, f.channels);
        ASSERT_EQ(sound.frames, frames);
        ASSERT_EQ(sound.pcm.size(), frames * f.channels);
        float worst = 0.0f;
        for (size_t i = 0; i < frames * f.channels; ++i)
            worst = std::max(worst, std::fabs(sound.pcm[i] / 32768.0f - data[i]));
        EXPECT_LT(worst, f.tolerance);
    }
}

// A float file is kept at the nearest 16-bit step; what lies beyond full
// scale is clipped, and a NaN in a damaged file is silence instead of a value
// that would turn the whole mix into noise.
TEST(Mixer, FloatFilesAreKeptAsTheNearestSixteenBitValue)
{
    GameFolder folder;
    const float nan = std::nanf("");
    soundtest::WriteFloatWav(folder.SoundPath("float.wav"), 22050,
                             {0.5f, 1.6f / 32768.0f, -1.4f / 32768.0f, 1.5f, -2.0f, nan, -1.0f, 32766.6f / 32768.0f});
    platform::DecodedSound sound;
    std::string error;
    ASSERT_TRUE(platform::DecodeSoundFile(folder.SoundPath("float.wav"), sound, error)) << error;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.pcm, (std::vector<int16_t>{16384, 2, -1, 32767, -32768, 0, -32768, 32767}));
}

struct GainCase {
    int volume;
    int pan;
    float left;
    float right;
};

TEST(Mixer, VolumeAndPanScaleTheTwoSides)
{
    GameFolder folder;
    soundtest::WriteMono(folder.SoundPath("dc.wav"), 44100, soundtest::Constant(1000, 0.5f));
    const GainCase cases[] = {
        {100, 0, 0.5f, 0.5f},      {50, 0, 0.25f, 0.25f},   {0, 0, 0.0f, 0.0f},
        {100, -100, 0.5f, 0.0f},   {100, 100, 0.0f, 0.5f},  {80, -50, 0.4f, 0.2f},
        {80, 25, 0.3f, 0.4f},      {AudioMixer::kKeep, AudioMixer::kKeepPan, 0.5f, 0.5f},
        {150, -300, 0.5f, 0.0f},   // out of range: clamped
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        AudioMixer mixer;
        uint32_t sample = mixer.LoadSample(folder.SoundPath("dc.wav"), 1);
        ASSERT_NE(mixer.PlaySample(sample, AudioMixer::kKeep, c.volume, c.pan), 0u);
        std::vector<float> out = Render(mixer, 500);
        EXPECT_FLOAT_EQ(out[100], c.left);
        EXPECT_FLOAT_EQ(out[101], c.right);
    }

    // A volume set while it plays takes effect from the next frame on, pan kept.
    AudioMixer mixer;
    uint32_t sample = mixer.LoadSample(folder.SoundPath("dc.wav"), 1);
    uint32_t channel = mixer.PlaySample(sample, AudioMixer::kKeep, 100, 50);
    Render(mixer, 100);
    mixer.SetVolume(channel, 40);
    std::vector<float> out = Render(mixer, 100);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f * 0.4f);
}

struct MixCase {
    const char* name;
    int channels;
    std::vector<int16_t> values;  // interleaved, at 22050 Hz
    int frequency;
    int volume;
    int pan;
    std::vector<float> expected;  // interleaved output, then silence
};

// What a 16-bit sample sounds like, frame by frame: each value v is v / 32768,
// read between two frames by straight-line interpolation at the played
// frequency (22050 Hz at the 44100 Hz output is half a frame a step, 33075 Hz
// three quarters), times volume / 100, and the side away from the pan times
// (100 - |pan|) / 100. Mono is heard on both sides; after the last frame it
// fades to the silence that follows it.
TEST(Mixer, SixteenBitSamplesMixFrameByFrame)
{
    GameFolder folder;
    const MixCase cases[] = {
        {"mono, own frequency, half volume, panned left", 1, {8192, -16384, 4096},
         AudioMixer::kKeep, 50, -50,
         {0.125f, 0.0625f, -0.0625f, -0.03125f, -0.25f, -0.125f, -0.09375f, -0.046875f, 0.0625f, 0.03125f,
          0.03125f, 0.015625f}},
        {"mono, three quarters of a frame a step, panned right", 1, {8192, -16384, 4096}, 33075, 100, 50,
         {0.125f, 0.25f, -0.15625f, -0.3125f, -0.09375f, -0.1875f, 0.046875f, 0.09375f}},
        {"stereo, three quarters of a frame a step", 2, {16384, -8192, -4096, -32768, 8192, 24576}, 33075, 100, 0,
         {0.5f, -0.25f, 0.03125f, -0.8125f, 0.0625f, -0.125f, 0.1875f, 0.5625f}},
        {"stereo, own frequency, quarter volume, right only", 2, {16384, -8192, -4096, -32768}, 22050, 25, 100,
         {0.0f, -0.0625f, 0.0f, -0.15625f, 0.0f, -0.25f, 0.0f, -0.125f}},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        soundtest::WritePcm16Wav(folder.SoundPath("mix.wav"), 22050, c.channels, c.values);
        AudioMixer mixer;
        const uint32_t sample = mixer.LoadSample(folder.SoundPath("mix.wav"), 1);
        ASSERT_NE(sample, 0u);
        ASSERT_NE(mixer.PlaySample(sample, c.frequency, c.volume, c.pan), 0u);
        const std::vector<float> out = Render(mixer, 8);
        std::vector<float> expected = c.expected;
        expected.resize(16, 0.0f);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(mixer.PlayingChannels(), 0);
    }
}

struct LoopCase {
    const char* file;
    int rate;
    size_t frames;  // a whole number of periods of rate / 100 Hz
    float tolerance;
};

// A looping stream sounds exactly like the endless tone: no gap, no click at
// the loop point, also when it is resampled and across decoding chunks.
TEST(Mixer, LoopingStreamIsSeamless)
{
    GameFolder folder;
    const LoopCase cases[] = {
        {"loop44.wav", 44100, 10000, 2e-4f},
        {"loop22.wav", 22050, 2200, 1e-3f},
        {"loop44.flac", 44100, 4400, 2e-4f},
        {"loop48.wav", 48000, 4800, 1e-3f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.file);
        const double tone = c.rate / 100.0;
        std::string error;
        ASSERT_TRUE(platform::WriteSoundFile(folder.SoundPath(c.file), c.rate, 1,
                                             soundtest::Sine(c.rate, tone, c.frames, 0.5f), error));
        AudioMixer mixer;
        uint32_t stream = mixer.CreateStream(folder.SoundPath(c.file));
        ASSERT_NE(stream, 0u);
        mixer.PlayStream(stream, true, true);
        // Three and a half passes, in blocks of an awkward size.
        const size_t total = c.frames * 44100 / c.rate * 7 / 2;
        std::vector<float> out;
        while (out.size() < total * 2) {
            std::vector<float> block = Render(mixer, 777);
            out.insert(out.end(), block.begin(), block.end());
        }
        float worst = 0.0f;
        for (size_t i = 0; i < total; ++i) {
            float expected = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * tone * i / 44100.0));
            worst = std::max({worst, std::fabs(out[2 * i] - expected), std::fabs(out[2 * i + 1] - expected)});
        }
        EXPECT_LT(worst, c.tolerance);
        EXPECT_TRUE(mixer.IsPlaying(stream));
    }
}

TEST(Mixer, StreamPlaysOnceRestartsOrContinues)
{
    GameFolder folder;
    folder.Tone("once.wav", 44100, 1000);
    AudioMixer mixer;
    uint32_t stream = mixer.CreateStream(folder.SoundPath("once.wav"));
    ASSERT_NE(stream, 0u);

    // Created streams are silent until played.
    EXPECT_EQ(soundtest::SoundingLength(Render(mixer, 100)), 0u);

    mixer.PlayStream(stream, true, false);
    std::vector<float> out = Render(mixer, 3000);
    EXPECT_EQ(soundtest::SoundingLength(out), 1000u);
    EXPECT_FALSE(mixer.IsPlaying(stream));

    // Stopped half way, continued: it goes on from there; restarted: from the start.
    mixer.PlayStream(stream, true, false);
    Render(mixer, 600);
    mixer.StopStream(stream);
    EXPECT_EQ(soundtest::SoundingLength(Render(mixer, 100)), 0u);
    mixer.PlayStream(stream, false, false);
    EXPECT_EQ(soundtest::SoundingLength(Render(mixer, 3000)), 400u);
    mixer.PlayStream(stream, true, false);
    Render(mixer, 600);
    mixer.PlayStream(stream, true, false);
    EXPECT_EQ(soundtest::SoundingLength(Render(mixer, 3000)), 1000u);

    // A stream that played to its end and is continued starts again.
    mixer.PlayStream(stream, false, false);
    EXPECT_EQ(soundtest::SoundingLength(Render(mixer, 3000)), 1000u);

    // Stream volume.
    mixer.SetVolume(stream, 50);
    mixer.PlayStream(stream, true, false);
    out = Render(mixer, 1000);
    std::vector<float> tone = soundtest::Sine(44100, 441.0, 1000, 0.5f);
    EXPECT_NEAR(out[2 * 25], tone[25] * 0.5f, 1e-4f);
}

TEST(Mixer, SimultaneousPlaysAreLimitedPerSample)
{
    GameFolder folder;
    folder.Tone("click.wav", 44100, 100);
    AudioMixer mixer;
    uint32_t sample = mixer.LoadSample(folder.SoundPath("click.wav"), 2);
    uint32_t first = mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0);
    uint32_t second = mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0), 0u);
    mixer.StopChannel(first);
    EXPECT_NE(mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0), 0u);
    Render(mixer, 200);
    EXPECT_NE(mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0), 0u);
}

// An id kept after its playback ended must not reach the playback that now
// uses the same channel.
TEST(Mixer, StaleChannelIdTouchesNothing)
{
    GameFolder folder;
    soundtest::WriteMono(folder.SoundPath("dc.wav"), 44100, soundtest::Constant(200, 0.5f));
    AudioMixer mixer;
    uint32_t sample = mixer.LoadSample(folder.SoundPath("dc.wav"), 1);
    uint32_t old = mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0);
    Render(mixer, 400);
    uint32_t current = mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0);
    ASSERT_NE(current, 0u);
    EXPECT_NE(current, old);
    mixer.SetVolume(old, 0);
    mixer.StopChannel(old);
    platform::AudioMixer::PlaybackInfo info;
    EXPECT_FALSE(mixer.GetInfo(old, info));
    ASSERT_TRUE(mixer.GetInfo(current, info));
    EXPECT_EQ(info.volume, 100);
    EXPECT_FLOAT_EQ(Render(mixer, 10)[0], 0.5f);

    // Handles of one kind are not taken for another, and 0 is nothing.
    mixer.SetVolume(sample, 0);
    mixer.StopChannel(sample);
    mixer.PlayStream(current, true, true);
    mixer.SetVolume(0, 0);
    EXPECT_EQ(mixer.PlaySample(0, AudioMixer::kKeep, 100, 0), 0u);
    EXPECT_EQ(mixer.PlaySample(current, AudioMixer::kKeep, 100, 0), 0u);
    EXPECT_FLOAT_EQ(Render(mixer, 10)[0], 0.5f);

    // Freed samples stop their channels; their ids are dead.
    mixer.FreeSample(sample);
    EXPECT_FALSE(mixer.IsPlaying(current));
    EXPECT_EQ(mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0), 0u);
    EXPECT_EQ(soundtest::SoundingLength(Render(mixer, 10)), 0u);
}

TEST(Mixer, BadFilesGiveNoHandleAndAReason)
{
    GameFolder folder;
    folder.CopyFixture("corrupt.wav");
    folder.CopyFixture("notsound.ogg");
    folder.CopyFixture("empty.wav");
    soundtest::WriteMono(folder.SoundPath("silent.wav"), 44100, {});
    const char* files[] = {"missing.wav", "corrupt.wav", "notsound.ogg", "empty.wav", "silent.wav", ""};
    AudioMixer mixer;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::string error;
        EXPECT_EQ(mixer.LoadSample(folder.SoundPath(file), 2, &error), 0u);
        EXPECT_FALSE(error.empty());
        if (std::string(file) != "silent.wav") {
            error.clear();
            EXPECT_EQ(mixer.CreateStream(folder.SoundPath(file), &error), 0u);
            EXPECT_FALSE(error.empty());
        }
    }
    // An empty stream that loops ends instead of spinning.
    uint32_t stream = mixer.CreateStream(folder.SoundPath("silent.wav"));
    ASSERT_NE(stream, 0u);
    mixer.PlayStream(stream, true, true);
    EXPECT_EQ(soundtest::SoundingLength(Render(mixer, 100)), 0u);
    EXPECT_FALSE(mixer.IsPlaying(stream));
}

// A small compressed file can expand to more than any sample of the game:
// past the limit it is refused with its reason, while the same file still
// plays as a stream.
TEST(Mixer, SamplesThatDecodeTooLongAreRefusedAndStreamsStillPlayThem)
{
    GameFolder folder;
    soundtest::WriteMono(folder.SoundPath("long.flac"), 8000,
                         soundtest::Constant(platform::kMaxSampleFrames + 1, 0.25f));
    soundtest::WriteMono(folder.SoundPath("longest.flac"), 8000,
                         soundtest::Constant(platform::kMaxSampleFrames, 0.25f));
    AudioMixer mixer;
    std::string error;
    EXPECT_EQ(mixer.LoadSample(folder.SoundPath("long.flac"), 2, &error), 0u);
    EXPECT_NE(error.find("longer than 4194304 frames"), std::string::npos) << error;
    EXPECT_NE(mixer.LoadSample(folder.SoundPath("longest.flac"), 2), 0u);

    const uint32_t stream = mixer.CreateStream(folder.SoundPath("long.flac"));
    ASSERT_NE(stream, 0u);
    mixer.PlayStream(stream, true, false);
    EXPECT_GT(soundtest::SoundingLength(Render(mixer, 100)), 0u);
}

// A sample is kept only within the bytes it is given: one that would take
// more is refused from its header, before its values are decoded. The bytes
// are the 16-bit values and one closing frame.
TEST(Mixer, ASampleLargerThanTheBytesLeftIsRefusedBeforeItIsDecoded)
{
    GameFolder folder;
    soundtest::WritePcm16Wav(folder.SoundPath("stereo.wav"), 22050, 2, std::vector<int16_t>(2000, 1000));
    soundtest::WritePcm16Wav(folder.SoundPath("mono.wav"), 22050, 1, std::vector<int16_t>(1000, 1000));
    struct Case {
        const char* file;
        size_t maxBytes;
        size_t keptBytes;  // 0: refused
    } cases[] = {
        {"stereo.wav", 4003, 0},
        {"stereo.wav", 4004, 4004},
        {"mono.wav", 1000, 0},
        {"mono.wav", 2004, 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.maxBytes));
        AudioMixer mixer;
        std::string error;
        bool beyond = false;
        const uint32_t sample = mixer.LoadSample(folder.SoundPath(c.file), 2, &error, c.maxBytes, &beyond);
        EXPECT_EQ(beyond, c.keptBytes == 0);
        if (c.keptBytes == 0) {
            EXPECT_EQ(sample, 0u);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_NE(sample, 0u);
        EXPECT_EQ(mixer.SampleBytes(sample), c.keptBytes);
        EXPECT_NE(mixer.PlaySample(sample, AudioMixer::kKeep, 100, 0), 0u);
    }
}

}  // namespace
