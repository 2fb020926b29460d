// The game started twice on the same per-user folder: what the first run
// saves at exit is what the second run reads, and a run without play
// changes nothing of it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <tinyxml.h>

#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadAll;

// Gives each test a folder of its own with a copy of the game's data and a home for the player's
// files. A test seeds data_, calls RunOnce, then reads what the run left there.
class GameRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves root_ empty, and TearDown still runs after it, so TearDown checks
        // root_ first.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test script runs under xvfb-run)";
        // mkdtemp replaces the X's in place, so this must be a writable array; root_ takes the
        // name only once the folder exists.
        char tmpl[] = "/tmp/quarvel-restart-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        game_ = root_ / "game";
        home_ = root_ / "home";
        data_ = home_ / "Ostrane Entertainment" / "Quarvel";
        fs::create_directories(data_);
        // The game runs on a copy, so nothing it writes beside its data reaches the source tree.
        fs::copy(fs::path(QV_SOURCE_DIR) / "data", game_, fs::copy_options::recursive);
    }

    void TearDown() override
    {
        if (!root_.empty() && !HasFailure())
            fs::remove_all(root_);
        else if (!root_.empty())
            std::fprintf(stderr, "kept %s for a look\n", root_.c_str());
    }

    // Starts the game, waits for its window, closes it; answers the exit code.
    int RunOnce(int run)
    {
        // A run goes launch, window, signal, exit. SIGTERM is sent only once the window is up, so
        // that the game can save and leave by itself; without a window it is killed. The answer is
        // -1 when the game did not start or outlived the wait.
        test_support::GameLaunch launch;
        launch.argv = {QV_GAME_BINARY};
        launch.folder = game_;
        launch.home = home_;
        launch.output = root_ / ("run" + std::to_string(run) + ".txt");
        const pid_t pid = test_support::StartGame(launch);
        if (pid < 0)
            return -1;
        bool ended = false;
        int code = -1;
        const bool windowUp = test_support::WaitForGameWindow(pid, &ended, &code);
        // A game that ended before its window came up has its code answered here, and no signal
        // goes to its pid.
        if (ended)
            return code;
        ::kill(pid, windowUp ? SIGTERM : SIGKILL);
        code = test_support::WaitGameExit(pid);
        // A game still alive after the wait is killed and reaped, so that it cannot write into the
        // folder during the next run.
        if (test_support::GameAlive(pid)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        return code;
    }

    fs::path root_, game_, home_, data_;
};

// Anna's variables and the top of the table, as written in the file.
std::string Summary(const std::string& text)
{
    // Builds one line such as "version|Anna:Level=23,Score=5400,|top:Anna/5400". Each variable
    // ends in a comma and each player in a bar; a missing section adds nothing.
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return "(unreadable)";
    std::string summary = std::string(root->Attribute("version") ? root->Attribute("version") : "") + "|";
    const TiXmlElement* players = root->FirstChildElement("Players");
    for (const TiXmlElement* p = players ? players->FirstChildElement("Player") : nullptr; p;
         p = p->NextSiblingElement("Player")) {
        summary += std::string(p->Attribute("name")) + ":";
        for (const TiXmlElement* v = p->FirstChildElement("DataElem"); v; v = v->NextSiblingElement("DataElem"))
            summary += std::string(v->Attribute("name")) + "=" + v->Attribute("value") + ",";
        summary += "|";
    }
    const TiXmlElement* scores = root->FirstChildElement("HighScores");
    const TiXmlElement* top = scores ? scores->FirstChildElement("Line") : nullptr;
    if (top)
        summary += std::string("top:") + top->Attribute("playerName") + "/" + top->Attribute("score");
    return summary;
}

TEST_F(GameRestart, ProgressOptionsAndHighScoresSurviveTwoRuns)
{
    const std::string seeded = ReadAll(fs::path(QV_TEST_DATA) / "progress" / "current.xml");
    std::ofstream(data_ / "GameInfo.xml", std::ios::binary) << seeded;

    ASSERT_EQ(RunOnce(0), 0) << ReadAll(root_ / "run0.txt");
    const std::string afterFirst = ReadAll(data_ / "GameInfo.xml");
    EXPECT_EQ(ReadAll(data_ / "GameInfo.xml.bak"), seeded) << "the file the run started from is the backup";
    const std::string summary = Summary(afterFirst);
    // A search within the summary leaves the version and the other players free, but Anna's
    // variables must stand together in this order.
    EXPECT_NE(summary.find("Anna:BonusHintTimer=0,ISpyHintTimer=0,Level=23,SavedInfo=1,Score=5400,WelcomeBack=1,"), std::string::npos) << summary;
    EXPECT_NE(summary.find("top:Anna/5400"), std::string::npos) << summary;
    EXPECT_NE(afterFirst.find("name=\"MusicVolume\" type=\"int\" value=\"60\""), std::string::npos);

    // The second run starts from the first one's file. The summary must stay equal, while the
    // backup must match that file byte for byte.
    ASSERT_EQ(RunOnce(1), 0) << ReadAll(root_ / "run1.txt");
    EXPECT_EQ(Summary(ReadAll(data_ / "GameInfo.xml")), summary);
    EXPECT_EQ(ReadAll(data_ / "GameInfo.xml.bak"), afterFirst);
}

}  // namespace
