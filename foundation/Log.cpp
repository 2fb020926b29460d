#include "foundation/Log.h"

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
    path_.clear();
    path_.shrink_to_fit();
}

bool Log::Append(const std::string& fragments)
{
    if (path_.empty())
        return false;
    // Never through a link put in the log's place, never readable by others.
    if (!platform::AppendToFile(path_, fragments))
        return false;
    opened_ = true;
    return true;
}

bool Log::WriteLogHeader(const std::string& path, bool truncate)
{
    path_ = path;
    if (truncate)
        platform::EmptyFile(path_);
    // The entries are Windows-1251 bytes: a browser reads them right only when told.
    const bool written = Append("<Meta Charset = windows-1251>");
    Append("<Title>Log File</Title>");
    Append("<Html> <Body BgColor = Cornsilk>");
    Append("<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>");
    return written;
}

void Log::Write(const std::string& text, const std::string& colour)
{
    Append(TimeStamp() + "<Font Size = 1 Color = " + colour + " Face = Verdana>" + text +
           "</Font><BR>");
}

void Log::Error(const std::string& title, const std::string& text)
{
    Append(TimeStamp() + "<B><Font Size = 1 Color = Red Face = Verdana>" + title + " : " +
           "</B></Font>" + "<Font Size = 1 Color = Black Face = Verdana>" + text + "</Font><BR>");
}

void Log::WriteRaw(const std::string& text)
{
    Append("<Font Size = 1 Color = Black Face = Verdana>" + text + "</Font><BR>");
}

void Log::Close()
{
    if (!opened_)
        return;
    Append("</Font> </P> </Body> </Html>");
    opened_ = false;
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
