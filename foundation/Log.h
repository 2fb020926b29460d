#pragma once
// The HTML log (Log/log.htm in the data folder) and the error reports.
// Every entry opens, appends and closes the file, so the log is complete
// up to the last entry even if the game dies.
#include <ctime>
#include <functional>
#include <string>

class Log {
public:
    Log() = default;
    // The closing tags go in when the global log is destroyed at exit.
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Answers whether the head went into the file.
    bool WriteLogHeader(const std::string& path, bool truncate);
    void Write(const std::string& text, const std::string& colour);
    void Write(const std::string& text) { Write(text, "Black"); }
    void Error(const std::string& title, const std::string& text);
    void Error(const std::string& text) { Error("ERROR", text); }
    void WriteRaw(const std::string& text);
    // Appends the closing fragment once, and only when an entry went in.
    void Close();

    const std::string& Path() const { return path_; }

private:
    bool Append(const std::string& fragments);
    std::string path_;
    bool opened_ = false;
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
// Text from outside the game (a player's name) as it may stand in the HTML log.
std::string EscapeHtml(const std::string& text);
