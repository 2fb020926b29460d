#pragma once
// Helpers of the sound tests: tone files generated into a throw-away game
// folder, offline rendering, and the error boxes and log lines the player
// would get.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFile.h"
#include "tests/support/AccountWatch.h"

namespace soundtest {

inline std::vector<float> Sine(int rate, double frequency, size_t frames, float amplitude)
{
    std::vector<float> data(frames);
    for (size_t i = 0; i < frames; ++i)
        data[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
    return data;
}

inline std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames, value); }

inline void WriteMono(const std::string& path, int rate, const std::vector<float>& data)
{
    std::string error;
    ASSERT_TRUE(platform::WriteSoundFile(path, rate, 1, data, error)) << path << ": " << error;
}

// A WAV file around these sample bytes, written byte by byte so that no
// float scaling stands between the test and the file. format: 1 PCM, 3 float.
inline void WriteWav(const std::string& path, int rate, int channels, int format, int bits,
                     const std::string& samples)
{
    std::string bytes;
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const int frameBytes = channels * bits / 8;
    bytes += "RIFF";
    put(static_cast<uint32_t>(36 + samples.size()), 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * frameBytes, 4);
    put(frameBytes, 2);
    put(bits, 2);
    bytes += "data";
    put(static_cast<uint32_t>(samples.size()), 4);
    bytes += samples;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline void WritePcm16Wav(const std::string& path, int rate, int channels, const std::vector<int16_t>& values)
{
    std::string samples;
    for (int16_t v : values) {
        samples.push_back(static_cast<char>(static_cast<uint16_t>(v) & 0xFF));
        samples.push_back(static_cast<char>(static_cast<uint16_t>(v) >> 8));
    }
    WriteWav(path, rate, channels, 1, 16, samples);
}

inline void WriteFloatWav(const std::string& path, int rate, const std::vector<float>& values)
{
    std::string samples(values.size() * 4, '\0');
    std::memcpy(&samples[0], values.data(), samples.size());  // little-endian like the file
    WriteWav(path, rate, 1, 3, 32, samples);
}

inline std::vector<float> Render(platform::AudioMixer& mixer, size_t frames)
{
    std::vector<float> out(frames * 2);
    mixer.Render(out.data(), frames);
    return out;
}

// Frames up to and including the last one that is not silent.
inline size_t SoundingLength(const std::vector<float>& stereo)
{
    for (size_t i = stereo.size(); i >= 2; i -= 2)
        if (stereo[i - 2] != 0.0f || stereo[i - 1] != 0.0f)
            return i / 2;
    return 0;
}

// Frequency of a tone from its upward zero crossings over the given frames (left side).
inline double MeasuredFrequency(const std::vector<float>& stereo, size_t frames, int rate)
{
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = 1; i < frames; ++i)
        if (stereo[2 * (i - 1)] < 0.0f && stereo[2 * i] >= 0.0f) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    if (crossings < 2)
        return 0.0;
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

// A game folder in /tmp with a "sound" folder; the process works in it while
// the object lives. The log goes to log.htm in it; error boxes are caught.
class GameFolder {
public:
    GameFolder()
    {
        char pattern[] = "/tmp/quarvel-sound-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        root_ = made ? made : "/tmp";
        std::filesystem::create_directories(root_ + "/sound");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        gameLog.WriteLogHeader(root_ + "/log.htm", true);
        platform::SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
            boxes.emplace_back(caption, text);
        });
        accounts_.Start();
    }
    // The sound systems of the test are gone by now: what their samples took
    // has come back.
    ~GameFolder()
    {
        accounts_.ExpectBalanced();
        platform::SetMessageBoxHook(nullptr);
        gameLog.WriteLogHeader("", false);
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::string SoundPath(const std::string& name) const { return root_ + "/sound/" + name; }
    void Tone(const std::string& name, int rate, size_t frames, double frequency = 441.0)
    {
        WriteMono(SoundPath(name), rate, Sine(rate, frequency, frames, 0.5f));
    }
    void CopyFixture(const std::string& name)
    {
        std::filesystem::copy_file(std::string(QV_TEST_DATA) + "/sound/" + name, SoundPath(name));
    }
    std::string LogText() const
    {
        std::ifstream in(root_ + "/log.htm", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<std::pair<std::string, std::string>> boxes;

private:
    std::string root_;
    std::filesystem::path previous_;
    test_support::AccountWatch accounts_;
};

}  // namespace soundtest
