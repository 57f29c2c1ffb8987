#pragma once
// Whole-file reads and writes for configuration files, reports and backups.
// A write goes to a temporary file next to the target that replaces the
// target only once every byte is on disk: a failed write, a full disk or a
// crash leaves the previous file as it was.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>

namespace vek {

// A file that could not be read or written; the message names the file and
// the reason, for the user.
class FileAccessError : public std::runtime_error {
public:
    explicit FileAccessError(const std::string& what) : std::runtime_error(what) {}
};

// Writes `bytes` to `path`, replacing it whole or not at all. `permissions`
// (when not empty) are given to the new file. `beforeReplace` runs once the
// bytes are written and before the target is replaced; an exception from it
// abandons the write (tests use it to stand for a crash at the worst moment).
void writeFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {},
                         const std::function<void()>& beforeReplace = {});

// The whole content of `path`. A file longer than `limit` bytes is not read:
// its first limit + 1 bytes come back, enough to tell it is too long.
QByteArray readWholeFile(const QString& path, qint64 limit);

}  // namespace vek
