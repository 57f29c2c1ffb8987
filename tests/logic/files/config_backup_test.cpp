/*
 * Checks how configuration backups are named, kept apart and thinned out in a temporary folder.
 * Each test keeps images filled with one byte value at chosen times, then compares the returned
 * paths with the list from backupsOf() and the files on disk. The fill byte tells which backup a
 * file holds, so an overwritten or mixed-up file shows. The cases cover equal times, writers at
 * the same moment, the limit per model and a folder that cannot be made.
 */
#include "logic/files/config_backup.h"

#include "logic/files/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vek {
namespace {

// A fixed time makes the file names predictable: it appears in them as 20261215-143005.
const QDateTime kMorning(QDate(2026, 12, 15), QTime(14, 30, 5));

ByteImage imageOf(std::uint8_t fill)
{
    return ByteImage(577, fill);
}

// A file that cannot be opened gives an empty array, which never equals the 577 bytes expected, so
// a missing backup fails the comparison.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ConfigBackup, KeepsTheImageUnderModelSerialAndTime)
{
    QTemporaryDir dir;
    const ConfigBackup backup(dir.filePath(QStringLiteral("backups")));
    // Name, model number and serial, in the order in which the file name carries them.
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
    // The slash cannot stand in a file name and is dropped, so the name begins with AB.
    const BackupSubject vx{"A/B", 7, 1};
    const QString first = backup.keep(vx, imageOf(1), kMorning);
    const QString second = backup.keep(vx, imageOf(2), kMorning);

    EXPECT_NE(first, second);
    // The first backup of a second has no number, and the next one gets -2.
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("AB_7_SN1_20261215-143005-2.txt"));
    EXPECT_EQ(backup.backupsOf(vx), (QStringList{first, second}));
    EXPECT_EQ(contentOf(first), QByteArray(577, 1));
}

// Two programs backing one unit up in one second (two vekcfg, or vekcfg and
// the application): every backup gets a name of its own, none replaces
// another, and each file is whole.
TEST(ConfigBackup, BackupsKeptAtOnceInOneSecondNeverShareAName)
{
    QTemporaryDir dir;
    const BackupSubject vx{"VX-11 USB", 101, 4711};
    constexpr int kWriters = 24;
    // Sized before the threads start: each writes to its own element and the vectors never grow,
    // so no lock is needed.
    std::vector<QString> paths(kWriters);
    std::vector<std::string> errors(kWriters);
    {
        std::vector<std::thread> writers;
        for (int i = 0; i < kWriters; ++i)
            writers.emplace_back([&, i] {
                // An exception that left a thread would end the whole program, so its text is kept
                // and checked after the join.
                try {
                    // One instance each, as separate programs have.
                    paths[i] = ConfigBackup(dir.path()).keep(vx, imageOf(static_cast<std::uint8_t>(i + 1)), kMorning);
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        // The results may be read only after the join, when no writer is running any more.
        for (std::thread& w : writers)
            w.join();
    }
    std::set<QString> distinct;
    for (int i = 0; i < kWriters; ++i) {
        ASSERT_EQ(errors[i], "");
        distinct.insert(paths[i]);
        EXPECT_EQ(contentOf(paths[i]), QByteArray(577, static_cast<char>(i + 1))) << paths[i].toStdString();
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kWriters));
    EXPECT_EQ(ConfigBackup(dir.path()).backupsOf(vx).size(), kWriters);
    // Nothing but the backups is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kWriters);
}

// The newest-fifty rule orders backups of one second by their number
// (-10 after -9), so the oldest go first.
TEST(ConfigBackup, BackupsOfOneSecondAreDroppedOldestFirst)
{
    QTemporaryDir dir;
    const ConfigBackup backup(dir.path(), 3);
    const BackupSubject vx{"VX-11 USB", 101, 1};
    QStringList kept;
    for (int i = 0; i < 12; ++i)
        kept << backup.keep(vx, imageOf(static_cast<std::uint8_t>(i)), kMorning);
    // Twelve backups with a limit of 3 leave numbers 10, 11 and 12, which are indexes 9 to 11 of
    // kept. Sorted as plain text, -10 would come before -9 and the wrong files would go.
    EXPECT_EQ(backup.backupsOf(vx), kept.mid(9));
    EXPECT_TRUE(kept.last().endsWith(QStringLiteral("-12.txt"))) << kept.last().toStdString();
}

TEST(ConfigBackup, KeepsTheNewestFiftyOfEachModelAndNothingElseIsTouched)
{
    QTemporaryDir dir;
    const ConfigBackup backup(dir.path());
    const BackupSubject vx{"VX-11 USB", 101, 4711};
    // The number 1010 begins with 101, so a match on the bare beginning of the file name would mix
    // the two models.
    const BackupSubject other{"VX-11 USB", 1010, 4711};  // another model of the same name
    // Thirty days older than the rest: it would be the first to go if it counted towards the limit
    // of model 101.
    const QString otherPath = backup.keep(other, imageOf(9), kMorning.addDays(-30));
    // This name has no model number or serial, so it is not one of the backups and must be left
    // alone.
    writeFileAtomically(dir.filePath(QStringLiteral("VX-11 USB_20250105.txt")), QByteArray(577, 3));

    QStringList kept;
    // Three more than the limit, one minute apart, so the first three have to go.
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
    // Dated a day before the others, it sorts as the oldest. Dropping strictly by date would
    // delete the backup just made; an earlier one has to go instead.
    const QString late = backup.keep(vx, imageOf(3), kMorning.addDays(-1));

    EXPECT_TRUE(QFile::exists(late));
    EXPECT_EQ(backup.backupsOf(vx).size(), 2);
}

TEST(ConfigBackup, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    writeFileAtomically(blocker, QByteArray("x"));
    // A folder cannot be made below a plain file. The constructor does not report this; keep()
    // throws when it needs the folder.
    const ConfigBackup backup(blocker + QStringLiteral("/backups"));
    EXPECT_THROW(backup.keep({"VX-11 USB", 101, 1}, imageOf(1), kMorning), FileAccessError);
}

}  // namespace
}  // namespace vek
