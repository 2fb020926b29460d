#pragma once
// The HTML log (Log/log.htm in the data folder) and the error reports.
// The file stays open while the game runs and every entry goes in with one
// write, so the log is complete up to the last entry even if the game dies.
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

class Log {
public:
    // What one run may put in the file: a whole play-through from the title
    // to the credits writes well under a megabyte. A run that would go past
    // it ends its log with a line that says so.
    static constexpr uint64_t kMaxRunBytes = uint64_t(32) << 20;
    // The longest text of one entry as written; a longer one is cut, and the
    // entry says so.
    static constexpr size_t kMaxTextBytes = 64 * 1024;
    // What is kept for the file while it is not open yet.
    static constexpr size_t kMaxKeptBytes = 256 * 1024;

    Log() = default;
    // The closing tags go in when the global log is destroyed at exit.
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Every operation may be called from any thread; each entry goes in whole.
    // Texts and titles go in as text, whatever they hold (a script's error,
    // a name from a data file): their "<", ">", "&" and quotation marks
    // become character references inside the log's own markup.

    // From now until the header is written, entries are kept and go into
    // the file right after its head (start-up reads files before it knows
    // where the log lives).
    void KeepEntriesUntilOpen();
    // Answers whether the head went into the file. An empty path closes the log.
    bool WriteLogHeader(const std::string& path, bool truncate);
    void Write(const std::string& text, const std::string& colour);
    void Write(const std::string& text) { Write(text, "Black"); }
    void Error(const std::string& title, const std::string& text);
    void Error(const std::string& text) { Error("ERROR", text); }
    void WriteRaw(const std::string& text);
    // Appends the closing fragment once, and only when an entry went in.
    void Close();

    std::string Path() const;

private:
    // An entry: its time stamp (none for a raw one) and the rest. Of a run
    // of entries that repeat the one before word for word, time stamp and
    // all, the first few are written and the rest only counted.
    void Enter(const std::string& stamp, const std::string& body);
    // Writes how often the last entry repeated, right after it.
    void EndRepeats();
    // Appends unless the run's bytes would pass the cap; the first entry
    // that would ends the run's log with a line.
    void Put(const std::string& entry);
    bool Append(const std::string& fragments);
    void CloseFile();
    void CloseLocked();

    mutable std::mutex mutex_;
    std::string path_;
    int fd_ = -1;
    bool opened_ = false;
    bool keeping_ = false;
    bool destroyed_ = false;
    std::string kept_;
    long long keptDropped_ = 0;
    std::string last_;        // the last entry as written
    std::string lastStamp_;   // its time stamp
    long long repeats_ = 0;
    uint64_t runBytes_ = 0;   // what this run put in the file
    bool full_ = false;
    long long leftOut_ = 0;   // entries after the cap
};

// Where time stamps come from: local time unless a test sets a fixed clock
// (an empty function restores local time).
using LogClock = std::function<std::tm()>;
void SetLogClock(LogClock clock);

// The one log of the run (built with the other engine singletons).
extern Log gameLog;

// Message box (caption, text) on the main window, then a red log line.
void ShowErrorBox(const std::string& caption, const std::string& text);
// ShowErrorBox with the caption "Ошибка!".
void ShowError(const std::string& text);
// Only the log line, titled "ERROR".
void LogError(const std::string& text);
