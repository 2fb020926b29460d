// How many seconds of 44.1 kHz stereo the mixer renders per second of CPU
// while 32 sample channels play at other pitches and two music streams
// loop (one WAV at the output rate, one Ogg Vorbis at half of it).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFile.h"

namespace {

// Sums the processor time of all threads of the process, so time spent asleep or waiting for other
// programs does not enter the result.
double CpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// Fills interleaved frames in which channel c sounds at (c + 1) times the frequency, so the two
// sides of a stereo tone differ. Tone(22050, 660.0, 1.5, 2) gives 33075 frames, 66150 floats, with
// 660 Hz on the first channel and 1320 Hz on the second.
std::vector<float> Tone(int rate, double frequency, double seconds, int channels)
{
    size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<float> data(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] =
                0.2f * static_cast<float>(std::sin(2.0 * M_PI * frequency * (c + 1) * i / rate));
    return data;
}

bool Write(const std::string& path, int rate, int channels, const std::vector<float>& data)
{
    std::string error;
    if (platform::WriteSoundFile(path, rate, channels, data, error))
        return true;
    std::fprintf(stderr, "mixer: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

}  // namespace

int main()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quarvel-bench-mixer-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return 1;
    const std::string folder = made;
    const std::string clickPath = folder + "/click.wav";
    const std::string chimePath = folder + "/chime.wav";
    const std::string musicPath = folder + "/music.wav";
    const std::string ambiencePath = folder + "/ambience.ogg";
    if (!Write(clickPath, 44100, 1, Tone(44100, 880.0, 0.5, 1)) ||
        !Write(chimePath, 22050, 2, Tone(22050, 660.0, 1.5, 2)) ||
        !Write(musicPath, 44100, 2, Tone(44100, 220.0, 7.0, 2)) ||
        !Write(ambiencePath, 22050, 1, Tone(22050, 110.0, 5.0, 1)))
        return 1;

    platform::AudioMixer mixer;
    const uint32_t samples[] = {mixer.LoadSample(clickPath, 32), mixer.LoadSample(chimePath, 32)};
    const uint32_t music = mixer.CreateStream(musicPath);
    const uint32_t ambience = mixer.CreateStream(ambiencePath);
    if (!samples[0] || !samples[1] || !music || !ambience) {
        std::fprintf(stderr, "mixer: cannot load the test sounds\n");
        return 1;
    }
    mixer.PlayStream(music, true, true);
    mixer.PlayStream(ambience, true, true);

    // Every voice at its own pitch; a voice that ends is started again at once.
    const int kVoices = 32;
    // Starting from id 0 relies on IsPlaying(0) being false: the first block then starts all 32
    // voices through the same path as later restarts.
    std::vector<uint32_t> voices(kVoices, 0);
    // Runs from 30000 for voice 0 to 76500 for voice 31.
    auto frequencyOf = [](int voice) { return 30000 + voice * 1500; };

    const size_t kBlock = 1024;
    const double kSeconds = 120.0;
    // The cast drops a partial last block, so the rendered time is worked out below from whole
    // blocks and not from kSeconds.
    const size_t blocks = static_cast<size_t>(kSeconds * platform::AudioMixer::kRate / kBlock);
    std::vector<float> out(kBlock * 2);
    double peak = 0.0;
    const double start = CpuSeconds();
    for (size_t b = 0; b < blocks; ++b) {
        // Even voices play the click and odd ones the chime; the last argument steps through -80,
        // -40, 0, 40 and 80.
        for (int v = 0; v < kVoices; ++v)
            if (!mixer.IsPlaying(voices[v]))
                voices[v] = mixer.PlaySample(samples[v % 2], frequencyOf(v), 60, (v % 5) * 40 - 80);
        mixer.Render(out.data(), kBlock);
        // Looks at one float per block, a different position each time, which is enough to tell
        // sound from silence at almost no cost. It is not the true peak.
        peak = std::max(peak, static_cast<double>(std::fabs(out[b % (kBlock * 2)])));
    }
    const double cpu = CpuSeconds() - start;

    // With an error code, a failed removal does not throw and the result is still printed.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (peak == 0.0 || mixer.PlayingChannels() != kVoices) {
        std::fprintf(stderr, "mixer: the voices did not play\n");
        return 1;
    }
    const double rendered = static_cast<double>(blocks * kBlock) / platform::AudioMixer::kRate;
    std::printf("mixer: %d x realtime\n", static_cast<int>(rendered / cpu));
    return 0;
}
