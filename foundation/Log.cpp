#include "foundation/Log.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace {

// Files that readers refuse (not regular, far too large) are logged.
void LogRefusedFile(const std::string& text)
{
    LogError(text);
}

const bool refusalsLogged = (platform::SetRefusalReporter(&LogRefusedFile), true);

// Never destroyed: entries written while the other singletons are torn
// down at exit still find a clock.
LogClock& ClockSlot()
{
    static LogClock* clock = new LogClock;
    return *clock;
}

std::tm Now()
{
    const LogClock& clock = ClockSlot();
    if (clock)
        return clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

std::string TimeStamp()
{
    const std::tm t = Now();
    // Made once a second: a flood of lines spends its time on the lines.
    thread_local std::tm made{};
    thread_local std::string stamp;
    if (stamp.empty() || t.tm_sec != made.tm_sec || t.tm_min != made.tm_min || t.tm_hour != made.tm_hour ||
        t.tm_mday != made.tm_mday || t.tm_mon != made.tm_mon || t.tm_year != made.tm_year) {
        made = t;
        stamp = "<B><Font Size = 1 Color = DarkGreen Face = Verdana>"
                "<" + TwoDigits(t.tm_mday) + "." + TwoDigits(t.tm_mon + 1) + "." +
                std::to_string(t.tm_year + 1900) + " - " + TwoDigits(t.tm_hour) + ":" +
                TwoDigits(t.tm_min) + ":" + TwoDigits(t.tm_sec) + "> " + "</Font></B>";
    }
    return stamp;
}

constexpr char kBlackLine[] = "<Font Size = 1 Color = Black Face = Verdana>";

// A line and its first repeats in a row are written; the rest are counted.
constexpr long long kWrittenInFull = 3;

// Room kept below the cap for the lines that end a full log: the line that
// says so, the count of what was left out, the closing fragment.
constexpr uint64_t kEndingBytes = 2048;

std::string Megabytes(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// The character reference that stands for c in the log, or none.
const char* Reference(char c)
{
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    default: return nullptr;
    }
}

// The text as one entry holds it: shown as text, so that what scripts, data
// files and players put in it never becomes markup, and a longer one cut,
// never inside a character reference, saying so.
std::string Shown(const std::string& text)
{
    std::string shown;
    shown.reserve(std::min(text.size(), Log::kMaxTextBytes));
    for (char c : text) {
        const char* reference = Reference(c);
        const size_t length = reference ? std::strlen(reference) : 1;
        if (shown.size() + length > Log::kMaxTextBytes)
            return shown + " [... cut: the text is longer than " + std::to_string(Log::kMaxTextBytes / 1024) +
                   " KB]";
        if (reference)
            shown += reference;
        else
            shown += c;
    }
    return shown;
}

}  // namespace

void SetLogClock(LogClock clock)
{
    ClockSlot() = std::move(clock);
}

Log::~Log()
{
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
    // Singletons destroyed after this one may still log; they find no path
    // and their entries are lost instead of reaching freed memory.
    destroyed_ = true;
    path_.clear();
    path_.shrink_to_fit();
    kept_.clear();
    kept_.shrink_to_fit();
    last_.clear();
    last_.shrink_to_fit();
}

std::string Log::Path() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void Log::CloseFile()
{
    platform::CloseFile(fd_);
    fd_ = -1;
}

bool Log::Append(const std::string& fragments)
{
    if (path_.empty()) {
        if (!keeping_)
            return false;
        if (kept_.size() + fragments.size() > kMaxKeptBytes)
            ++keptDropped_;
        else
            kept_ += fragments;
        return true;
    }
    // Never through a link put in the log's place, never readable by others.
    if (fd_ < 0)
        fd_ = platform::OpenForAppending(path_, false);
    if (!platform::WriteToFile(fd_, fragments))
        return false;
    runBytes_ += fragments.size();
    opened_ = true;
    return true;
}

void Log::KeepEntriesUntilOpen()
{
    std::lock_guard<std::mutex> lock(mutex_);
    keeping_ = true;
}

