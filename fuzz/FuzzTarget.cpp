// One libFuzzer target per reader: the build names the reader
// (QV_FUZZ_READER), the entry itself lives in ReaderEntries.cpp.
#include <cstdio>
#include <cstdlib>

#include "fuzz/ReaderEntries.h"

namespace {
fuzz::Feed feed = nullptr;

// What the saved-state readers restored over the run, for scripts/fuzz.sh.
void PrintRestored()
{
    for (const auto& [kind, count] : fuzz::RestoredKinds())
        std::fprintf(stderr, "restored: %s %llu\n", kind.c_str(), static_cast<unsigned long long>(count));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    feed = fuzz::FindReader(QV_FUZZ_READER);
    if (!feed) {
        std::fprintf(stderr, "no reader named %s\n", QV_FUZZ_READER);
        std::abort();
    }
    // QV_FUZZ_LOG=<file> keeps the game's log of a run (to see what a crashing input did).
    const char* log = std::getenv("QV_FUZZ_LOG");
    fuzz::PrepareReaders(log ? log : "");
    std::atexit(PrintRestored);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Run(feed, data, size);
    return 0;
}
