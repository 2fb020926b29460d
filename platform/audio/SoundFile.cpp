#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/Files.h"

namespace platform {
namespace {

// Limits that keep a damaged header from asking for absurd amounts of memory.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 64;
constexpr size_t kChunkFrames = 4096;

// Deinterleaves `frames` frames of `channels` channels into stereo.
void ToStereo(const float* in, int channels, size_t frames, float* out)
{
    if (channels == 1) {
        for (size_t i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = in[i];
    } else if (channels == 2) {
        std::memcpy(out, in, frames * 2 * sizeof(float));
    } else {
        for (size_t i = 0; i < frames; ++i) {
            out[2 * i] = in[i * channels];
            out[2 * i + 1] = in[i * channels + 1];
        }
    }
}

// The nearest 16-bit value; beyond full scale it clips, and a float file's
// NaN is silence.
int16_t ToPcm16(float value)
{
    const float v = std::nearbyint(value * 32768.0f);
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

SNDFILE* OpenForReading(const std::string& path, SF_INFO& info, std::string& error)
{
    std::memset(&info, 0, sizeof info);
    // Opened like every other file the game reads: a regular file of a sane size.
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        error = "cannot open the file";
        return nullptr;
    }
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate || info.channels < 1 ||
        info.channels > kMaxChannels) {
        error = "unsupported rate or channel count";
        sf_close(file);
        return nullptr;
    }
    // Integer files read as floats in -1..1.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return file;
}

// What the decoder noted about a damaged file while it opened it: a header
// that promises more data than the file holds, pages it had to skip, or an
// end that comes without the stream's end mark.
std::string DamageNote(SNDFILE* file)
{
    char text[16384] = {};
    sf_command(file, SFC_GET_LOG_INFO, text, sizeof text - 1);
    const std::string log(text);
    if (log.find("should be") != std::string::npos)
        return "the file is shorter than its header says (cut short)";
    if (log.find("Corrupt") != std::string::npos || log.find("unexpectedly") != std::string::npos)
        return "the file is damaged or cut short: the sound ends early";
    return std::string();
}

}  // namespace

bool DecodeSoundFile(const std::string& nativePath, DecodedSound& out, std::string& error, size_t maxBytes,
                     bool* beyondBytes)
{
    if (beyondBytes)
        *beyondBytes = false;
    SF_INFO info;
    SNDFILE* file = OpenForReading(nativePath, info, error);
    if (!file)
        return false;
    const auto tooLong = [&] {
        error = "longer than " + std::to_string(kMaxSampleFrames) + " frames decoded (a track streams instead)";
        sf_close(file);
        return false;
    };
    if (info.frames > static_cast<sf_count_t>(kMaxSampleFrames))
        return tooLong();
    const int channels = std::min(info.channels, 2);
    const size_t frameBytes = size_t(channels) * sizeof(int16_t);
    const auto tooLarge = [&](size_t frames, const char* what) {
        error = std::string("the sound ") + what + " " + std::to_string(frames * frameBytes) +
                " bytes as 16-bit values, over the " + std::to_string(maxBytes) + " bytes left for samples";
        if (beyondBytes)
            *beyondBytes = true;
        sf_close(file);
        return false;
    };
    if (info.frames > 0 && size_t(info.frames) > maxBytes / frameBytes)
        return tooLarge(size_t(info.frames), "takes");
    std::vector<float> chunk(kChunkFrames * info.channels);
    std::vector<int16_t> pcm;
    // Room for the frames the header gives, and for the mixer's closing frame.
    pcm.reserve((static_cast<size_t>(std::max<sf_count_t>(info.frames, 0)) + 1) * channels);
    size_t frames = 0;
    // The frame count in the header is not trusted: read until the data ends.
    for (;;) {
        sf_count_t got = sf_readf_float(file, chunk.data(), kChunkFrames);
        if (got <= 0)
            break;
        if (frames + static_cast<size_t>(got) > kMaxSampleFrames)
            return tooLong();
        // The header said less than this: the decoding stops at the limit.
        if (frames + static_cast<size_t>(got) > maxBytes / frameBytes)
            return tooLarge(frames + static_cast<size_t>(got), "takes more than");
        pcm.resize((frames + got) * channels);
        int16_t* to = pcm.data() + frames * channels;
        // A 16-bit value v was read as exactly v / 32768, so it comes back unchanged.
        for (sf_count_t i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) {
                to[i * channels + c] = ToPcm16(chunk[i * info.channels + c]);
            }
        frames += static_cast<size_t>(got);
    }
    int rc = sf_error(file);
    std::string reason = rc ? sf_strerror(file) : "";
    sf_close(file);
    if (rc) {
        error = reason;
        return false;
    }
    if (frames == 0) {
        error = "no sound data";
        return false;
    }
    out.rate = info.samplerate;
    out.channels = channels;
    out.frames = frames;
    out.pcm = std::move(pcm);
    return true;
}

bool WriteSoundFile(const std::string& nativePath, int rate, int channels,
                    const std::vector<float>& interleaved, std::string& error)
{
    if (channels < 1 || channels > 2 || rate < kMinRate || rate > kMaxRate) {
        error = "unsupported rate or channel count";
        return false;
    }
    std::string ext;
    size_t dot = nativePath.rfind('.');
    if (dot != std::string::npos)
        ext = nativePath.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    info.samplerate = rate;
    info.channels = channels;
    if (ext == "wav")
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    else if (ext == "ogg")
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (ext == "flac")
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    else {
        error = "unknown sound file extension";
        return false;
    }
    SNDFILE* file = sf_open(nativePath.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    // Full-scale values would wrap in 16 bits without clipping.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / channels);
    sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
    bool ok = written == frames;
    if (!ok)
        error = sf_strerror(file);
    if (sf_close(file) != 0 && ok) {
        error = "close failed";
        ok = false;
    }
    return ok;
}

SoundFileReader::~SoundFileReader() { Close(); }

bool SoundFileReader::Open(const std::string& nativePath, std::string& error)
{
    Close();
    SF_INFO info;
    SNDFILE* file = OpenForReading(nativePath, info, error);
    if (!file)
        return false;
    // One frame, then back to the start: a file whose header promises sound
    // (or does not know how much) but that gives none is refused here rather
    // than played as silence. A file of no frames is an empty track.
    std::vector<float> first(static_cast<size_t>(info.channels));
    if (info.frames != 0 &&
        (sf_readf_float(file, first.data(), 1) != 1 || sf_seek(file, 0, SEEK_SET) != 0)) {
        error = "no sound data: the file is damaged";
        sf_close(file);
        return false;
    }
    warning_ = DamageNote(file);
    file_ = file;
    rate_ = info.samplerate;
    channels_ = info.channels;
    // Sized once here so that reads on the audio thread do not allocate.
    if (channels_ != 2)
        scratch_.resize(kChunkFrames * channels_);
    return true;
}

void SoundFileReader::Close()
{
    if (file_)
        sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    rate_ = channels_ = 0;
    warning_.clear();
}

size_t SoundFileReader::Read(float* stereo, size_t frames)
{
    if (!file_ || frames == 0)
        return 0;
    SNDFILE* file = static_cast<SNDFILE*>(file_);
    if (channels_ == 2) {
        sf_count_t got = sf_readf_float(file, stereo, static_cast<sf_count_t>(frames));
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
    if (scratch_.size() < frames * channels_)
        scratch_.resize(frames * channels_);
    sf_count_t got = sf_readf_float(file, scratch_.data(), static_cast<sf_count_t>(frames));
    if (got <= 0)
        return 0;
    ToStereo(scratch_.data(), channels_, static_cast<size_t>(got), stereo);
    return static_cast<size_t>(got);
}

bool SoundFileReader::Rewind()
{
    return file_ && sf_seek(static_cast<SNDFILE*>(file_), 0, SEEK_SET) == 0;
}

}  // namespace platform
