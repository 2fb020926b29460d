#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "platform/MessageBox.h"

namespace {

std::tm MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

const std::string kHead = "<Meta Charset = windows-1251>"
                          "<Title>Log File</Title>"
                          "<Html> <Body BgColor = Cornsilk>"
                          "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>";
const std::string kStampOpen = "<B><Font Size = 1 Color = DarkGreen Face = Verdana>";
const std::string kStampClose = "</Font></B>";
const std::string kTail = "</Font> </P> </Body> </Html>";

std::string Stamp(const std::string& when) { return kStampOpen + when + kStampClose; }

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::path(std::getenv("XDG_DATA_HOME")) /
                  ("log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "log.htm").string();
        SetLogClock([] { return MakeTime(2011, 9, 5, 7, 3, 9); });
    }
    void TearDown() override
    {
        SetLogClock(nullptr);
        platform::SetMessageBoxHook(nullptr);
    }
    std::string Contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(LogTest, EntriesAreExactHtmlFragments)
{
    Log log;
    log.WriteLogHeader(path_, true);
    log.Error("ERROR", "x");
    log.Write("started", "Green");
    log.Write("plain");
    log.Error("only text");
    log.WriteRaw("raw <b>&amp;</b>");
    log.Close();

    const std::string stamp = Stamp("<05.09.2011 - 07:03:09> ");
    EXPECT_EQ(Contents(),
              kHead +
              stamp + "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                      "<Font Size = 1 Color = Black Face = Verdana>x</Font><BR>" +
              stamp + "<Font Size = 1 Color = Green Face = Verdana>started</Font><BR>" +
              stamp + "<Font Size = 1 Color = Black Face = Verdana>plain</Font><BR>" +
              stamp + "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                      "<Font Size = 1 Color = Black Face = Verdana>only text</Font><BR>"
                      "<Font Size = 1 Color = Black Face = Verdana>raw <b>&amp;</b></Font><BR>" +
              kTail);
    EXPECT_EQ(log.Path(), path_);
}

TEST_F(LogTest, TimeStampsPadEverythingButTheYear)
{
    const struct {
        std::tm when;
        const char* text;
    } cases[] = {
        {MakeTime(2011, 9, 5, 7, 3, 9), "<05.09.2011 - 07:03:09> "},
        {MakeTime(1999, 12, 31, 23, 59, 59), "<31.12.1999 - 23:59:59> "},
        {MakeTime(2026, 1, 1, 0, 0, 0), "<01.01.2026 - 00:00:00> "},
        {MakeTime(987, 10, 10, 10, 10, 10), "<10.10.987 - 10:10:10> "},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path_);
        Log log;
        log.WriteLogHeader(path_, true);
        const std::tm when = c.when;
        SetLogClock([when] { return when; });
        log.Write("t", "Blue");
        log.Close();
        EXPECT_EQ(Contents(), kHead + Stamp(c.text) +
                                  "<Font Size = 1 Color = Blue Face = Verdana>t</Font><BR>" + kTail);
    }
}

TEST_F(LogTest, LocalTimeWhenNoClockIsSet)
{
    SetLogClock(nullptr);
    Log log;
    log.WriteLogHeader(path_, true);
    log.Write("now");
    const std::string text = Contents();
    const size_t open = text.find(kStampOpen);
    ASSERT_NE(open, std::string::npos);
    // <dd.mm.yyyy - hh:mm:ss> : 24 characters for a four-digit year.
    const std::string stamp = text.substr(open + kStampOpen.size(), 24);
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(<\d\d\.\d\d\.\d{4} - \d\d:\d\d:\d\d> )")))
        << stamp;
}

TEST_F(LogTest, TruncateEmptiesAndAppendKeeps)
{
    {
        Log log;
        log.WriteLogHeader(path_, true);
        log.Write("first run");
        log.Close();
    }
    {
        Log log;
        log.WriteLogHeader(path_, false);
        log.Close();
    }
    EXPECT_NE(Contents().find("first run"), std::string::npos);
    EXPECT_EQ(Contents().find(kHead), 0u);
    EXPECT_NE(Contents().rfind(kHead), 0u);

    Log log;
    log.WriteLogHeader(path_, true);
    EXPECT_EQ(Contents(), kHead);
}

TEST_F(LogTest, CloseWritesOnlyAfterAnEntryAndOnlyOnce)
{
    {
        Log log;
        log.Close();
        log.Write("no path yet: lost");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));

    {
        Log log;
        log.WriteLogHeader(path_, true);
        log.Close();
        log.Close();
    }  // the destructor closes too
    EXPECT_EQ(Contents(), kHead + kTail);

    std::filesystem::remove(path_);
    {
        Log log;
        log.WriteLogHeader(path_, true);
    }
    EXPECT_EQ(Contents(), kHead + kTail);
}

TEST_F(LogTest, UnwritablePathLosesEntriesQuietly)
{
    Log log;
    const std::string missing = (folder_ / "no-such-folder" / "log.htm").string();
    log.WriteLogHeader(missing, true);
    log.Write("lost");
    log.Error("lost too");
    log.Close();
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A link or a FIFO put where the log goes is never written through, and the
// log is the player's alone whatever the umask.
TEST_F(LogTest, NeverWritesThroughALinkAndStaysPrivate)
{
    const std::filesystem::path target = folder_ / "elsewhere.txt";
    std::ofstream(target) << "precious";
    std::filesystem::create_symlink(target, path_);
    {
        Log log;
        EXPECT_FALSE(log.WriteLogHeader(path_, true));
        log.Write("lost");
    }
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");

    std::filesystem::remove(path_);
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    {
        Log log;
        EXPECT_FALSE(log.WriteLogHeader(path_, true)) << "no reader: the open must not wait for one";
    }

    std::filesystem::remove(path_);
    const mode_t old = ::umask(0);
    {
        Log log;
        EXPECT_TRUE(log.WriteLogHeader(path_, true));
        log.Write("x");
    }
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, ErrorBoxesShowThenLog)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    platform::SetMessageBoxHook([&](const std::string& caption, const std::string& text) {
        boxes.emplace_back(caption, text);
    });
    gameLog.WriteLogHeader(path_, true);
    ShowError("bad \xC0 file");
    ShowErrorBox("Caption", "text");
    LogError("quiet");

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "Ошибка!");
    EXPECT_EQ(boxes[0].first, "\xCE\xF8\xE8\xE1\xEA\xE0!");
    EXPECT_EQ(boxes[0].second, "bad \xC0 file");
    EXPECT_EQ(boxes[1], std::make_pair(std::string("Caption"), std::string("text")));

    const std::string stamp = Stamp("<05.09.2011 - 07:03:09> ");
    auto error = [&](const std::string& title, const std::string& text) {
        return stamp + "<B><Font Size = 1 Color = Red Face = Verdana>" + title +
               " : </B></Font><Font Size = 1 Color = Black Face = Verdana>" + text + "</Font><BR>";
    };
    EXPECT_EQ(Contents(), kHead + error("Ошибка!", "bad \xC0 file") + error("Caption", "text") +
                              error("ERROR", "quiet"));
    gameLog.Close();
}

}  // namespace
