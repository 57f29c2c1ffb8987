#include "logic/files/file_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek {
namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(FileIo, WriteReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cfg.txt"));
    writeFileAtomically(path, QByteArray(600, 'a'));
    writeFileAtomically(path, QByteArray(3, 'b'));
    EXPECT_EQ(contentOf(path), QByteArray(3, 'b'));
}

TEST(FileIo, InterruptedWriteLeavesThePreviousFileAndNoLeftovers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cfg.txt"));
    writeFileAtomically(path, QByteArray("previous settings"));

    EXPECT_THROW(writeFileAtomically(path, QByteArray(577, 'x'), {},
                                     [] { throw std::runtime_error("power cut before the file was replaced"); }),
                 std::runtime_error);

    EXPECT_EQ(contentOf(path), QByteArray("previous settings"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cfg.txt")});
}

TEST(FileIo, FailuresNameTheFile)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/cfg.txt"));
    try {
        writeFileAtomically(missingFolder, QByteArray("x"));
        FAIL() << "wrote into a folder that does not exist";
    } catch (const FileAccessError& e) {
        EXPECT_NE(std::string(e.what()).find("no/such/folder/cfg.txt"), std::string::npos) << e.what();
    }
    EXPECT_THROW(readWholeFile(dir.filePath(QStringLiteral("absent.txt")), 100), FileAccessError);
}

TEST(FileIo, ReadStopsJustPastTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    writeFileAtomically(path, QByteArray(5000, 'z'));
    EXPECT_EQ(readWholeFile(path, 100).size(), 101);
    EXPECT_EQ(readWholeFile(path, 10000).size(), 5000);
}

}  // namespace
}  // namespace vek
