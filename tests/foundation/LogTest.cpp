#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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

// Every kind of entry, exactly. What a script, a data file or a player puts
// in a title or a text is shown as text, once: its markup never becomes the
// log's, and the log's own markup around it stays as it is.
TEST_F(LogTest, EntriesAreExactHtmlFragments)
{
    Log log;
    log.WriteLogHeader(path_, true);
    log.Error("ERROR", "x");
    log.Write("started", "Green");
    log.Write("plain");
    log.Error("only text");
    log.WriteRaw("raw line");
    log.Error("<script>x</script>", "<img src=x onerror=alert(1)>");
    log.Write("a & b \"c\" </Font><BR>", "Blue");
    log.WriteRaw("Description: <b>GPU</b>");
    log.Error("already &lt; escaped &amp; shown as typed");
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
                      "<Font Size = 1 Color = Black Face = Verdana>raw line</Font><BR>" +
              stamp + "<B><Font Size = 1 Color = Red Face = Verdana>&lt;script&gt;x&lt;/script&gt; : </B></Font>"
                      "<Font Size = 1 Color = Black Face = Verdana>&lt;img src=x onerror=alert(1)&gt;</Font><BR>" +
              stamp + "<Font Size = 1 Color = Blue Face = Verdana>a &amp; b &quot;c&quot; &lt;/Font&gt;&lt;BR&gt;"
                      "</Font><BR>"
                      "<Font Size = 1 Color = Black Face = Verdana>Description: &lt;b&gt;GPU&lt;/b&gt;</Font><BR>" +
              stamp + "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                      "<Font Size = 1 Color = Black Face = Verdana>already &amp;lt; escaped &amp;amp; shown as typed"
                      "</Font><BR>" +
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

std::string Line(const std::string& text)
{
    return Stamp("<05.09.2011 - 07:03:09> ") + "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                                               "<Font Size = 1 Color = Black Face = Verdana>" +
           text + "</Font><BR>";
}

std::string RepeatLine(const std::string& text)
{
    return Stamp("<05.09.2011 - 07:03:09> ") + "<Font Size = 1 Color = Black Face = Verdana>" + text + "</Font><BR>";
}

// Every line that differs from the one before is kept (a screen with 25
// missing pictures names all 25); a line repeated word for word right after
// itself is written three times, and how often more it came follows at
// once, before any later line.
TEST_F(LogTest, OnlyWordForWordRepeatsInARowAreFolded)
{
    const auto numbered = [](const std::string& what, int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back(what + std::to_string(i));
        return lines;
    };
    const struct {
        const char* what;
        std::vector<std::string> written;
        std::vector<std::string> expected;  // each "#n" a count line of n
    } cases[] = {
        {"25 pictures missing", numbered("Cannot open file pic", 25), numbered("Cannot open file pic", 25)},
        {"a line three times", {"same", "same", "same"}, {"same", "same", "same"}},
        {"two kinds alternating", {"a", "b", "a", "b", "a"}, {"a", "b", "a", "b", "a"}},
        {"runs of two lines", {"a", "a", "a", "a", "b", "b", "b", "b", "b", "a"},
         {"a", "a", "a", "#1", "b", "b", "b", "#2", "a"}},
        {"a flood at the end", {"x", "y", "y", "y", "y", "y", "y"}, {"x", "y", "y", "y", "#3"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path_);
        {
            Log log;
            log.WriteLogHeader(path_, true);
            for (const std::string& line : c.written)
                log.Error(line);
        }
        std::string expected = kHead;
        for (const std::string& line : c.expected) {
            if (line[0] == '#') {
                const std::string n = line.substr(1);
                expected += RepeatLine("... repeated " + n + (n == "1" ? " more time" : " more times"));
            } else {
                expected += Line(line);
            }
        }
        EXPECT_EQ(Contents(), expected + kTail) << c.what;
    }
}

// A hundred thousand identical lines in one second are three lines and one count. The
// time stamp belongs to the words: the same line a second later is written
// again; so do the entry's kind, title and colour.
TEST_F(LogTest, RepeatsAreFoldedWithinTheirSecondAndDifferByKindAndColour)
{
    {
        Log log;
        log.WriteLogHeader(path_, true);
        for (int i = 0; i < 100000; ++i)
            log.Error("bad element");
        SetLogClock([] { return MakeTime(2011, 9, 5, 7, 3, 10); });
        for (int i = 0; i < 3; ++i)
            log.Error("bad element");
        log.Write("bad element");
        log.Write("bad element", "Blue");
        for (int i = 0; i < 4; ++i)
            log.WriteRaw("bad element");
        log.Error("Title", "bad element");
    }
    const std::string first = Stamp("<05.09.2011 - 07:03:09> ");
    const std::string later = Stamp("<05.09.2011 - 07:03:10> ");
    const std::string error = "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                              "<Font Size = 1 Color = Black Face = Verdana>bad element</Font><BR>";
    EXPECT_EQ(Contents(), kHead + first + error + first + error + first + error +
                              first + "<Font Size = 1 Color = Black Face = Verdana>... repeated 99997 more times</Font><BR>" +
                              later + error + later + error + later + error +
                              later + "<Font Size = 1 Color = Black Face = Verdana>bad element</Font><BR>" +
                              later + "<Font Size = 1 Color = Blue Face = Verdana>bad element</Font><BR>"
                                      "<Font Size = 1 Color = Black Face = Verdana>bad element</Font><BR>"
                                      "<Font Size = 1 Color = Black Face = Verdana>bad element</Font><BR>"
                                      "<Font Size = 1 Color = Black Face = Verdana>bad element</Font><BR>"
                                      "<Font Size = 1 Color = Black Face = Verdana>... repeated 1 more time</Font><BR>" +
                              later + "<B><Font Size = 1 Color = Red Face = Verdana>Title : </B></Font>"
                                      "<Font Size = 1 Color = Black Face = Verdana>bad element</Font><BR>" +
                              kTail);
}

uintmax_t FileSize(const std::string& path)
{
    return std::filesystem::file_size(path);
}

// One run puts at most 32 MB into the file, however much is logged: the
// last line says where the log stops, the closing fragment still ends it,
// and its close counts what was left out.
TEST_F(LogTest, ARunsLogStopsAtItsCapAndSaysSo)
{
    const std::string stop = "The log has reached 32 MB in this run: the entries that follow are left out";
    const std::string text(60000, 'x');
    {
        Log log;
        log.WriteLogHeader(path_, true);
        for (int i = 0; i < 700; ++i)
            log.Write(std::to_string(i) + text);
        EXPECT_LE(FileSize(path_), 32u << 20);
        EXPECT_GT(FileSize(path_), 31u << 20);
        log.Write("after the cap");
        log.Error("after the cap too");
    }
    const std::string contents = Contents();
    EXPECT_LE(contents.size(), 32u << 20);
    EXPECT_EQ(contents.find("after the cap"), std::string::npos);
    size_t shown = 0;
    for (size_t at = contents.find(text); at != std::string::npos; at = contents.find(text, at + text.size()))
        ++shown;
    // The stop line, then the count of what was left out, then the closing fragment: every
    // entry is either in the file or counted.
    const std::string ending = "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                               "<Font Size = 1 Color = Black Face = Verdana>" + stop + "</Font><BR>" +
                               Stamp("<05.09.2011 - 07:03:09> ") + "<Font Size = 1 Color = Black Face = Verdana>" +
                               std::to_string(702 - shown) + " entries were left out</Font><BR>" + kTail;
    ASSERT_GT(contents.size(), ending.size());
    EXPECT_EQ(contents.substr(contents.size() - ending.size()), ending);
    EXPECT_EQ(contents.find(stop), contents.rfind(stop)) << "said once";

    // Every run has the whole cap again, also when it appends to the last run's file.
    {
        Log log;
        log.WriteLogHeader(path_, false);
        log.Write("the next run");
    }
    EXPECT_NE(Contents().find("the next run"), std::string::npos);
}

// Start-up reads settings.ini and moves the player file before it knows
// where the log goes: what it logs then is kept and goes in after the head.
TEST_F(LogTest, EntriesBeforeTheHeadAreKeptWhenAskedAndLostOtherwise)
{
    {
        Log log;
        log.Error("lost: nobody asked to keep it");
        log.KeepEntriesUntilOpen();
        log.Error("kept");
        log.WriteLogHeader(path_, true);
        log.Write("after", "Blue");
    }
    EXPECT_EQ(Contents(), kHead + Line("kept") +
                              Stamp("<05.09.2011 - 07:03:09> ") +
                              "<Font Size = 1 Color = Blue Face = Verdana>after</Font><BR>" + kTail);
}

// Worker threads log too (a file reader's refusals): every line goes in
// whole and once, also the lines kept while the file is not open yet, with
// the head written before the threads start, after they have all ended, or
// while they write. The lines fit in what is kept before the head, so the
// outcome is the same whichever comes first.
TEST_F(LogTest, LinesFromSeveralThreadsGoInWholeAndOnce)
{
    constexpr int kThreads = 4, kLines = 200;
    std::multiset<std::string> expected;
    size_t bytes = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i) {
            const std::string line = Line("thread " + std::to_string(t) + " line " + std::to_string(i));
            bytes += line.size();
            expected.insert(line);
        }
    ASSERT_LE(bytes, Log::kMaxKeptBytes) << "the lines must all fit in what is kept before the head";

    enum class Head { BeforeTheThreads, AfterTheThreads, WhileTheyWrite };
    const struct {
        const char* what;
        Head head;
    } cases[] = {
        {"head before the threads start", Head::BeforeTheThreads},
        {"head after the threads have ended", Head::AfterTheThreads},
        {"head while the threads write", Head::WhileTheyWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path_);
        {
            Log log;
            log.KeepEntriesUntilOpen();
            if (c.head == Head::BeforeTheThreads)
                log.WriteLogHeader(path_, true);
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&log, t] {
                    for (int i = 0; i < kLines; ++i)
                        log.Error("thread " + std::to_string(t) + " line " + std::to_string(i));
                });
            if (c.head == Head::WhileTheyWrite)
                log.WriteLogHeader(path_, true);
            for (std::thread& thread : threads)
                thread.join();
            if (c.head == Head::AfterTheThreads)
                log.WriteLogHeader(path_, true);
        }
        const std::string contents = Contents();
        ASSERT_EQ(contents.find(kHead), 0u);
        ASSERT_EQ(contents.substr(contents.size() - kTail.size()), kTail);
        std::multiset<std::string> lines;
        const std::string entries = contents.substr(kHead.size(), contents.size() - kHead.size() - kTail.size());
        for (size_t at = 0, end; at < entries.size(); at = end + 4) {
            end = entries.find("<BR>", at);
            ASSERT_NE(end, std::string::npos) << entries.substr(at);
            lines.insert(entries.substr(at, end + 4 - at));
        }
        std::vector<std::string> extra, missing;
        std::set_difference(lines.begin(), lines.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        std::set_difference(expected.begin(), expected.end(), lines.begin(), lines.end(), std::back_inserter(missing));
        EXPECT_TRUE(lines == expected) << "nothing but the lines, each whole and once: " << missing.size()
                                       << " missing, " << extra.size() << " others"
                                       << (extra.empty() ? std::string() : ", the first: " + extra[0]);
    }
}

// One open for the whole run: the file stays open, and what is written is
// in the file at once (another program, or a crash, finds it complete).
TEST_F(LogTest, TheFileStaysOpenWhileTheLogRuns)
{
    const auto openCopies = [&] {
        int copies = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(fd.path(), ec) == std::filesystem::path(path_))
                ++copies;
        }
        return copies;
    };
    Log log;
    log.WriteLogHeader(path_, true);
    EXPECT_EQ(openCopies(), 1);
    log.Write("one");
    EXPECT_NE(Contents().find(">one<"), std::string::npos);
    // Moved away while the game runs: the entries follow the open file.
    const std::string moved = path_ + ".moved";
    std::filesystem::rename(path_, moved);
    log.Write("two");
    std::ifstream in(moved, std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find(">two<"), std::string::npos);
    log.Close();
    EXPECT_EQ(openCopies(), 0);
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
