#pragma once
// The tables of fixed log lines kept next to each unit's tests. Users and
// support read these lines, so each table lists the ones its unit writes: a
// case does something, names the one line it must write, whole, as a log
// file shows it ("[tag] message"), and where it matters a line it must not
// write. Behaviour tests then check behaviour only.

#include "core/log/debug_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vek::testing {

struct LogLineCase {
    std::string name;  // what is done, shown when the case fails
    std::function<void()> act;
    std::string line;         // "[tag] message", written exactly so; empty: a case of `absent` only
    std::string absent = {};  // "[tag] message" that must not be written; empty: none
};

// Every line the capture holds, one per line, to show on a failure.
inline std::string linesWritten(const LogCapture& log)
{
    if (log.records().empty())
        return "  (nothing)\n";
    std::string out;
    for (const LogRecord& r : log.records())
        out += "  " + r.plainLine() + "\n";
    return out;
}

inline bool holdsLine(const LogCapture& log, const std::string& line)
{
    for (const LogRecord& r : log.records())
        if (r.plainLine() == line)
            return true;
    return false;
}

// Whether the capture holds `line` ("[tag] message") as a whole line.
inline ::testing::AssertionResult wroteLine(const LogCapture& log, const std::string& line)
{
    if (holdsLine(log, line))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the line\n  " << line << "\nwas not written; the lines written:\n"
                                         << linesWritten(log);
}

inline ::testing::AssertionResult didNotWriteLine(const LogCapture& log, const std::string& line)
{
    if (!holdsLine(log, line))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the line\n  " << line << "\nwas written";
}

// Runs each case under a capture of its own and checks its lines.
inline void expectLogLines(const std::vector<LogLineCase>& cases)
{
    for (const LogLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.line.empty() && c.absent.empty()) << "a case that checks no line";
        LogCapture log;
        c.act();
        if (!c.line.empty()) {
            EXPECT_TRUE(wroteLine(log, c.line));
        }
        if (!c.absent.empty()) {
            EXPECT_TRUE(didNotWriteLine(log, c.absent));
        }
    }
}

}  // namespace vek::testing
