#include "core/log/debug_console.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace vek {
namespace {

// A local static is built on first use, so logging already works while other static objects are
// being constructed. The same holds for the two functions below.
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

// Hold sinkMutex() while using the returned reference, because setLogSink may replace the sink
// from another thread.
LogSink& currentSink()
{
    static LogSink sink = stdoutLogSink();
    return sink;
}

// Atomic, so the level can be tested on each log call without taking the sink's mutex.
std::atomic<LogLevel>& threshold()
{
    static std::atomic<LogLevel> level{LogLevel::Info};
    return level;
}

thread_local int quietDepth = 0;

void emit(LogKind kind, const std::string& message, const std::string& tag)
{
    // Tested before the record is built, so a suppressed line costs neither the string copies nor
    // the lock.
    if (!logEnabled(levelOf(kind)))
        return;
    const LogRecord record{kind, tag, message};
    // The lock is held while the sink runs, which keeps lines of different threads apart. The
    // mutex is not recursive, so a sink must not log or call setLogSink itself.
    std::lock_guard lock(sinkMutex());
    // Calling an empty std::function throws; with this test, setting an empty sink simply silences
    // the output.
    if (currentSink())
        currentSink()(record);
}

// A sink on `stream`: colours only when a terminal reads it.
LogSink streamSink(std::FILE* stream, bool flush)
{
    // Asked once, when the sink is made, and remembered for all its lines.
    const bool terminal = ::isatty(::fileno(stream)) == 1;
    return [stream, flush, terminal](const LogRecord& record) {
        const std::string line = terminal ? record.line() : record.plainLine();
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fputc('\n', stream);
        if (flush)
            std::fflush(stream);
    };
}

}  // namespace

LogLevel levelOf(LogKind kind)
{
    // There is no default case, so a compiler can warn when a new kind is not handled; the return
    // after the switch serves values outside the enumeration.
    switch (kind) {
        case LogKind::Debug:
            return LogLevel::Debug;
        case LogKind::Warning:
            return LogLevel::Warning;
        case LogKind::Error:
            return LogLevel::Error;
        case LogKind::Info:
        case LogKind::Success:
        case LogKind::NewLib:
        case LogKind::Section:
            return LogLevel::Info;
    }
    return LogLevel::Info;
}

int colourOf(LogKind kind)
{
    switch (kind) {
        case LogKind::Debug:
            return 90;
        case LogKind::Info:
            return 30;
        case LogKind::Success:
            return 34;
        case LogKind::NewLib:
            return 36;
        case LogKind::Warning:
            return 33;
        case LogKind::Error:
        case LogKind::Section:
            return 31;
    }
    return 30;
}

std::string LogRecord::line() const
{
    return formatLogLine(message, tag, colourOf(kind));
}

std::string LogRecord::plainLine() const
{
    return "[" + tag + "] " + message;
}

LogSink stdoutLogSink()
{
    // Flushed after each line, because standard output is usually buffered in full when it goes to
    // a file or pipe.
    return streamSink(stdout, true);
}

LogSink stderrLogSink()
{
    return streamSink(stderr, false);
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex());
    // The old sink is moved out and replaced under one lock, so emit cannot meet the moved-from
    // function.
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void setLogLevel(LogLevel level)
{
    threshold() = level;
}

LogLevel logLevel()
{
    return threshold();
}

bool logEnabled(LogLevel level)
{
    return quietDepth == 0 && static_cast<int>(level) >= static_cast<int>(threshold().load());
}

QuietLog::QuietLog()
{
    ++quietDepth;
}

QuietLog::~QuietLog()
{
    --quietDepth;
}

std::string formatLogLine(const std::string& message, const std::string& tag, int sgrColour)
{
    std::string line;
    // The fixed parts take 18 characters and a two-digit colour 2 more, so 24 extra avoids a
    // second allocation.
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

void logDebug(const std::string& message, const std::string& tag)
{
    emit(LogKind::Debug, message, tag);
}
void logSuccess(const std::string& message, const std::string& tag)
{
    emit(LogKind::Success, message, tag);
}
void logInfo(const std::string& message, const std::string& tag)
{
    emit(LogKind::Info, message, tag);
}
void logWarning(const std::string& message, const std::string& tag)
{
    emit(LogKind::Warning, message, tag);
}
void logError(const std::string& message, const std::string& tag)
{
    emit(LogKind::Error, message, tag);
}
void logNewLib(const std::string& message, const std::string& tag)
{
    emit(LogKind::NewLib, message, tag);
}
void logSection(const std::string& message, const std::string& tag)
{
    emit(LogKind::Section, message, tag);
}

// The old level is saved before it is lowered. The sink is swapped first, so that the added debug
// records reach this capture and not the previous sink.
LogCapture::LogCapture() : previousLevel_(logLevel())
{
    previous_ = setLogSink([this](const LogRecord& record) { records_.push_back(record); });
    setLogLevel(LogLevel::Debug);
}

// Puts back what the constructor found, so nested captures must end in the reverse order of their
// creation.
LogCapture::~LogCapture()
{
    setLogSink(std::move(previous_));
    setLogLevel(previousLevel_);
}

bool LogCapture::has(LogKind kind, const std::string& tag, const std::string& message) const
{
    for (const LogRecord& r : records_)
        if (r.kind == kind && r.tag == tag && r.message == message)
            return true;
    return false;
}

std::string LogCapture::messages() const
{
    std::string out;
    for (const LogRecord& r : records_) {
        out += r.message;
        out += '\n';
    }
    return out;
}

std::string LogCapture::text() const
{
    std::string out;
    for (const LogRecord& r : records_) {
        out += r.line();
        out += '\n';
    }
    return out;
}

bool LogCapture::contains(const std::string& needle) const
{
    for (const LogRecord& r : records_)
        if (r.message.find(needle) != std::string::npos)
            return true;
    // The second search finds text that spans the tag, the colour codes or several lines.
    return text().find(needle) != std::string::npos;
}

}  // namespace vek
