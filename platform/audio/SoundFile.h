#pragma once
// Sound files (WAV, OGG Vorbis, FLAC and whatever else libsndfile reads) at
// the file's own rate: whole samples as 16-bit values at their own channel
// count, streams piece by piece as interleaved stereo floats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DecodedSound {
    int rate = 0;              // frames per second of the file
    int channels = 0;          // 1 or 2
    size_t frames = 0;
    std::vector<int16_t> pcm;  // channels * frames values, interleaved
};

// The 16-bit value of full scale: a decoded value v stands for v / 32768.
constexpr float kPcmScale = 1.0f / 32768.0f;

// The longest sound a sample may decode to: 16 MB of 16-bit stereo (8 MB
// mono), over a minute and a half at 44.1 kHz. The game's samples are short;
// longer sounds are tracks, which stream.
constexpr size_t kMaxSampleFrames = size_t(1) << 22;

// Reads a whole file as 16-bit values. Mono stays mono; of more channels the
// first two are kept. 16-bit files come out exactly as stored; other formats
// are rounded to the nearest 16-bit step. On failure answers false with a
// reason in error. A sound whose 16-bit values would take more than
// maxBytes is refused before it is decoded when its header says so, and as
// soon as its decoding passes maxBytes when the header says less; then
// *beyondBytes is set as well.
bool DecodeSoundFile(const std::string& nativePath, DecodedSound& out, std::string& error,
                     size_t maxBytes = SIZE_MAX, bool* beyondBytes = nullptr);

// Writes interleaved samples (1 or 2 channels); the format follows the
// extension: .wav (16-bit PCM), .ogg (Vorbis) or .flac (16-bit).
bool WriteSoundFile(const std::string& nativePath, int rate, int channels,
                    const std::vector<float>& interleaved, std::string& error);

// A file read piece by piece, for streams that play longer than is worth
// keeping decoded in memory.
class SoundFileReader {
public:
    SoundFileReader() = default;
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // A file that gives no sound at all is refused. One that opens but is
    // cut short or damaged (the decoder says so while reading its header)
    // opens, and Warning() says what is wrong with it.
    bool Open(const std::string& nativePath, std::string& error);
    const std::string& Warning() const { return warning_; }
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    int Rate() const { return rate_; }
    // Fills up to frames stereo frames; answers how many (0 at the end or on a
    // read error).
    size_t Read(float* stereo, size_t frames);
    bool Rewind();

private:
    void* file_ = nullptr;  // SNDFILE*
    int rate_ = 0;
    int channels_ = 0;
    std::vector<float> scratch_;
    std::string warning_;
};

}  // namespace platform
