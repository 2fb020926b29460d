// A game killed while it saves never leaves a player file that does not load.
#include "ProgressTestSupport.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include <tinyxml.h>

#include "progress/GameInfo.h"
#include "progress/PlayerFile.h"

namespace {

// Every save writes a self-consistent record: a file holding pieces of two
// saves would break the relation.
void SaveForever(int tellFd)
{
    GameInfo info;
    info.Load();
    // Each early exit has a status of its own, which the parent prints. _exit skips the exit
    // handlers inherited from the test process.
    if (!info.isPlayerExist("Anna"))
        _exit(3);
    for (int round = 1;; ++round) {
        // All values derive from the round: 100 gives score 100, level 20, Check 700 and 100
        // characters of padding. The changing length makes successive files differ in size.
        info.setScore(round);
        info.setLevel(round % 80);
        info.ActivePlayer()->variables.setInt("Check", round * 7);
        info.ActivePlayer()->variables.setString("Padding", std::string(static_cast<size_t>(round % 4000), 'x'));
        info.Save();
        const char done = 1;
        if (write(tellFd, &done, 1) != 1)
            _exit(4);
    }
}

// A failed ASSERT returns from this helper only, so the caller must look at HasFatalFailure()
// itself.
void ExpectConsistent(GameInfo& info, const std::string& what)
{
    ASSERT_TRUE(info.IsPlayerFileLoaded()) << what;
    ASSERT_TRUE(info.isPlayerExist("Anna")) << what;
    ASSERT_EQ(info.getName(), "Anna") << what;
    const int score = info.getScore();
    EXPECT_EQ(info.ActivePlayer()->variables.getInt("Check"), score * 7) << what;
    EXPECT_EQ(info.getLevel(), score % 80) << what;
    EXPECT_EQ(info.ActivePlayer()->variables.getString("Padding").size(), static_cast<size_t>(score % 4000)) << what;
}

TEST_F(ProgressTest, KilledWhileSavingThePlayerFileStillLoads)
{
    InstallGameData();
    WriteAll(PlayerFile(), Fixture("current.xml"));
    // The fixed seed repeats the same delays in every run, though where a kill lands still depends
    // on timing.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delayMicroseconds(0, 40000);

    // The files are not reset between rounds, so each saver starts from what the last kill left.
    for (int round = 0; round < 50; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(pipeFds[1]);
            _exit(0);
        }
        // While the parent held this end open, a saver that died early would leave the read below
        // waiting forever instead of returning 0.
        close(pipeFds[1]);
        // One save done, then the kill falls somewhere in the following ones.
        char done = 0;
        ASSERT_EQ(read(pipeFds[0], &done, 1), 1) << "the saver never finished a save";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A saver that exited with 3 or 4 was not ended by a signal, so it fails here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;

        // What start-up does: the migration, then the load.
        MigratePlayerFile();
        GameInfo info;
        info.Load();
        ExpectConsistent(info, "round " + std::to_string(round));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(DataFiles("GameInfo.xml.damaged").empty()) << "round " << round;
        EXPECT_TRUE(DataFiles("GameInfo.xml.tmp").empty()) << "leftovers are cleared at start";

        TiXmlDocument doc;
        // The backup may be absent, but if it exists it must be a complete file of the current
        // kind.
        const PlayerFileKind backup = ReadPlayerDocument(Backup().string(), doc);
        EXPECT_TRUE(backup == PlayerFileKind::Current || backup == PlayerFileKind::Missing) << "round " << round;
    }
}

}  // namespace
