#include "logic/files/config_backup.h"

#include "core/files/config_file.h"
#include "logic/files/file_io.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vek {

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Everything in a backup's name before the serial number: the model's part.
QString modelPrefix(const BackupSubject& subject)
{
    return QString::fromStdString(safeFileStem(subject.modelName)) + QStringLiteral("_") +
           QString::number(subject.deviceId) + QStringLiteral("_SN");
}

// The number the next backup named `base` takes: one past the highest of
// the backups of that name already kept (`base` itself is 1, then `base`-2,
// `base`-3... before the extension), never a number freed by dropping old
// ones, so that the number orders the backups of one second.
int nextNumberOf(const QDir& dir, const QString& base)
{
    const QString stem = base.left(base.size() - 4);
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(stem) +
                                     QStringLiteral("(?:-(\\d+))?\\.txt$"));
    int highest = 0;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.hasCaptured(1) ? match.captured(1).toInt() : 1);
    }
    return highest + 1;
}

// Writes `bytes` to a synced temporary file in `dir` and gives it the first
// free name from number `first` on (see nextNumberOf). The name
// is taken with link(), which never replaces a file: two programs keeping a
// backup in the same second (two vekcfg, or vekcfg and the application) each
// get a name of their own, and a file of that name is always whole.
QString writeUnderFreeName(const QDir& dir, const QString& base, int first, const QByteArray& bytes)
{
    QTemporaryFile temp(dir.filePath(QStringLiteral(".backup-XXXXXX")));  // the owner's alone (0600)
    if (!temp.open())
        throw FileAccessError(FileAccessError::Access::write, dir.path().toStdString(),
                              temp.errorString().toStdString());
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        throw FileAccessError(FileAccessError::Access::write, dir.path().toStdString(),
                              temp.errorString().toStdString());
    const QByteArray tempPath = QFile::encodeName(temp.fileName());
    for (int n = first;; ++n) {
        QString name = base;
        if (n > 1)
            name.insert(name.size() - 4, QStringLiteral("-") + QString::number(n));
        const QString path = dir.filePath(name);
        const QByteArray target = QFile::encodeName(path);
        if (::link(tempPath.constData(), target.constData()) == 0)
            return path;  // the temporary file goes when `temp` does
        if (errno == EEXIST)
            continue;
        // A file system without hard links: reserve the name with an
        // exclusive create, then rename the whole file over the reservation.
        const int reserved = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (reserved < 0 && errno == EEXIST)
            continue;
        if (reserved < 0)
            throw FileAccessError(FileAccessError::Access::write, path.toStdString(), std::strerror(errno));
        ::close(reserved);
        if (::rename(tempPath.constData(), target.constData()) != 0) {
            const int error = errno;
            ::unlink(target.constData());
            throw FileAccessError(FileAccessError::Access::write, path.toStdString(), std::strerror(error));
        }
        temp.setAutoRemove(false);  // renamed: nothing left to remove
        return path;
    }
}

// Why `folder` could not be made, in the system's words: a file stands where
// it or one of its parents should be, or the nearest folder that exists may
// not be written.
std::string folderFailure(const QString& folder)
{
    for (QFileInfo at(folder); !at.filePath().isEmpty(); at = QFileInfo(at.path())) {
        if (at.exists())
            return std::strerror(at.isDir() ? EACCES : ENOTDIR);
        if (at.path() == at.filePath())
            break;
    }
    return std::strerror(EACCES);
}

struct BackupName {
    QString name;
    QString time;  // yyyyMMdd-HHmmss: sorts as the time it stands for
    int sameSecond = 1;
};

}  // namespace

ConfigBackup::ConfigBackup(QString folder, int keptPerModel) : folder_(std::move(folder)), keptPerModel_(keptPerModel)
{
    if (folder_.isEmpty())
        throw std::invalid_argument("ConfigBackup needs a folder");
    keptPerModel_ = std::max(1, keptPerModel_);
}

QString ConfigBackup::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

QString ConfigBackup::fileNameFor(const BackupSubject& subject, const QDateTime& when)
{
    return modelPrefix(subject) + QString::number(subject.serial) + QStringLiteral("_") + when.toString(kTimeFormat) +
           QStringLiteral(".txt");
}

QStringList ConfigBackup::backupsOf(const BackupSubject& subject) const
{
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(modelPrefix(subject)) +
                                     QStringLiteral("-?\\d+_(\\d{8}-\\d{6})(?:-(\\d+))?\\.txt$"));
    std::vector<BackupName> found;
    const QStringList names = QDir(folder_).entryList(QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        BackupName backup{name, match.captured(1), 1};
        if (match.hasCaptured(2))
            backup.sameSecond = match.captured(2).toInt();
        found.push_back(backup);
    }
    std::sort(found.begin(), found.end(), [](const BackupName& a, const BackupName& b) {
        if (a.time != b.time)
            return a.time < b.time;
        if (a.sameSecond != b.sameSecond)
            return a.sameSecond < b.sameSecond;
        return a.name < b.name;
    });
    QStringList paths;
    for (const BackupName& backup : found)
        paths << QDir(folder_).filePath(backup.name);
    return paths;
}

QString ConfigBackup::keep(const BackupSubject& subject, const ByteImage& image, const QDateTime& when) const
{
    if (image.empty())
        throw FileAccessError("there is no configuration to back up");
    if (!QDir().mkpath(folder_))
        throw FileAccessError(FileAccessError::Access::write, folder_.toStdString(), folderFailure(folder_));

    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    const QDir dir(folder_);
    const QString base = fileNameFor(subject, when);
    const QString path = writeUnderFreeName(dir, base, nextNumberOf(dir, base), bytes);

    // The new backup itself always stays, even if the clock was set back.
    QStringList older = backupsOf(subject);
    older.removeAll(path);
    for (qsizetype excess = older.size() + 1 - keptPerModel_; excess > 0; --excess)
        QFile::remove(older.takeFirst());
    return path;
}

}  // namespace vek
