// The per-user folder on a small file system that fills up while the game
// runs: a new player made then cannot be written, and the game says so (the
// log line names the player file and the cause, and the error box, shown
// once, is in the log too), keeps the player file as it was and leaves no
// temporary file beside it. The log is on a disk of its own with room, so
// that what the game says can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameSession.h"
#include "tests/support/GameProcess.h"
#include "tests/support/SmallDisk.h"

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
        disks_.reset();
        GameSession::TearDown();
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

    std::unique_ptr<test_support::SmallDisks> disks_ = std::make_unique<test_support::SmallDisks>();
};

TEST_F(FullDisk, ANewPlayerThatCannotBeWrittenIsReportedAndTheOldFileStaysWhole)
{
    if (const ::testing::AssertionResult mounted = disks_->Mount(data_, "1m"); !mounted)
        GTEST_SKIP() << "a small file system cannot be mounted here (" << mounted.message() << ")";
    ASSERT_TRUE(disks_->Mount(data_ / "Log", "16m"));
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
    ASSERT_TRUE(test_support::SmallDisks::Fill(data_));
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
