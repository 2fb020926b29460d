#pragma once
// What decoded data the game keeps for the whole run, one account per kind:
// pictures on the graphics device, decoded sound samples and meshes. Every
// load takes its bytes before it decodes and every release gives them back,
// so data files that name thousands of large pictures, long sounds or huge
// models cannot hold gigabytes: past the account a thing is left out with a
// line in the log (once per name) and the game goes on without it.
#include <cstdint>
#include <set>
#include <string>

class MemoryAccount {
public:
    MemoryAccount(std::string what, uint64_t limit);

    // Whether bytes more would still fit.
    bool Fits(uint64_t bytes) const;
    // Takes the bytes when they fit; false leaves the account as it was.
    bool Take(uint64_t bytes);
    // Gives bytes back. More than is taken means that the giver's own count
    // went wrong: the account goes on from nothing, and the mismatch is
    // counted and named in the log.
    void Give(uint64_t bytes);
    // Writes the line of a thing left out, the first time for its name only:
    // a group uploaded again names the same pictures again.
    void LogRefusal(const std::string& name, const std::string& line);

    uint64_t Used() const { return used_; }
    uint64_t Limit() const { return limit_; }
    uint64_t Left() const { return used_ < limit_ ? limit_ - used_ : 0; }
    const std::string& What() const { return what_; }
    // How often more was given back than was taken.
    uint64_t Mismatches() const { return mismatches_; }

    // Tests set small limits instead of filling gigabytes; the names already
    // refused are forgotten.
    void SetLimit(uint64_t limit);
    // Forgets what was taken and refused and the mismatches (tests start
    // from an empty account).
    void Reset();

private:
    std::string what_;
    uint64_t limit_;
    uint64_t used_ = 0;
    uint64_t mismatches_ = 0;
    std::set<std::string> refused_;
};

// Megabytes for the log's lines: whole ones from 10 up, tenths below.
std::string Megabytes(uint64_t bytes);

struct ResourceBudget {
    // Every picture of data/ uploaded at once is 110 MB as RGBA (882 PNG
    // and 294 JPEG files) and the fonts' atlases 4.3 MB as alpha; the most
    // one screen holds is about 42 MB (a match-3 level). 512 MB is over
    // four times all of them together.
    static constexpr uint64_t kPictureBytes = uint64_t(512) << 20;
    // All 75 WAV files of data/sound decode to 2.3 MB of 16-bit values (the
    // music streams); 256 MB is over a hundred times that and holds 16
    // samples of the longest a sample may be (4M stereo frames, 16 MB).
    static constexpr uint64_t kSampleBytes = uint64_t(256) << 20;
    // The shelf's models (the books' backs and fronts, the page's 96 faces
    // over 9 frames) take under 0.1 MB; 128 MB holds a binary model of about
    // 600,000 faces.
    static constexpr uint64_t kMeshBytes = uint64_t(128) << 20;

    MemoryAccount pictures{"pictures", kPictureBytes};
    MemoryAccount samples{"samples", kSampleBytes};
    MemoryAccount meshes{"meshes", kMeshBytes};
};

// Built before main, like the resource manager, and kept for the whole run.
extern ResourceBudget& resourceBudget;

// What a picture of width x height takes on the device: 4 bytes a pixel, 1
// when only its alpha is uploaded.
uint64_t PictureBytes(int width, int height, bool alphaOnly);
// Whether a picture of that many bytes fits in what the pictures' account has
// left; when not, the line that it is left out (once per name).
bool PictureFits(const std::string& name, int width, int height, uint64_t bytes);
