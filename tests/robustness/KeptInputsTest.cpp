// Every reader of the game, fed through the fuzz targets' own entries with
// the valid seeds the fuzz targets start from and every input a fuzz run
// once crashed on (tests/fixtures/fuzz/<reader>/). A reader that crashes,
// reads out of bounds, leaks or loses the player's file fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/ReaderEntries.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = QV_SOURCE_DIR;
const fs::path kKept = fs::path(QV_TEST_DATA) / "fuzz";

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reader name -> seed files named by fuzz/seeds.txt.
std::map<std::string, std::vector<fs::path>> SeedList()
{
    std::map<std::string, std::vector<fs::path>> seeds;
    std::ifstream in(kSource / "fuzz" / "seeds.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string reader, path;
        if (!(fields >> reader >> path) || reader[0] == '#')
            continue;
        seeds[reader].push_back(kSource / path);
    }
    return seeds;
}

class KeptInputs : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { fuzz::PrepareReaders(); }
};

TEST(KeptInputsList, NamesOnlyReadersAndFilesThatExist)
{
    const auto seeds = SeedList();
    EXPECT_FALSE(seeds.empty());
    for (const auto& [reader, files] : seeds) {
        EXPECT_NE(fuzz::FindReader(reader), nullptr) << "seeds.txt names no reader " << reader;
        for (const fs::path& file : files)
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    for (const auto& entry : fs::directory_iterator(kKept))
        EXPECT_NE(fuzz::FindReader(entry.path().filename().string()), nullptr)
            << "tests/fixtures/fuzz/" << entry.path().filename().string() << " names no reader";
}

TEST_P(KeptInputs, ReaderSurvivesSeedsAndKeptInputs)
{
    const std::string reader = GetParam();
    const fuzz::Feed feed = fuzz::FindReader(reader);
    ASSERT_NE(feed, nullptr);
    std::vector<fs::path> inputs = SeedList()[reader];
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kKept / reader, ec))
        inputs.push_back(entry.path());
    // Nothing at all is an input of every reader too.
    fuzz::Run(feed, nullptr, 0);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<uint8_t> bytes = ReadBytes(input);
        fuzz::Run(feed, bytes.data(), bytes.size());
    }
}

std::vector<std::string> ReaderNames()
{
    std::vector<std::string> names;
    for (const fuzz::Reader& reader : fuzz::Readers())
        names.push_back(reader.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryReader, KeptInputs, ::testing::ValuesIn(ReaderNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
