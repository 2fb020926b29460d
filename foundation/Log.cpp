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

// The second an entry comes in: a run of repeats lasts at most one.
long long Second()
{
    const LogClock& clock = ClockSlot();
    if (!clock)
        return static_cast<long long>(std::time(nullptr));
    const std::tm t = clock();
    return ((static_cast<long long>(t.tm_year) * 400 + t.tm_yday) * 24 + t.tm_hour) * 3600 + t.tm_min * 60 +
           t.tm_sec;
}

std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

std::string TimeStamp()
{
    const std::tm t = Now();
    return "<B><Font Size = 1 Color = DarkGreen Face = Verdana>"
           "<" + TwoDigits(t.tm_mday) + "." + TwoDigits(t.tm_mon + 1) + "." +
           std::to_string(t.tm_year + 1900) + " - " + TwoDigits(t.tm_hour) + ":" +
           TwoDigits(t.tm_min) + ":" + TwoDigits(t.tm_sec) + "> " + "</Font></B>";
}

}  // namespace

void SetLogClock(LogClock clock)
{
    ClockSlot() = std::move(clock);
}

Log::~Log()
{
    Close();
    // Singletons destroyed after this one may still log; they find no path
    // and their entries are lost instead of reaching freed memory.
    destroyed_ = true;
    path_.clear();
    path_.shrink_to_fit();
    kept_.clear();
    kept_.shrink_to_fit();
    run_.clear();
    run_.shrink_to_fit();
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
    opened_ = true;
    return true;
}

void Log::KeepEntriesUntilOpen()
{
    keeping_ = true;
}

bool Log::WriteLogHeader(const std::string& path, bool truncate)
{
    EndRun();
    CloseFile();
    path_ = path;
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
            Append(TimeStamp() + "<Font Size = 1 Color = Black Face = Verdana>... and " +
                   std::to_string(keptDropped_) + " more entries written before the log opened</Font><BR>");
        kept_.clear();
        kept_.shrink_to_fit();
        keptDropped_ = 0;
    }
    return written;
}

bool Log::Admit(LogSite site, const std::string& text)
{
    if (destroyed_)
        return false;
    // Lines a second apart are not a burst: a long game logs the same
    // event many times over, and every time counts.
    const long long second = Second();
    if (second != runSecond_)
        EndRun();
    runSecond_ = second;
    const auto same = [&](const Repeats& r) {
        return r.site.line == site.line && std::strcmp(r.site.file, site.file) == 0;
    };
    auto it = std::find_if(run_.begin(), run_.end(), same);
    if (it == run_.end()) {
        if (run_.size() == kSitesPerRun)
            EndRun();
        run_.push_back({site, 0, 0, std::string()});
        it = run_.end() - 1;
    }
    if (it->shown < kRepeatsShown) {
        ++it->shown;
        if (it->shown == kRepeatsShown)
            it->sample = text.substr(0, 200);
        return true;
    }
    ++it->counted;
    return false;
}

void Log::EndRun()
{
    std::vector<Repeats> ended;
    ended.swap(run_);
    for (const Repeats& r : ended)
        if (r.counted > 0)
            Append(TimeStamp() + "<Font Size = 1 Color = Black Face = Verdana>... and " +
                   std::to_string(r.counted) + " more like it (" + r.sample + ")</Font><BR>");
}

void Log::Write(const std::string& text, const std::string& colour, LogSite site)
{
    if (!Admit(site, text))
        return;
    Append(TimeStamp() + "<Font Size = 1 Color = " + colour + " Face = Verdana>" + text +
           "</Font><BR>");
}

void Log::Error(const std::string& title, const std::string& text, LogSite site)
{
    if (!Admit(site, text))
        return;
    Append(TimeStamp() + "<B><Font Size = 1 Color = Red Face = Verdana>" + title + " : " +
           "</B></Font>" + "<Font Size = 1 Color = Black Face = Verdana>" + text + "</Font><BR>");
}

void Log::WriteRaw(const std::string& text, LogSite site)
{
    if (!Admit(site, text))
        return;
    Append("<Font Size = 1 Color = Black Face = Verdana>" + text + "</Font><BR>");
}

void Log::Close()
{
    EndRun();
    if (!opened_) {
        CloseFile();
        return;
    }
    Append("</Font> </P> </Body> </Html>");
    opened_ = false;
    CloseFile();
}

void ShowErrorBox(const std::string& caption, const std::string& text, LogSite site)
{
    platform::ShowErrorMessageBox(caption, text);
    gameLog.Error(caption, text, site);
}

void ShowError(const std::string& text, LogSite site)
{
    ShowErrorBox("Ошибка!", text, site);
}

void LogError(const std::string& text, LogSite site)
{
    gameLog.Error("ERROR", text, site);
}

std::string EscapeHtml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
