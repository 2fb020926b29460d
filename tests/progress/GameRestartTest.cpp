// The game started twice on the same per-user folder: what the first run
// saves at exit is what the second run reads, and a run without play
// changes nothing of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <tinyxml.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kPatience = 120s;  // a guard against a hang, not a speed goal

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test script runs under xvfb-run)";
        char tmpl[] = "/tmp/quarvel-restart-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        game_ = root_ / "game";
        home_ = root_ / "home";
        data_ = home_ / "Ostrane Entertainment" / "Quarvel";
        fs::create_directories(data_);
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
        const std::string out = (root_ / ("run" + std::to_string(run) + ".txt")).string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(game_.c_str()) != 0)
                ::_exit(126);
            ::setenv("XDG_DATA_HOME", home_.c_str(), 1);
            ::setenv("QUARVEL_HEADLESS", "1", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!std::getenv("LSAN_OPTIONS"))
                ::setenv("LSAN_OPTIONS", "suppressions=" QV_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 1);
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl(QV_GAME_BINARY, QV_GAME_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0)
            return -1;
        // The window exists once SDL has taken over SIGTERM (its quit event).
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
        bool windowUp = false;
        int status = 0;
        while (!windowUp && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::istringstream lines(ReadAll(statusFile));
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("SigCgt:", 0) == 0 &&
                    (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))))
                    windowUp = true;
            }
            std::this_thread::sleep_for(20ms);
        }
        ::kill(pid, windowUp ? SIGTERM : SIGKILL);
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(20ms);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }

    fs::path root_, game_, home_, data_;
};

// Anna's variables and the top of the table, as written in the file.
std::string Summary(const std::string& text)
{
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
    EXPECT_NE(summary.find("Anna:BonusHintTimer=0,ISpyHintTimer=0,Level=23,SavedInfo=1,Score=5400,WelcomeBack=1,"), std::string::npos) << summary;
    EXPECT_NE(summary.find("top:Anna/5400"), std::string::npos) << summary;
    EXPECT_NE(afterFirst.find("name=\"MusicVolume\" type=\"int\" value=\"60\""), std::string::npos);

    ASSERT_EQ(RunOnce(1), 0) << ReadAll(root_ / "run1.txt");
    EXPECT_EQ(Summary(ReadAll(data_ / "GameInfo.xml")), summary);
    EXPECT_EQ(ReadAll(data_ / "GameInfo.xml.bak"), afterFirst);
}

}  // namespace
