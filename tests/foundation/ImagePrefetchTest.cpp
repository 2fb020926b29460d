// Start-up's pictures are decoded ahead on worker threads while the game's
// thread goes on logging. A file that the reader refuses (here a named pipe
// in a picture's place) must not reach the log from a worker: the game's
// own load of the picture reports it, once. scripts/tsan.sh runs this under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Image.h"
#include "foundation/ImagePrefetch.h"
#include "foundation/Log.h"

namespace {

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(ImagePrefetch, RefusedPicturesAreReportedOnceByTheGamesOwnLoad)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "prefetch-refused";
    std::filesystem::create_directories(folder);
    const std::string logPath = (folder / "log.htm").string();
    std::vector<std::string> pictures;
    for (int i = 0; i < 40; ++i) {
        const char* kinds[] = {".png", ".jpg", ".tga"};
        pictures.push_back((folder / ("picture" + std::to_string(i) + kinds[i % 3])).string());
        ASSERT_EQ(::mkfifo(pictures.back().c_str(), 0600), 0) << pictures.back();
    }

    gameLog.WriteLogHeader(logPath, true);
    PrefetchImages(pictures);
    for (int i = 0; i < 400; ++i)
        gameLog.Write("the game goes on " + std::to_string(i));
    for (const std::string& picture : pictures) {
        Image image;
        EXPECT_FALSE(Image::Load(image, picture)) << picture;
    }
    StopImagePrefetch();
    gameLog.WriteLogHeader("", false);

    std::ifstream in(logPath, std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    for (const std::string& picture : pictures)
        EXPECT_EQ(Occurrences(log, "File " + picture + " is not read: not a regular file</Font><BR>"), 1u) << picture;
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(Occurrences(log, ">the game goes on " + std::to_string(i) + "<"), 1u) << i;
}

}  // namespace