bool Log::WriteLogHeader(const std::string& path, bool truncate)
{
    std::lock_guard<std::mutex> lock(mutex_);
    EndRepeats();
    CloseFile();
    path_ = path;
    last_.clear();
    runBytes_ = 0;
    full_ = false;
    leftOut_ = 0;
    if (path_.empty()) {
        keeping_ = false;
        kept_.clear();
        return false;
    }
    fd_ = platform::OpenForAppending(path_, truncate);
    // The entries are Windows-1251 bytes: a browser reads them right only when told.
    const bool written = Append("<Meta Charset = windows-1251>");
    Append("<Title>Log File</Title>");
    Append("<Html> <Body BgColor = Cornsilk>");
    Append("<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>");
    if (keeping_) {
        keeping_ = false;
        Append(kept_);
        if (keptDropped_ > 0)
            Append(TimeStamp() + kBlackLine + "... and " + std::to_string(keptDropped_) +
                   " more entries written before the log opened</Font><BR>");
        kept_.clear();
        kept_.shrink_to_fit();
        keptDropped_ = 0;
    }
    return written;
}

void Log::Enter(const std::string& stamp, const std::string& body)
{
    if (destroyed_ || (path_.empty() && !keeping_))
        return;
    // Word for word means the time stamp too: a line that comes again a
    // second later is written again, and when it came last stays readable.
    // The first few repeats are written as they come, so that one that
    // stays the last line for a while is seen; only a flood is counted.
    if (!last_.empty() && last_.size() == stamp.size() + body.size() &&
        last_.compare(0, stamp.size(), stamp) == 0 && last_.compare(stamp.size(), body.size(), body) == 0) {
        if (++repeats_ < kWrittenInFull)
            Put(last_);
        return;
    }
    EndRepeats();
    std::string entry = stamp + body;
    Put(entry);
    last_ = std::move(entry);
    lastStamp_ = stamp;
}

void Log::EndRepeats()
{
    const long long repeats = repeats_ - (kWrittenInFull - 1);
    repeats_ = 0;
    if (repeats > 0 && full_)
        leftOut_ += repeats;
    else if (repeats > 0)
        Put(lastStamp_ + kBlackLine + "... repeated " + std::to_string(repeats) +
            (repeats == 1 ? " more time" : " more times") + "</Font><BR>");
}

void Log::Put(const std::string& entry)
{
    if (full_) {
        ++leftOut_;
        return;
    }
    if (!path_.empty() && runBytes_ + entry.size() + kEndingBytes > kMaxRunBytes) {
        full_ = true;
        ++leftOut_;
        Append(TimeStamp() + "<B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>" + kBlackLine +
               "The log has reached " + Megabytes(kMaxRunBytes) +
               " in this run: the entries that follow are left out</Font><BR>");
        return;
    }
    Append(entry);
}

void Log::Write(const std::string& text, const std::string& colour)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Enter(TimeStamp(), "<Font Size = 1 Color = " + colour + " Face = Verdana>" + Shown(text) + "</Font><BR>");
}

void Log::Error(const std::string& title, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Enter(TimeStamp(), "<B><Font Size = 1 Color = Red Face = Verdana>" + Shown(title) + " : " + "</B></Font>" +
                           kBlackLine + Shown(text) + "</Font><BR>");
}

void Log::WriteRaw(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Enter(std::string(), kBlackLine + Shown(text) + "</Font><BR>");
}

void Log::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
}

void Log::CloseLocked()
{
    EndRepeats();
    last_.clear();
    if (!opened_) {
        CloseFile();
        return;
    }
    if (leftOut_ > 0)
        Append(TimeStamp() + kBlackLine + std::to_string(leftOut_) + " entries were left out</Font><BR>");
    leftOut_ = 0;
    Append("</Font> </P> </Body> </Html>");
    opened_ = false;
    CloseFile();
}

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    platform::ShowErrorMessageBox(caption, text);
    gameLog.Error(caption, text);
}

void ShowError(const std::string& text)
{
    ShowErrorBox("Ошибка!", text);
}

void LogError(const std::string& text)
{
    gameLog.Error("ERROR", text);
}
