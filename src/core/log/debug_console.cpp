#include "log/debug_console.h"

#include <cstdio>
#include <mutex>

namespace vek {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

LogSink& currentSink()
{
    static LogSink sink = stdoutLogSink();
    return sink;
}

void emit(const std::string& message, const std::string& tag, int colour)
{
    const std::string line = formatLogLine(message, tag, colour);
    std::lock_guard lock(sinkMutex());
    if (currentSink())
        currentSink()(line);
}

}  // namespace

LogSink stdoutLogSink()
{
    return [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
}

LogSink stderrLogSink()
{
    return [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

std::string formatLogLine(const std::string& message, const std::string& tag, int sgrColour)
{
    std::string line;
    line.reserve(message.size() + tag.size() + 24);
    line += "\x1b[32m[";
    line += tag;
    line += "]\x1b[0m\x1b[";
    line += std::to_string(sgrColour);
    line += 'm';
    line += message;
    line += "\x1b[0m";
    return line;
}

void logSuccess(const std::string& message, const std::string& tag) { emit(message, tag, 34); }
void logInfo(const std::string& message, const std::string& tag) { emit(message, tag, 30); }
void logWarning(const std::string& message, const std::string& tag) { emit(message, tag, 33); }
void logError(const std::string& message, const std::string& tag) { emit(message, tag, 31); }
void logNewLib(const std::string& message, const std::string& tag) { emit(message, tag, 36); }

LogCapture::LogCapture()
{
    previous_ = setLogSink([this](const std::string& line) {
        text_ += line;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

const std::string& LogCapture::text() const { return text_; }

bool LogCapture::contains(const std::string& needle) const { return text_.find(needle) != std::string::npos; }

}  // namespace vek
