#include "platform/Files.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadText, CarriageReturnsThatEndLinesAreRemoved)
{
    TempDir dir;
    const std::string raw = "one\r\ntwo\r\n\r\nmid\rdle\nlast\r";
    dir.Write("Text.TXT", raw);
    std::string text;
    ASSERT_TRUE(platform::ReadTextFile(dir.path() + "\\text.txt", text));
    EXPECT_EQ(text, "one\ntwo\n\nmid\rdle\nlast");

    std::vector<std::string> lines = {"stale"};
    ASSERT_TRUE(platform::ReadLines(dir / "Text.TXT", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "mid\rdle", "last"}));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadBinaryFile(dir / "Text.TXT", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), raw);

    EXPECT_FALSE(platform::ReadTextFile(dir / "missing.txt", text));
    EXPECT_FALSE(platform::ReadLines(dir.path(), lines));
    EXPECT_FALSE(platform::ReadBinaryFile(dir / "missing.bin", bytes));
}

TEST(ReadText, EmptyFileAndFileWithoutFinalNewline)
{
    TempDir dir;
    dir.Write("empty", "");
    dir.Write("one", "just one");
    std::vector<std::string> lines = {"stale"};
    ASSERT_TRUE(platform::ReadLines(dir / "empty", lines));
    EXPECT_TRUE(lines.empty());
    ASSERT_TRUE(platform::ReadLines(dir / "one", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"just one"});
}

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNoTemporary)
{
    TempDir dir;
    dir.Write("GameInfo.xml", "old");
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "GameInfo.xml", std::string("new contents")));
    EXPECT_EQ(ReadWhole(dir / "GameInfo.xml"), "new contents");
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "fresh.bin", std::string("\0\1\2", 3)));
    EXPECT_EQ(ReadWhole(dir / "fresh.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"GameInfo.xml", "fresh.bin"}));

    struct stat st;
    ASSERT_EQ(stat((dir / "fresh.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "a new player file is the player's own";
}

TEST(WriteFileAtomic, FailureKeepsTheOldFile)
{
    TempDir dir;
    dir.Write("save/GameInfo.xml", "old");
    std::filesystem::create_directories(dir / "save/folder");

    // Nowhere to put the temporary file, and a folder where the file should be.
    EXPECT_FALSE(platform::WriteFileAtomic(dir / "missing/GameInfo.xml", std::string("x")));
    EXPECT_FALSE(platform::WriteFileAtomic(dir / "save/folder", std::string("x")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save/folder"));

    // A disk that fills up half way: the write fails in a child limited to a
    // few bytes per file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool ok = platform::WriteFileAtomic(dir / "save/GameInfo.xml", std::string(4096, 'n'));
        _exit(ok ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a short write must be reported";

    EXPECT_EQ(ReadWhole(dir / "save/GameInfo.xml"), "old");
    EXPECT_EQ(FilesIn(dir / "save"), (std::vector<std::string>{"GameInfo.xml", "folder"}));
}

}  // namespace
