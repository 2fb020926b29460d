#pragma once
// The HTML log (Log/log.htm in the data folder) and the error reports.
// The file stays open while the game runs and every entry goes in with one
// write, so the log is complete up to the last entry even if the game dies.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Where an entry comes from: the file and line of the call that logs it.
// Callers never name it; the default arguments take it from the call.
struct LogSite {
    const char* file;
    int line;
};

class Log {
public:
    // Lines one call site writes in a row (within one second) before the
    // rest are only counted.
    static constexpr int kRepeatsShown = 20;
    // The call sites one run of repeats may mix (a reader that writes two
    // kinds of lines per bad element is still one reader).
    static constexpr size_t kSitesPerRun = 4;
    // What is kept for the file while it is not open yet.
    static constexpr size_t kMaxKeptBytes = 256 * 1024;

    Log() = default;
    // The closing tags go in when the global log is destroyed at exit.
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // From now until the header is written, entries are kept and go into
    // the file right after its head (start-up reads files before it knows
    // where the log lives).
    void KeepEntriesUntilOpen();
    // Answers whether the head went into the file. An empty path closes the log.
    bool WriteLogHeader(const std::string& path, bool truncate);
    void Write(const std::string& text, const std::string& colour, LogSite site = {__builtin_FILE(), __builtin_LINE()});
    void Write(const std::string& text, LogSite site = {__builtin_FILE(), __builtin_LINE()}) { Write(text, "Black", site); }
    void Error(const std::string& title, const std::string& text, LogSite site = {__builtin_FILE(), __builtin_LINE()});
    void Error(const std::string& text, LogSite site = {__builtin_FILE(), __builtin_LINE()}) { Error("ERROR", text, site); }
    void WriteRaw(const std::string& text, LogSite site = {__builtin_FILE(), __builtin_LINE()});
    // Appends the closing fragment once, and only when an entry went in.
    void Close();

    const std::string& Path() const { return path_; }

private:
    struct Repeats {
        LogSite site;
        int shown;
        long long counted;
        std::string sample;  // the last line shown, for the count's line
    };
    // Whether an entry of this site is written (false: only counted).
    bool Admit(LogSite site, const std::string& text);
    // Writes the counts of the run that ends and starts a new one.
    void EndRun();
    bool Append(const std::string& fragments);
    void CloseFile();

    std::string path_;
    int fd_ = -1;
    bool opened_ = false;
    bool keeping_ = false;
    bool destroyed_ = false;
    std::string kept_;
    long long keptDropped_ = 0;
    std::vector<Repeats> run_;
    long long runSecond_ = -1;
};

// Where time stamps come from: local time unless a test sets a fixed clock
// (an empty function restores local time).
using LogClock = std::function<std::tm()>;
void SetLogClock(LogClock clock);

// The one log of the run (built with the other engine singletons).
extern Log gameLog;

// Message box (caption, text) on the main window, then a red log line.
void ShowErrorBox(const std::string& caption, const std::string& text, LogSite site = {__builtin_FILE(), __builtin_LINE()});
// ShowErrorBox with the caption "Ошибка!".
void ShowError(const std::string& text, LogSite site = {__builtin_FILE(), __builtin_LINE()});
// Only the log line, titled "ERROR".
void LogError(const std::string& text, LogSite site = {__builtin_FILE(), __builtin_LINE()});
// Text from outside the game (a player's name) as it may stand in the HTML log.
std::string EscapeHtml(const std::string& text);
