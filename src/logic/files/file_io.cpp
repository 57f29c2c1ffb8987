#include "logic/files/file_io.h"

#include <QFile>
#include <QSaveFile>

namespace vek {

namespace {

[[noreturn]] void fail(FileAccessError::Access access, const QString& path, const QString& reason)
{
    throw FileAccessError(access, path.toStdString(), reason.toStdString());
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                         const std::function<void()>& beforeReplace)
{
    QSaveFile file(path);
    // Renaming over the target is the whole point: never fall back to
    // writing the target in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        fail(FileAccessError::Access::write, path, file.errorString());
    if (permissions != QFileDevice::Permissions())
        file.setPermissions(permissions);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(FileAccessError::Access::write, path, reason);
    }
    if (beforeReplace)
        beforeReplace();  // an exception leaves `file` uncommitted: the target stays as it was
    if (!file.commit())
        fail(FileAccessError::Access::write, path, file.errorString());
}

QByteArray readWholeFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(FileAccessError::Access::read, path, file.errorString());
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        fail(FileAccessError::Access::read, path, file.errorString());
    return bytes;
}

}  // namespace vek
