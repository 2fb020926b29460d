// The field-state fuzz seed is a level in play with a controller of every
// kind running, written by the field's own writer. A seed of another layout
// (once a seed with a statistic too many, read as "no controllers") stops
// every fuzz input before the controllers' loaders; this test keeps the
// seed restoring whole and reaching the loader of each of the 25 kinds.
//
// After a change of a record's layout: QV_REMAKE_FUZZ_SEEDS=1 writes it anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/ReaderEntries.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSeed = fs::path(QV_TEST_DATA) / "fuzz" / "field_state" / "every-kind.bin";

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint64_t CountOf(const std::map<std::string, uint64_t>& counts, const std::string& kind)
{
    const auto it = counts.find(kind);
    return it == counts.end() ? 0 : it->second;
}

TEST(FieldStateSeed, IsTheWritersAndRestoresEveryKind)
{
    // QV_FUZZ_LOG=<file> keeps the game's log (to see why a seed is refused).
    const char* log = std::getenv("QV_FUZZ_LOG");
    fuzz::PrepareReaders(log ? log : "");
    const std::vector<uint8_t> made = fuzz::MakeFieldStateSeed();
    ASSERT_FALSE(made.empty()) << "the sample level has no three squares with chips";
    if (std::getenv("QV_REMAKE_FUZZ_SEEDS")) {
        std::ofstream out(kSeed, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(made.data()), std::streamsize(made.size()));
        ASSERT_TRUE(out.good()) << kSeed;
    }
    const char* const kinds[] = {
        "SequenceDestroyer", "FieldMover",        "ChipRemover",          "ChipExplodeRemover",
        "PiecesFly",         "ChipPiecesFly",     "LineBonus",            "MoveFieldOnStart",
        "ReshuffleChip",     "ReshuffleChipNew",  "IBonusAdding",         "SwapChip",
        "DelaySquareDestroyer", "Iskra",          "StartText",            "DelayDestroySquare",
        "DelaySendMessage",  "ScoreLevi",         "BonusChipLighter",     "ShowMaybeMove",
        "MusicVolumeController", "ShowTimeUp",    "ShowNoMovesReshuffle", "ShowLongChainText",
        "ShowToolInfoText"};
    const fuzz::Feed feed = fuzz::FindReader("field_state");
    ASSERT_NE(feed, nullptr);
    const std::vector<uint8_t> kept = ReadBytes(kSeed);
    for (const auto& [what, seed] : {std::make_pair("made now", made), std::make_pair("kept", kept)}) {
        SCOPED_TRACE(what);
        const std::map<std::string, uint64_t> before = fuzz::RestoredKinds();
        fuzz::Run(feed, seed.data(), seed.size());
        const std::map<std::string, uint64_t>& after = fuzz::RestoredKinds();
        for (const char* kind : kinds)
            EXPECT_GE(CountOf(after, kind) - CountOf(before, kind), 1u)
                << kind << " (remake the seed with QV_REMAKE_FUZZ_SEEDS=1 after a change of the layout)";
    }
}

}  // namespace
