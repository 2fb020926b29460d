// The per-user folder on a small file system that fills up while the game
// runs: a new player made then cannot be written, and the game says so (the
// log line names the player file and the cause, and the error box, shown
// once, is in the log too), keeps the player file as it was and leaves no
// temporary file beside it. The log is on a disk of its own with room, so
// that what the game says can be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// Window pixels of the players' screen (y from the top).
constexpr int kNameEntryX = 400, kNameEntryY = 380;
constexpr int kCreateX = 220, kCreateY = 438;

class FullDisk : public GameSession {
protected:
    void TearDown() override
    {
        // Lazily: a game still running keeps its files open.
        for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
        GameSession::TearDown();
    }

    // A tmpfs of `size` at `where`, private to this test's processes (they
    // go with it); false with the reason when this system does not let the
    // test mount.
    ::testing::AssertionResult Mount(const fs::path& where, const std::string& size)
    {
        if (!namespaced_) {
            if (::unshare(CLONE_NEWNS) != 0)
                return ::testing::AssertionFailure() << "unshare: " << std::strerror(errno);
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return ::testing::AssertionFailure() << "private mounts: " << std::strerror(errno);
            namespaced_ = true;
        }
        fs::create_directories(where);
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return ::testing::AssertionFailure() << "mount: " << std::strerror(errno);
        mounted_.push_back(where);
        return ::testing::AssertionSuccess();
    }

    // Takes what room the per-user folder's file system has left.
    void FillTheDisk()
    {
        const int fd = ::open((data_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::vector<char> block(4096, 'f');
        for (size_t chunk = block.size(); chunk > 0; chunk /= 2)
            while (::write(fd, block.data(), chunk) == ssize_t(chunk)) {
            }
        ::close(fd);
        const int probe = ::open((data_ / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(probe, 0);
        errno = 0;
        EXPECT_EQ(::write(probe, block.data(), block.size()), -1);
        EXPECT_EQ(errno, ENOSPC) << "the disk is not full";
        ::close(probe);
        fs::remove(data_ / "probe");
    }

    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(data_)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp-") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    std::vector<fs::path> mounted_;
    bool namespaced_ = false;
};

TEST_F(FullDisk, ANewPlayerThatCannotBeWrittenIsReportedAndTheOldFileStaysWhole)
{
    if (const ::testing::AssertionResult mounted = Mount(data_, "1m"); !mounted)
        GTEST_SKIP() << "a small file system cannot be mounted here (" << mounted.message() << ")";
    ASSERT_TRUE(Mount(data_ / "Log", "16m"));
    WritePlayerFile(SamplePlayerFile("<Players>\n"
                                     "        <Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                     "            <DataElem name=\"Level\" type=\"int\" value=\"3\" />\n"
                                     "        </Player>\n"
                                     "    </Players>\n    <ActivePlayer name=\"Ann\" />"));

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome-ann.png"));
    // The backup made a second name of the player file (as a save that
    // could not write leaves it): keeping the backup again frees no room
    // that the new file could take.
    fs::remove(data_ / "GameInfo.xml.bak");
    fs::create_hard_link(data_ / "GameInfo.xml", data_ / "GameInfo.xml.bak");
    ASSERT_NO_FATAL_FAILURE(FillTheDisk());
    const std::string before = PlayerFile();
    ASSERT_NE(before.find("<Player name=\"Ann\""), std::string::npos) << before;

    window_.Click(kNameEntryX, kNameEntryY);
    window_.Type("Bob");
    window_.Click(kCreateX, kCreateY);
    // The screen greets him all the same.
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("2-welcome-bob.png"));

    const std::string line = "Файл " + (data_ / "GameInfo.xml").string() +
                             " не записан (write: No space left on device): прежний файл сохранён, прогресс игры "
                             "не сохранён";
    // Shown once (headless, the box is its log entry under the box's caption).
    const std::string box = "Ошибка! : </B></Font><Font Size = 1 Color = Black Face = Verdana>" + line;
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    const std::string log = Log();
    EXPECT_NE(log.find(box), std::string::npos) << log;
    EXPECT_EQ(log.find(box, log.find(box) + 1), std::string::npos) << "the box is shown once a run\n" << log;
    EXPECT_NE(log.find("ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>" + line), std::string::npos)
        << "the save at exit fails too and is logged\n"
        << log;
    EXPECT_EQ(PlayerFile(), before) << "the player file is not whole";
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

}  // namespace
