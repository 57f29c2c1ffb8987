#include "core/log/debug_console.h"
#include "core/log/time_span.h"

#include <gtest/gtest.h>

using namespace vek;

TEST(DebugConsole, EachKindWritesTheExactLineForm)
{
    struct Case {
        void (*fn)(const std::string&, const std::string&);
        LogKind kind;
        const char* colour;
    };
    const Case cases[] = {{logSuccess, LogKind::Success, "34"}, {logInfo, LogKind::Info, "30"},
                          {logWarning, LogKind::Warning, "33"}, {logError, LogKind::Error, "31"},
                          {logNewLib, LogKind::NewLib, "36"},   {logDebug, LogKind::Debug, "90"},
                          {logSection, LogKind::Section, "31"}};
    for (const auto& c : cases) {
        LogCapture cap;
        c.fn("hello", "unit");
        ASSERT_EQ(cap.records().size(), 1u);
        EXPECT_EQ(cap.records()[0], (LogRecord{c.kind, "unit", "hello"}));
        EXPECT_EQ(cap.records()[0].line(), std::string("\x1b[32m[unit]\x1b[0m\x1b[") + c.colour + "mhello\x1b[0m");
        EXPECT_EQ(cap.records()[0].plainLine(), "[unit] hello");
    }
}

TEST(DebugConsole, EmptyTagKeepsBracketsAndMultiLineMessagesPassThrough)
{
    LogCapture cap;
    logInfo("a\nb \x1b[35mX\x1b[0m", "");
    EXPECT_EQ(cap.text(), "\x1b[32m[]\x1b[0m\x1b[30ma\nb \x1b[35mX\x1b[0m\x1b[0m\n");
}

TEST(DebugConsole, CaptureRestoresThePreviousSinkAndLevel)
{
    std::vector<LogRecord> outer;
    auto previous = setLogSink([&](const LogRecord& r) { outer.push_back(r); });
    const LogLevel before = logLevel();
    setLogLevel(LogLevel::Warning);
    {
        LogCapture inner;
        logDebug("inside", "t");
        EXPECT_TRUE(inner.has(LogKind::Debug, "t", "inside"));  // a capture sees every level
    }
    EXPECT_EQ(logLevel(), LogLevel::Warning);
    logInfo("after", "t");
    logWarning("warned", "t");
    setLogSink(previous);
    setLogLevel(before);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].message, "warned");
}

// The application shows information and above, vekcfg warnings and errors:
// records below the level in force never reach the sink.
TEST(DebugConsole, RecordsBelowTheLevelAreNotWritten)
{
    struct Case {
        LogLevel level;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        // A section heading is red but information: hidden where only
        // warnings and errors are shown.
        {LogLevel::Debug, {"d", "i", "s", "n", "h", "w", "e"}},
        {LogLevel::Info, {"i", "s", "n", "h", "w", "e"}},
        {LogLevel::Warning, {"w", "e"}},
        {LogLevel::Error, {"e"}},
    };
    const LogLevel before = logLevel();
    for (const Case& c : cases) {
        std::vector<std::string> written;
        auto previous = setLogSink([&](const LogRecord& r) { written.push_back(r.message); });
        setLogLevel(c.level);
        EXPECT_EQ(logEnabled(LogLevel::Debug), c.level == LogLevel::Debug);
        logDebug("d", "t");
        logInfo("i", "t");
        logSuccess("s", "t");
        logNewLib("n", "t");
        logSection("h", "t");
        logWarning("w", "t");
        logError("e", "t");
        setLogSink(previous);
        EXPECT_EQ(written, c.written);
    }
    setLogLevel(before);
}

TEST(TimeSpan, TruncatesTowardZero)
{
    using namespace std::chrono;
    const system_clock::time_point t0{};
    EXPECT_EQ(Time_GetPassed(t0, t0 + microseconds(1999)), 1);
    EXPECT_EQ(Time_GetPassed(t0, t0 - microseconds(1999)), -1);
    EXPECT_EQ(Time_GetPassed(t0, t0 + milliseconds(250)), 250);
}
