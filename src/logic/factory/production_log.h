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
// No password is ever written. A unit's line is written ("sent") before the
// unit is sent its serial and then replaced by the outcome, so a crash at any
// point leaves the serial on record. Each change rewrites the file through a
// temporary file that replaces it in one step, so a crash or a full disk
// leaves the previous log whole.

#include "core/i18n/phrase.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

class ProductionLogError : public PhrasedError {
public:
    using PhrasedError::PhrasedError;
};

struct ProductionLogEntry {
    QDateTime time;  // UTC
    int serial = 0;
    std::string barcode;
    std::string result;  // "confirmed", or what went wrong

    bool confirmed() const { return result == kConfirmed || result == std::string(kConfirmed) + kReprogrammed; }
    // Written before the unit is sent its serial, replaced by the outcome.
    bool sentOnly() const { return result == kSent || result == std::string(kSent) + kReprogrammed; }
    static constexpr const char* kConfirmed = "confirmed";
    static constexpr const char* kSent = "sent";
    // Follows "sent" and "confirmed" on the line of a unit the operator chose
    // to re-program with a serial given before.
    static constexpr const char* kReprogrammed = " (re-programmed)";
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

    // Every entry, oldest first. Throws ProductionLogError when the file
    // exists but cannot be read, or when a line cannot be read (it names the
    // line): the serials given are not known then, and production must not
    // go on guessing.
    std::vector<ProductionLogEntry> entries() const;

    // Whether the log can be written now, found by writing it (its own
    // content, flushed and synced through a temporary file; created with its
    // header when new). Throws ProductionLogError with the reason otherwise.
    void checkWritable() const;

    // Adds one line. Throws ProductionLogError (the log unchanged) when it
    // cannot be written.
    void append(const ProductionLogEntry& entry);
    // Replaces the last line of `entry.serial` that is still "sent" (the
    // line written before a unit was sent its serial) with `entry`. Throws
    // ProductionLogError (the log unchanged) when there is none.
    void replaceSent(const ProductionLogEntry& entry);

    // The highest serial a unit confirmed, if any.
    std::optional<int> lastConfirmedSerial() const;
    // The highest serial a unit may hold: confirmed, or sent with its
    // outcome never recorded (the tool stopped during the exchange).
    std::optional<int> lastGivenSerial() const;
    // The entry of `serial` if a unit may hold it (confirmed, or sent with
    // its outcome never recorded).
    std::optional<ProductionLogEntry> givenEntryOf(int serial) const;

    // One CSV line (no line end); fields with a comma, a quote or a line
    // break are quoted.
    static std::string csvLine(const ProductionLogEntry& entry);
    static std::optional<ProductionLogEntry> parseLine(const std::string& line);

private:
    // Writes `content` in place of the log, flushed and synced.
    void store(const QByteArray& content) const;
    // The log's content, or its header when there is no log yet.
    QByteArray content() const;

    QString folder_;
};

}  // namespace vek
