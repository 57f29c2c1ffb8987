#pragma once
// Coloured diagnostic lines on the console.
//
// Every line has the fixed form
//   ESC[32m[tag]ESC[0m ESC[<colour>m message ESC[0m
// (without the blanks). Where the line goes is replaceable: standard output by
// default; the command-line tool sends it to stderr and tests capture it.

#include <functional>
#include <string>

namespace vek {

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink and returns the previous one. The sink receives one whole
// line without its trailing line break. Calls are serialised.
LogSink setLogSink(LogSink sink);
// The default sink: the line and a line break on standard output.
LogSink stdoutLogSink();
LogSink stderrLogSink();

// The exact line for a message in a colour (SGR number) with a tag.
std::string formatLogLine(const std::string& message, const std::string& tag, int sgrColour);

void logSuccess(const std::string& message, const std::string& tag);  // blue
void logInfo(const std::string& message, const std::string& tag);     // black
void logWarning(const std::string& message, const std::string& tag);  // yellow
void logError(const std::string& message, const std::string& tag);    // red
void logNewLib(const std::string& message, const std::string& tag);   // cyan

// Captures every line written while it lives (tests and tools).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const;
    bool contains(const std::string& needle) const;

private:
    LogSink previous_;
    std::string text_;
};

}  // namespace vek
