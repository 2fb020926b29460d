#include "platform/Files.h"

#include "TempDir.h"
#include "tests/support/FullDisk.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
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

// Readers take regular files of a sane size only, and say so when they
// refuse one: a FIFO, a device or a huge sparse file in a file's place
// never stalls the game or takes its memory.
TEST(ReadText, OnlyRegularFilesOfASaneSizeAreRead)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "settings.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.png");
    {
        const int fd = open((dir / "sparse.png").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
        close(fd);
    }
    dir.Write("fine.txt", "fine");
    std::filesystem::create_symlink(dir / "fine.txt", dir / "link.txt");

    static std::vector<std::string> refused;
    refused.clear();
    const platform::RefusalReporter previous =
        platform::SetRefusalReporter([](const std::string& text) { refused.push_back(text); });
    std::string text;
    std::vector<uint8_t> bytes;
    std::vector<std::string> lines;
    EXPECT_FALSE(platform::ReadLines(dir / "settings.ini", lines));
    EXPECT_FALSE(platform::ReadBinaryFile(dir / "zero.png", bytes));
    EXPECT_FALSE(platform::ReadBinaryFile(dir / "sparse.png", bytes));
    EXPECT_FALSE(platform::ReadTextFile(dir / "missing.txt", text));
    EXPECT_TRUE(platform::ReadTextFile(dir / "link.txt", text)) << "a link to a regular file is read";
    EXPECT_EQ(text, "fine");
    platform::SetRefusalReporter(previous);

    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0], "File " + (dir / "settings.ini") + " is not read: not a regular file");
    EXPECT_EQ(refused[1], "File " + (dir / "zero.png") + " is not read: not a regular file");
    EXPECT_EQ(refused[2], "File " + (dir / "sparse.png") + " is not read: 1073741824 bytes, larger than 256 MB");
}

// Text files of the game's own are far smaller than 8 MB; a larger one is
// refused unread, and a reader of the first lines keeps only those (64 MB
// of line feeds once took 2 GB as lines). Binary files keep the wider bound.
TEST(ReadText, TextFilesAreBoundedAndOnlyTheLinesAskedForAreKept)
{
    TempDir dir;
    const std::string atBound(platform::kMaxTextFileBytes, '\n');
    dir.Write("at.txt", atBound);
    dir.Write("past.txt", atBound + "\n");
    static std::vector<std::string> refused;
    refused.clear();
    const platform::RefusalReporter previous =
        platform::SetRefusalReporter([](const std::string& text) { refused.push_back(text); });
    std::string text;
    std::vector<std::string> lines;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadTextFile(dir / "at.txt", text));
    EXPECT_EQ(text.size(), 8u << 20);
    EXPECT_TRUE(platform::ReadLines(dir / "at.txt", lines, 8));
    EXPECT_EQ(lines, std::vector<std::string>(8, ""));
    EXPECT_FALSE(platform::ReadTextFile(dir / "past.txt", text));
    EXPECT_FALSE(platform::ReadLines(dir / "past.txt", lines, 8));
    EXPECT_TRUE(platform::ReadBinaryFile(dir / "past.txt", bytes));
    EXPECT_EQ(bytes.size(), (8u << 20) + 1);
    platform::SetRefusalReporter(previous);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0], "File " + (dir / "past.txt") + " is not read: 8388609 bytes, larger than 8 MB");

    dir.Write("few.txt", "a\nb\nc\nd");
    ASSERT_TRUE(platform::ReadLines(dir / "few.txt", lines, 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(platform::ReadLines(dir / "few.txt", lines, 10));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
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

    // A link in the file's place is replaced, not written through, and
    // lends the new file nothing of its target's mode.
    dir.Write("target", "keep");
    chmod((dir / "target").c_str(), 0644);
    std::filesystem::create_symlink(dir / "target", dir / "linked.xml");
    const mode_t old = umask(0);
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "linked.xml", std::string("new")));
    umask(old);
    EXPECT_EQ(ReadWhole(dir / "target"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "linked.xml"));
    ASSERT_EQ(stat((dir / "linked.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DuplicateFile, KeepsTheBytesUnderTheSecondName)
{
    TempDir dir;
    dir.Write("GameInfo.xml", "first");
    dir.Write("GameInfo.xml.bak", "older");
    ASSERT_TRUE(platform::DuplicateFile(dir / "GameInfo.xml", dir / "GameInfo.xml.bak"));
    EXPECT_EQ(ReadWhole(dir / "GameInfo.xml.bak"), "first");
    // The original is only ever replaced whole: the second name keeps the old bytes.
    const platform::FileStamp before = platform::StampOf(dir / "GameInfo.xml");
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "GameInfo.xml", std::string("second")));
    EXPECT_EQ(ReadWhole(dir / "GameInfo.xml.bak"), "first");
    EXPECT_NE(platform::StampOf(dir / "GameInfo.xml"), before);
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"GameInfo.xml", "GameInfo.xml.bak"}));
    EXPECT_EQ(platform::StampOf(dir / "missing").size, -1);

    // Kept again while the second name is still the same file (the write
    // in between failed): nothing changes and nothing is left beside them.
    ASSERT_TRUE(platform::DuplicateFile(dir / "GameInfo.xml", dir / "GameInfo.xml.bak"));
    ASSERT_TRUE(platform::DuplicateFile(dir / "GameInfo.xml", dir / "GameInfo.xml.bak"));
    EXPECT_EQ(ReadWhole(dir / "GameInfo.xml.bak"), "second");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"GameInfo.xml", "GameInfo.xml.bak"}));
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

// A disk that fills up at any step of the write: the old file stays whole,
// no temporary is left, the answer names the step and the cause, and the
// next write, once there is room, goes through.
TEST(WriteFileAtomic, AFullDiskAtAnyStepIsNamedAndTheNextWriteSucceeds)
{
    const struct {
        platform::WriteStep step;
        const char* failure;
    } cases[] = {
        {platform::WriteStep::Create, "create: No space left on device"},
        {platform::WriteStep::Write, "write: No space left on device"},
        {platform::WriteStep::Sync, "fsync: No space left on device"},
        {platform::WriteStep::Close, "close: No space left on device"},
        {platform::WriteStep::Rename, "rename: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        TempDir dir;
        dir.Write("GameInfo.xml", "old");
        std::string failure;
        {
            test_support::FullDisk full(c.step);
            EXPECT_FALSE(platform::WriteFileAtomic(dir / "GameInfo.xml", std::string(8192, 'n'), &failure));
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(ReadWhole(dir / "GameInfo.xml"), "old");
        EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"GameInfo.xml"}));

        EXPECT_TRUE(platform::WriteFileAtomic(dir / "GameInfo.xml", std::string("new"), &failure));
        EXPECT_EQ(ReadWhole(dir / "GameInfo.xml"), "new");
        EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"GameInfo.xml"}));
    }
}

}  // namespace
