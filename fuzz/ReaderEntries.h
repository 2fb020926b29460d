#pragma once
// One entry per file reader of the game: the bytes become the file the reader
// expects, the reader runs as the game runs it, and what it built is used a
// little (updated, drawn on the recording device) so that a bad value that
// got through shows. The fuzz targets and the robustness tests both go
// through these functions.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

using Feed = void (*)(const uint8_t* data, size_t size);

struct Reader {
    const char* name;  // also the fuzz target's name and its fixture folder
    Feed feed;
};

// Every reader, in a fixed order.
const std::vector<Reader>& Readers();
// The entry of that name, or null.
Feed FindReader(const std::string& name);

// Once per process, before the first feed: a private scratch folder becomes
// the working directory (removed at exit), the log is silenced (or written
// to logPath when given), message boxes go nowhere, the render device
// records instead of drawing, and widget types are registered.
void PrepareReaders(const std::string& logPath = std::string());
// Feeds one input and forgets what the recording device kept of it.
void Run(Feed feed, const uint8_t* data, size_t size);
// The scratch folder.
const std::string& ScratchFolder();

// What the saved-state entries restored so far, counted over every input
// that restored whole: each field controller kind by its name; the flames,
// the sparkles and the cards of the differences level.
const std::map<std::string, uint64_t>& RestoredKinds();

// The field-state seed: a level of the sample game in play with one
// controller of every kind running, written by the field's own writer (of
// the field and the player the "field_state" entry restores into).
std::vector<uint8_t> MakeFieldStateSeed();

}  // namespace fuzz
