#include "files/config_backup.h"

#include "files/config_file.h"
#include "files/file_io.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace vek {

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Everything in a backup's name before the serial number: the model's part.
QString modelPrefix(const BackupSubject& subject)
{
    return QString::fromStdString(safeFileStem(subject.modelName)) + QStringLiteral("_") +
           QString::number(subject.deviceId) + QStringLiteral("_SN");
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
        throw FileAccessError("Cannot create the backup folder " + folder_.toStdString());

    // Two backups in the same second get -2, -3... so none replaces another.
    const QDir dir(folder_);
    QString name = fileNameFor(subject, when);
    for (int n = 2; dir.exists(name); ++n) {
        name = fileNameFor(subject, when);
        name.insert(name.size() - 4, QStringLiteral("-") + QString::number(n));
    }
    const QString path = dir.filePath(name);
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    writeFileAtomically(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The new backup itself always stays, even if the clock was set back.
    QStringList older = backupsOf(subject);
    older.removeAll(path);
    for (qsizetype excess = older.size() + 1 - keptPerModel_; excess > 0; --excess)
        QFile::remove(older.takeFirst());
    return path;
}

}  // namespace vek
