#include "logic/factory/production_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vek;

namespace {

ProductionLogEntry entry(int serial, const std::string& barcode, const std::string& result)
{
    return {QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5), Qt::UTC), serial, barcode, result};
}

// ASSERT_TRUE needs a function returning void and leaves only this helper when it fails. The file
// is closed on return, so the log then reads the full content.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ProductionLog, LinesRoundTripThroughTheCsvForm)
{
    // The result holds a comma and double quotes, so it has to be quoted to stay one field.
    const auto e = entry(42, "BF1000425026-X1012V", "not confirmed: the unit did not answer, twice \"really\"");
    const std::string line = ProductionLog::csvLine(e);
    EXPECT_EQ(line.rfind("2026-12-15T14:30:05Z,42,BF1000425026-X1012V,\"", 0), 0u) << line;
    const auto back = ProductionLog::parseLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->serial, 42);
    EXPECT_EQ(back->barcode, e.barcode);
    EXPECT_EQ(back->result, e.result);
    EXPECT_EQ(back->time, e.time);
}

TEST(ProductionLog, RefusesLinesItCannotTrust)
{
    // Each line breaks one rule: empty, three fields, no date, a serial of 70000, a serial with a
    // letter, a quote that is never closed.
    for (const char* line :
         {"", "2026-12-15T14:30:05Z,42,BF", "yesterday,42,BF,confirmed", "2026-12-15T14:30:05Z,70000,BF,confirmed",
          "2026-12-15T14:30:05Z,4x,BF,confirmed", "2026-12-15T14:30:05Z,42,\"BF,confirmed"})
        EXPECT_FALSE(ProductionLog::parseLine(line)) << line;
}

TEST(ProductionLog, AppendsKeepEveryLineBeforeThem)
{
    QTemporaryDir dir;
    ProductionLog log(dir.filePath(QStringLiteral("new/folder")));
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(log.lastConfirmedSerial());
    log.append(entry(7, "A", ProductionLogEntry::kConfirmed));
    log.append(entry(9, "B", "not confirmed: refused"));
    log.append(entry(8, "C", ProductionLogEntry::kConfirmed));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].result, "not confirmed: refused");
    // The highest confirmed, not the last line nor an unconfirmed one.
    EXPECT_EQ(log.lastConfirmedSerial(), 8);
    EXPECT_TRUE(log.givenEntryOf(7));
    EXPECT_FALSE(log.givenEntryOf(9));
}

// A line that cannot be read hides which serials were given: the log is
// refused with the line's number instead of being read around it.
TEST(ProductionLog, ADamagedLineStopsTheReadingWithItsNumber)
{
    QTemporaryDir dir;
    ProductionLog log(dir.path());
    writeFile(log.path(),
              "time,serial,barcode,result\n2026-12-15T14:30:05Z,41,A,confirmed\ngarbage line\n"
              "2026-12-15T14:31:05Z,42,B,confirmed");  // no final line break
    try {
        log.entries();
        ADD_FAILURE() << "a damaged log was read";
    } catch (const ProductionLogError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3 "), std::string::npos) << e.what();
    }
}

// A unit's line is written before its serial goes out ("sent") and then
// takes the outcome: a serial only sent counts as given, as a confirmed one.
TEST(ProductionLog, ASentLineCountsAsGivenUntilItTakesItsOutcome)
{
    QTemporaryDir dir;
    ProductionLog log(dir.path());
    log.append(entry(7, "A", ProductionLogEntry::kConfirmed));
    log.append(entry(8, "B", ProductionLogEntry::kSent));
    EXPECT_EQ(log.lastGivenSerial(), 8);
    EXPECT_EQ(log.lastConfirmedSerial(), 7);
    EXPECT_TRUE(log.givenEntryOf(8));
    log.replaceSent(entry(8, "B", "not confirmed: no answer"));
    EXPECT_EQ(log.lastGivenSerial(), 7);
    EXPECT_FALSE(log.givenEntryOf(8));
    ASSERT_EQ(log.entries().size(), 2u);
    // Only the unit's own line is replaced.
    EXPECT_THROW(log.replaceSent(entry(9, "C", ProductionLogEntry::kConfirmed)), ProductionLogError);
    EXPECT_EQ(log.entries().back().result, "not confirmed: no answer");
}

// The outcome goes to the unit's own "sent" line, wherever it is: a line
// written after it (another screen's unit) stays, and a line of the same
// serial that already has its outcome is never taken for it.
TEST(ProductionLog, TheOutcomeReplacesOnlyTheSerialsSentLine)
{
    QTemporaryDir dir;
    ProductionLog log(dir.path());
    log.append(entry(8, "A", ProductionLogEntry::kConfirmed));
    log.append(entry(8, "B", std::string(ProductionLogEntry::kSent) + ProductionLogEntry::kReprogrammed));
    log.append(entry(9, "C", ProductionLogEntry::kSent));
    log.replaceSent(entry(8, "B", std::string(ProductionLogEntry::kConfirmed) + ProductionLogEntry::kReprogrammed));
    const auto lines = log.entries();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].barcode, "A");
    EXPECT_EQ(lines[0].result, "confirmed");
    EXPECT_EQ(lines[1].result, "confirmed (re-programmed)");
    EXPECT_TRUE(lines[1].confirmed());
    EXPECT_EQ(lines[2].result, "sent");
    EXPECT_THROW(log.replaceSent(entry(8, "D", "not sent: x")), ProductionLogError);
    EXPECT_EQ(log.entries().size(), 3u);
}

TEST(ProductionLog, WhetherItCanBeWrittenIsFoundByWritingIt)
{
    QTemporaryDir dir;
    ProductionLog fresh(dir.filePath(QStringLiteral("new")));
    EXPECT_NO_THROW(fresh.checkWritable());
    EXPECT_TRUE(QFile::exists(fresh.path())) << "a new log starts with its header";
    writeFile(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    ProductionLog blocked(dir.filePath(QStringLiteral("blocker/inner")));
    EXPECT_THROW(blocked.checkWritable(), ProductionLogError);
}

TEST(ProductionLog, AFailedAppendLeavesNoTemporaryFileAndTheLogWhole)
{
    QTemporaryDir dir;
    ProductionLog log(dir.path());
    log.append(entry(1, "A", ProductionLogEntry::kConfirmed));
    // The folder is taken away and replaced by a file: nothing can be written.
    ProductionLog blocked(dir.filePath(QStringLiteral("production-log.csv/inner")));
    // The first append made production-log.csv a regular file, so no folder can be created beneath
    // it.
    EXPECT_THROW(blocked.append(entry(2, "B", ProductionLogEntry::kConfirmed)), ProductionLogError);
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("production-log.csv")});
}

}  // namespace
