/*
 * Checks that device images are kept as backup files, and which of them are removed when there are
 * too many. keep() writes one image under a name made of model, serial and time, thins out the
 * older backups of that model and returns the path. backupsOf() lists what is left, oldest first.
 * The time is passed in, so the tests can place backups in the same second or in the past.
 */
#include "files/config_backup.h"

#include "files/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek {
namespace {

const QDateTime kMorning(QDate(2026, 12, 15), QTime(14, 30, 5));

// The fill value marks an image, so a test can tell which backup a file holds.
ByteImage imageOf(std::uint8_t fill)
{
    return ByteImage(577, fill);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ConfigBackup, KeepsTheImageUnderModelSerialAndTime)
{
    QTemporaryDir dir;
    const ConfigBackup backup(dir.filePath(QStringLiteral("backups")));
    const BackupSubject vx{"VX-11 USB", 101, 4711};

    const QString path = backup.keep(vx, imageOf(7), kMorning);

    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("VX-11 USB_101_SN4711_20261215-143005.txt"));
    EXPECT_EQ(contentOf(path), QByteArray(577, 7));
    // The image holds the device's passwords: only its owner may read it.
    EXPECT_EQ((QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)).toInt(), 0);
    EXPECT_EQ(backup.backupsOf(vx), QStringList{path});
}

TEST(ConfigBackup, TwoBackupsInOneSecondAreBothKept)
{
    QTemporaryDir dir;
    const ConfigBackup backup(dir.path());
    // The slash is dropped from the file name, giving AB, because it would otherwise point into a
    // subfolder.
    const BackupSubject vx{"A/B", 7, 1};
    const QString first = backup.keep(vx, imageOf(1), kMorning);
    const QString second = backup.keep(vx, imageOf(2), kMorning);

    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("AB_7_SN1_20261215-143005-2.txt"));
    // Plain text order would put the second file first, since '-' sorts before '.'. The list must
    // still run from older to newer.
    EXPECT_EQ(backup.backupsOf(vx), (QStringList{first, second}));
    EXPECT_EQ(contentOf(first), QByteArray(577, 1));
}

TEST(ConfigBackup, KeepsTheNewestFiftyOfEachModelAndNothingElseIsTouched)
{
    QTemporaryDir dir;
    const ConfigBackup backup(dir.path());
    const BackupSubject vx{"VX-11 USB", 101, 4711};
    // The id 1010 begins with 101, so matching names by a bare prefix would count this backup
    // among those of model 101.
    const BackupSubject other{"VX-11 USB", 1010, 4711};  // another model of the same name
    // Thirty days older than the rest, so it would be the first to go if it were counted with
    // them.
    const QString otherPath = backup.keep(other, imageOf(9), kMorning.addDays(-30));
    writeFileAtomically(dir.filePath(QStringLiteral("VX-11 USB_20250105.txt")), QByteArray(577, 3));

    QStringList kept;
    // Three more than the limit, one minute apart, so exactly the backups 0, 1 and 2 must go.
    for (int i = 0; i < ConfigBackup::kKeptPerModel + 3; ++i)
        kept << backup.keep(vx, imageOf(static_cast<std::uint8_t>(i)), kMorning.addSecs(60 * i));

    const QStringList remaining = backup.backupsOf(vx);
    EXPECT_EQ(remaining, kept.mid(3));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(QFile::exists(kept[i])) << kept[i].toStdString();
    EXPECT_TRUE(QFile::exists(otherPath));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("VX-11 USB_20250105.txt"))));
}

TEST(ConfigBackup, ANewBackupSurvivesEvenWhenTheClockWentBack)
{
    QTemporaryDir dir;
    const ConfigBackup backup(dir.path(), 2);
    const BackupSubject vx{"VX-11 USB", 101, 1};
    backup.keep(vx, imageOf(1), kMorning);
    backup.keep(vx, imageOf(2), kMorning.addSecs(1));
    // Stamped a day before the others, this backup looks like the oldest. Thinning out by time
    // alone would delete it as soon as it was written.
    const QString late = backup.keep(vx, imageOf(3), kMorning.addDays(-1));

    EXPECT_TRUE(QFile::exists(late));
    EXPECT_EQ(backup.backupsOf(vx).size(), 2);
}

TEST(ConfigBackup, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    writeFileAtomically(blocker, QByteArray("x"));
    // The parent is a regular file, so the folder cannot be made. keep() must throw, or the caller
    // would believe that a backup exists.
    const ConfigBackup backup(blocker + QStringLiteral("/backups"));
    EXPECT_THROW(backup.keep({"VX-11 USB", 101, 1}, imageOf(1), kMorning), FileAccessError);
}

}  // namespace
}  // namespace vek
