#include "log/debug_console.h"
#include "log/time_span.h"

#include <gtest/gtest.h>

using namespace vek;

TEST(DebugConsole, EachLevelWritesTheExactLineForm)
{
    struct Case {
        void (*fn)(const std::string&, const std::string&);
        const char* colour;
    };
    const Case cases[] = {{logSuccess, "34"}, {logInfo, "30"}, {logWarning, "33"}, {logError, "31"}, {logNewLib, "36"}};
    for (const auto& c : cases) {
        LogCapture cap;
        c.fn("hello", "unit");
        EXPECT_EQ(cap.text(), std::string("\x1b[32m[unit]\x1b[0m\x1b[") + c.colour + "mhello\x1b[0m\n");
    }
}

TEST(DebugConsole, EmptyTagKeepsBracketsAndMultiLineMessagesPassThrough)
{
    LogCapture cap;
    logInfo("a\nb \x1b[35mX\x1b[0m", "");
    EXPECT_EQ(cap.text(), "\x1b[32m[]\x1b[0m\x1b[30ma\nb \x1b[35mX\x1b[0m\x1b[0m\n");
}

TEST(DebugConsole, CaptureRestoresThePreviousSink)
{
    std::string outer;
    auto previous = setLogSink([&](const std::string& l) { outer += l; });
    {
        LogCapture inner;
        logInfo("inside", "t");
    }
    logInfo("after", "t");
    setLogSink(previous);
    EXPECT_EQ(outer.find("inside"), std::string::npos);
    EXPECT_NE(outer.find("after"), std::string::npos);
}

TEST(TimeSpan, TruncatesTowardZero)
{
    using namespace std::chrono;
    const system_clock::time_point t0{};
    EXPECT_EQ(Time_GetPassed(t0, t0 + microseconds(1999)), 1);
    EXPECT_EQ(Time_GetPassed(t0, t0 - microseconds(1999)), -1);
    EXPECT_EQ(Time_GetPassed(t0, t0 + milliseconds(250)), 250);
}
