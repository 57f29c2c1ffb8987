// The lock that keeps two programs off one unit: who holds it is told, it
// is let go however its holder ends, and a folder others could tamper with
// locks nothing rather than refusing the installer's operation.

#include "logic/device/unit_locks.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <memory>

namespace vek {
namespace {

using namespace std::chrono_literals;

const std::string kUnit = "usb-1240-101";

QString lockFolderIn(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("locks"));
}

TEST(UnitLocks, ASecondTakerIsToldWhoHoldsTheUnitUntilItIsLetGo)
{
    QTemporaryDir dir;
    // Two programs: each opens the lock file on its own.
    const UnitLocks first(lockFolderIn(dir));
    const UnitLocks second(lockFolderIn(dir));

    UnitLockTaking held = first.tryTake(kUnit);
    ASSERT_TRUE(held.lock) << held.error;

    const UnitLockTaking refused = second.tryTake(kUnit);
    EXPECT_FALSE(refused.lock);
    ASSERT_TRUE(refused.heldByAnother()) << refused.error;
    EXPECT_NE(refused.holder.find("logic_tests"), std::string::npos) << refused.holder;
    EXPECT_NE(refused.holder.find("process " + std::to_string(::getpid())), std::string::npos) << refused.holder;

    // Another unit is not held.
    EXPECT_TRUE(second.tryTake("usb-1240-102").lock);

    held.lock.reset();
    const UnitLockTaking after = second.tryTake(kUnit);
    EXPECT_TRUE(after.lock) << after.error << after.holder;
}

TEST(UnitLocks, TakingWaitsBrieflyForTheHolderToLetGo)
{
    QTemporaryDir dir;
    const UnitLocks other(lockFolderIn(dir));
    UnitLockTaking held = other.tryTake(kUnit);
    ASSERT_TRUE(held.lock);
    QTimer::singleShot(200, [&] { held.lock.reset(); });

    const auto waiting = std::make_shared<const UnitLocks>(lockFolderIn(dir), 5000ms);
    const UnitLockTaking taken = QCoro::waitFor(UnitLocks::take(waiting, kUnit));
    EXPECT_TRUE(taken.lock) << taken.holder << taken.error;
}

TEST(UnitLocks, TakingGivesUpAfterItsWaitAndNamesTheHolder)
{
    QTemporaryDir dir;
    const UnitLocks other(lockFolderIn(dir));
    const UnitLockTaking held = other.tryTake(kUnit);
    ASSERT_TRUE(held.lock);

    const auto waiting = std::make_shared<const UnitLocks>(lockFolderIn(dir), 300ms);
    const UnitLockTaking taken = QCoro::waitFor(UnitLocks::take(waiting, kUnit));
    EXPECT_FALSE(taken.lock);
    EXPECT_TRUE(taken.heldByAnother());
}

// A holder killed in the middle (kill -9, a crash, a pulled plug) leaves
// nothing locked: the next program takes the unit at once.
TEST(UnitLocks, TheLockOfAKilledProgramIsFree)
{
    QTemporaryDir dir;
    const UnitLocks locks(lockFolderIn(dir));
    ASSERT_TRUE(locks.tryTake(kUnit).lock);  // makes the folder and the file
    const QString file = lockFolderIn(dir) + QStringLiteral("/") + QString::fromStdString(UnitLocks::fileNameOf(kUnit));

    const QByteArray path = QFile::encodeName(file);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The other program: only system calls between fork and its end.
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(path.constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        if (::write(ready[1], "x", 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other program never held the unit";
    ::close(ready[0]);
    EXPECT_TRUE(locks.tryTake(kUnit).heldByAnother());

    ::kill(holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    const UnitLockTaking taken = locks.tryTake(kUnit);
    EXPECT_TRUE(taken.lock) << taken.holder << taken.error;
}

TEST(UnitLocks, AFolderOthersCanWriteLocksNothingAndSaysWhy)
{
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    const UnitLockTaking taking = UnitLocks(open).tryTake(kUnit);
    EXPECT_FALSE(taking.lock);
    EXPECT_FALSE(taking.heldByAnother()) << "a lock that cannot be used is no holder";
    EXPECT_NE(taking.error.find("not a folder of this user's alone"), std::string::npos) << taking.error;

    // A link in place of the folder (someone else's folder behind it).
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(dir.path(), linked));
    EXPECT_FALSE(UnitLocks(linked).tryTake(kUnit).lock);
}

TEST(UnitLocks, UnitNamesBecomeFileNamesInTheFolder)
{
    for (const std::string unit : {"usb-1240-101", "../../etc/passwd", ".hidden", "", "image-00ff"}) {
        const std::string name = UnitLocks::fileNameOf(unit);
        SCOPED_TRACE(unit);
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_NE(name.front(), '.');
        EXPECT_TRUE(name.size() > 5 && name.substr(name.size() - 5) == ".lock");
    }
    EXPECT_EQ(UnitLocks::fileNameOf("usb-1240-101"), "usb-1240-101.lock");
}

}  // namespace
}  // namespace vek
