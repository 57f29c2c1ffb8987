#pragma once
// Diagnostic lines on the console, with levels.
//
// Every record has a kind (the function that wrote it), a tag naming the
// writing unit and a message. On a terminal a record is one coloured line of
// the fixed form
//   ESC[32m[tag]ESC[0m ESC[<colour>m message ESC[0m
// (without the blanks); elsewhere (a file, a pipe) the same line without the
// colour codes: "[tag] message".
//
// Records below the log level are not written: the application shows
// information and above, vekcfg warnings and errors, both the whole debug
// trail (asset and packet dumps) when asked with --verbose. A LogCapture sees
// every record whatever the level, so tests can check the debug trail too.

#include <functional>
#include <string>
#include <vector>

namespace vek {

// What wrote a record: one kind per log function.
// A section line is a heading between the groups of a long trail (the
// encoder's "CORE", "INPUTS", ...): red like an error so it stands out on
// the console, but information, so that a tool showing only warnings and
// errors does not report it as one.
enum class LogKind { Debug, Info, Success, NewLib, Section, Warning, Error };

// Which records are written: a record passes when its level is at least the
// log level. Success and new-library lines are information. Off is a log
// level only: no record passes it (the fuzz targets and benchmarks, where no
// one reads the trail and building it would cost more than the work).
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

LogLevel levelOf(LogKind kind);
// The SGR colour of a kind: success 34 (blue), information 30 (black),
// warning 33 (yellow), error 31 (red), new library 36 (cyan), debug 90 (grey),
// section 31 (red).
int colourOf(LogKind kind);

struct LogRecord {
    LogKind kind = LogKind::Info;
    std::string tag;
    std::string message;

    LogLevel level() const { return levelOf(kind); }
    // The coloured console line, without a line break.
    std::string line() const;
    // The same without colour codes: "[tag] message".
    std::string plainLine() const;
    bool operator==(const LogRecord&) const = default;
};

using LogSink = std::function<void(const LogRecord& record)>;

// Replaces the sink and returns the previous one. Calls are serialised.
LogSink setLogSink(LogSink sink);
// Standard output or standard error: coloured lines on a terminal, plain
// lines otherwise.
LogSink stdoutLogSink();
LogSink stderrLogSink();

// The log level in force (Info unless set).
void setLogLevel(LogLevel level);
LogLevel logLevel();
// Whether a record of `level` would be written: check it before building an
// expensive message (a whole JSON document, a byte dump).
bool logEnabled(LogLevel level);

// The exact coloured line for a message in a colour (SGR number) with a tag.
std::string formatLogLine(const std::string& message, const std::string& tag, int sgrColour);

void logDebug(const std::string& message, const std::string& tag);    // grey, the --verbose trail
void logSuccess(const std::string& message, const std::string& tag);  // blue
void logInfo(const std::string& message, const std::string& tag);     // black
void logWarning(const std::string& message, const std::string& tag);  // yellow
void logError(const std::string& message, const std::string& tag);    // red
void logNewLib(const std::string& message, const std::string& tag);   // cyan
void logSection(const std::string& message, const std::string& tag);  // red heading, information

// No record is made on the calling thread while it lives (nestable): for
// work done many times over whose trail would drown the console (the
// virtual units' preparation decodes an image hundreds of times).
class QuietLog {
public:
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

// Captures every record written while it lives, whatever the log level
// (tests and tools).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return records_; }
    // Whether a record of that kind, tag and message was written.
    bool has(LogKind kind, const std::string& tag, const std::string& message) const;
    // The messages written, one per line (no tags, no colours).
    std::string messages() const;
    // The coloured lines, each with its line break.
    std::string text() const;
    // Whether any message (or the coloured lines) contains `needle`.
    bool contains(const std::string& needle) const;

private:
    LogSink previous_;
    LogLevel previousLevel_;
    std::vector<LogRecord> records_;
};

}  // namespace vek
