#pragma once
// The production log: one line per unit the production panel tried to
// program, in a CSV file in the factory tool's data folder, so that a
// shift's work can be checked and the counter resumes after a restart
// without giving a serial twice.
//
//     time,serial,barcode,result
//     2026-12-15T14:30:05Z,42,BF1000425026-X1012V,confirmed
//     2026-12-15T14:31:10Z,43,BF1000435026-X1012V,not confirmed: the unit did not answer
//
// No password is ever written. Each append rewrites the file through a
// temporary file that replaces it in one step, so a crash or a full disk
// leaves the previous log whole.

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

class ProductionLogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ProductionLogEntry {
    QDateTime time;  // UTC
    int serial = 0;
    std::string barcode;
    std::string result;  // "confirmed", or what went wrong

    bool confirmed() const { return result == kConfirmed; }
    static constexpr const char* kConfirmed = "confirmed";
};

class ProductionLog {
public:
    static constexpr const char* kFileName = "production-log.csv";
    static constexpr const char* kHeader = "time,serial,barcode,result";

    // The log in `folder` (created on the first append).
    explicit ProductionLog(QString folder);

    // The factory tool's data folder in the user's application data.
    static QString defaultFolder();

    QString path() const;

    // Every entry, oldest first. Lines that cannot be read are skipped (and
    // counted in skippedLines()). Throws ProductionLogError when the file
    // exists but cannot be read.
    std::vector<ProductionLogEntry> entries() const;
    int skippedLines() const { return skipped_; }

    // Adds one line. Throws ProductionLogError (the log unchanged) when it
    // cannot be written.
    void append(const ProductionLogEntry& entry);

    // The highest serial a unit confirmed, if any.
    std::optional<int> lastConfirmedSerial() const;
    // The confirmed entry of `serial`, if a unit already holds it.
    std::optional<ProductionLogEntry> confirmedEntryOf(int serial) const;

    // One CSV line (no line end); fields with a comma, a quote or a line
    // break are quoted.
    static std::string csvLine(const ProductionLogEntry& entry);
    static std::optional<ProductionLogEntry> parseLine(const std::string& line);

private:
    QString folder_;
    mutable int skipped_ = 0;
};

}  // namespace vek
