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

// A disk with room for the small player file but not for a level's state
// (nearly full, or a limit on the size of a file).
int StateFilesFail(WriteStep step, const std::string& nativePath)
{
    const std::string tail = "_state.bin";
    const bool state = nativePath.size() >= tail.size() &&
                       nativePath.compare(nativePath.size() - tail.size(), tail.size(), tail) == 0;
    return state && step == WriteStep::Write ? ENOSPC : 0;
}

// The running level as the screens' side saves it: its state, into the file.
class RunningLevel {
public:
    RunningLevel() : previous_(gameInfoScreens)
    {
        gameInfoScreens.saveRunningLevel = [](GameInfo& info) { info.WriteSavedStateFile({7, 7, 7, 7}); };
    }
    ~RunningLevel() { gameInfoScreens = previous_; }
    RunningLevel(const RunningLevel&) = delete;
    RunningLevel& operator=(const RunningLevel&) = delete;

private:
    GameInfoScreens previous_;
};

// The folder still holds the state of a level given up long ago; the level
// in progress (a match-3 level, 1, or a card, 3) cannot be written. The
// player file then never points at it: the player goes on from the shelf
// at the level reached, while another player's saved game stays, and a
// save with room again writes both.
TEST_F(FullDiskSave, ALevelWhoseStateIsNotWrittenIsNotTheSavedGame)
{
    const fs::path state = data_ / "Anna_state.bin";
    ASSERT_TRUE(info_.AddNewPlayer("Bob"));
    ASSERT_TRUE(info_.WriteSavedStateFile({2, 2}));
    info_.setSavedInfo(1);
    info_.setActivePlayer("Anna");
    info_.setLevel(12);
    RunningLevel level;
    for (int place : {1, 3}) {
        SCOPED_TRACE(place);
        ASSERT_TRUE(info_.WriteSavedStateFile({1, 1, 1}));
        info_.setSavedInfo(place);
        const platform::WriteFault previous = platform::SetWriteFault(&StateFilesFail);
        const bool saved = info_.Save();
        platform::SetWriteFault(previous);
        EXPECT_TRUE(saved) << "the player file has room";
        EXPECT_EQ(ReadAll(state), std::string("\1\1\1")) << "the state before is kept whole";
        EXPECT_EQ(info_.getSavedInfo(), place) << "the level goes on in this run";
        EXPECT_GE(Logged("Player Anna: the level in progress could not be written; the player file keeps the "
                         "player on the book shelf, where the level starts afresh"),
                  1u)
            << ReadAll(log_);

        GameInfo next;
        next.Load();
        next.setActivePlayer("Anna");
        EXPECT_EQ(next.getSavedInfo(), 2);
        EXPECT_EQ(next.getLevel(), 12);
        next.setActivePlayer("Bob");
        EXPECT_EQ(next.getSavedInfo(), 1) << "Bob's level was written";

        ASSERT_TRUE(info_.Save()) << "room again";
        EXPECT_EQ(ReadAll(state), std::string("\7\7\7\7"));
        GameInfo after;
        after.Load();
        after.setActivePlayer("Anna");
        EXPECT_EQ(after.getSavedInfo(), place);
        EXPECT_EQ(after.getLevel(), 12);
    }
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
