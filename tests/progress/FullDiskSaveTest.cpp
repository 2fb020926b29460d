// Saves on a full disk: the previous file stays whole, no temporary is left
// beside it, the log names the file and the cause, the player is told once
// a run, and the next save with room again writes everything.
#include "ProgressTestSupport.h"

#include <signal.h>

#include "foundation/Log.h"
#include "platform/Signals.h"
#include "progress/GameInfo.h"
#include "progress/PlayerFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TextCount.h"

namespace {

using test_support::FullDisk;
using platform::WriteStep;

class FullDiskSave : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        InstallGameData();
        MigratePlayerFile();
        log_ = game_ / "log.htm";
        gameLog.WriteLogHeader(log_.string(), true);
        info_.Load();
        ASSERT_TRUE(info_.AddNewPlayer("Anna"));
        ASSERT_TRUE(info_.Save());
    }

    void TearDown() override
    {
        gameLog.WriteLogHeader("", false);
        ProgressTest::TearDown();
    }

    // How often the log holds the text.
    size_t Logged(const std::string& text) const { return Occurrences(ReadAll(log_), text); }

    GameInfo info_;
    fs::path log_;
};

const struct {
    WriteStep step;
    const char* cause;
} kFullAt[] = {
    {WriteStep::Create, "create: No space left on device"},
    {WriteStep::Write, "write: No space left on device"},
    {WriteStep::Sync, "fsync: No space left on device"},
    {WriteStep::Rename, "rename: No space left on device"},
};

TEST_F(FullDiskSave, ANewPlayerThatCannotBeSavedIsReportedAndSavedWhenThereIsRoom)
{
    for (const auto& c : kFullAt) {
        SCOPED_TRACE(c.cause);
        const std::string before = ReadAll(PlayerFile());
        const std::string line = "Файл " + PlayerFile().string() + " не записан (" + c.cause +
                                 "): прежний файл сохранён, прогресс игры не сохранён";
        const std::string name = std::string("Bob") + char('A' + int(c.step));
        {
            FullDisk full(c.step);
            ASSERT_TRUE(info_.AddNewPlayer(name));
            EXPECT_FALSE(info_.Save());
            EXPECT_FALSE(info_.Save()) << "every save tries again";
        }
        EXPECT_EQ(ReadAll(PlayerFile()), before) << "the previous file is whole";
        EXPECT_EQ(DataFiles("GameInfo.xml"), (std::vector<std::string>{"GameInfo.xml", "GameInfo.xml.bak"}));
        EXPECT_EQ(Logged(line), 2u) << ReadAll(log_);

        ASSERT_TRUE(info_.Save()) << "room again";
        EXPECT_NE(ReadAll(PlayerFile()).find("<Player name=\"" + name + "\""), std::string::npos);
        EXPECT_EQ(ReadAll(Backup()), before);
        EXPECT_EQ(DataFiles("GameInfo.xml"), (std::vector<std::string>{"GameInfo.xml", "GameInfo.xml.bak"}));
    }
    // The player is told once a run, not at every save that fails.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Ошибка!: Файл " + PlayerFile().string() +
                             " не записан (create: No space left on device): прежний файл сохранён, прогресс игры "
                             "не сохранён");
}

TEST_F(FullDiskSave, ALevelStateThatCannotBeSavedKeepsTheOneBefore)
{
    const fs::path state = data_ / "Anna_state.bin";
    ASSERT_TRUE(info_.WriteSavedStateFile({1, 2, 3}));
    for (const auto& c : kFullAt) {
        SCOPED_TRACE(c.cause);
        {
            FullDisk full(c.step);
            EXPECT_FALSE(info_.WriteSavedStateFile({7, 7, 7, 7}));
        }
        EXPECT_EQ(ReadAll(state), std::string("\1\2\3"));
        EXPECT_EQ(DataFiles("Anna_state.bin"), (std::vector<std::string>{"Anna_state.bin"}));
        EXPECT_EQ(Logged("Файл " + state.string() + " не записан (" + c.cause +
                         "): прежний файл сохранён, прогресс игры не сохранён"),
                  1u)
            << ReadAll(log_);
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Ошибка!: Файл " + state.string() +
                             " не записан (create: No space left on device): прежний файл сохранён, прогресс игры "
                             "не сохранён");

    ASSERT_TRUE(info_.WriteSavedStateFile({4, 5}));
    EXPECT_EQ(ReadAll(state), std::string("\4\5"));
    EXPECT_EQ(DataFiles("Anna_state.bin"), (std::vector<std::string>{"Anna_state.bin"}));
}

// The process's quit signals caught while it lives, then as they were.
class CaughtQuitSignals {
public:
    CaughtQuitSignals() { platform::CatchQuitSignals(); }
    ~CaughtQuitSignals()
    {
        // Afresh, so that the next test's boxes show.
        platform::CatchQuitSignals();
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            ::signal(signalNumber, SIG_DFL);
    }
};

// The saves at a quit signal (the player file, the level in play) fail on a
// full disk: each failure is logged, and no box holds up the quit, which
// nobody may be there to close.
TEST_F(FullDiskSave, SavesThatFailDuringAQuitAreLoggedWithoutABox)
{
    CaughtQuitSignals caught;
    ASSERT_EQ(::raise(SIGTERM), 0);
    // As the main loop does: the quit is taken, then the game saves.
    platform::TakeQuitSignal();
    {
        FullDisk full(WriteStep::Write);
        EXPECT_FALSE(info_.WriteSavedStateFile({7, 7}));
        ASSERT_TRUE(info_.AddNewPlayer("Bob"));
        EXPECT_FALSE(info_.Save());
    }
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    for (const fs::path& file : {data_ / "Anna_state.bin", PlayerFile()})
        EXPECT_EQ(Logged("Файл " + file.string() +
                         " не записан (write: No space left on device): прежний файл сохранён, прогресс игры "
                         "не сохранён"),
                  1u)
            << ReadAll(log_);
}

}  // namespace
