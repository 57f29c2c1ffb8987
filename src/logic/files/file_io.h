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

// A file that could not be read or written. what() names the file and the
// reason in English (for the log); access(), path() and reason() let a
// window say it in the user's language. The reason is the system's own.
class FileAccessError : public std::runtime_error {
public:
    enum class Access { read, write, other };

    explicit FileAccessError(const std::string& what) : std::runtime_error(what) {}
    FileAccessError(Access access, const std::string& path, const std::string& reason)
        : std::runtime_error((access == Access::read ? "Cannot read " : "Cannot write ") + path + ": " + reason),
          access_(access),
          path_(path),
          reason_(reason)
    {
    }

    // `other`: a failure told by its English message alone.
    Access access() const { return access_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    Access access_ = Access::other;
    std::string path_;
    std::string reason_;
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
