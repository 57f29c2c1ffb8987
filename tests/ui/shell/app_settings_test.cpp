// What the application remembers between runs: kept across instances on one
// file, nothing until chosen, and an unknown language ignored.

#include "ui/shell/app_settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

TEST(AppSettingsTest, WhatIsChosenIsThereOnTheNextRun)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vekusb.ini"));
    {
        AppSettings first(file);
        EXPECT_FALSE(first.language());
        EXPECT_TRUE(first.folder(AppSettings::Folder::Reports).isEmpty());
        EXPECT_TRUE(first.windowGeometry().isEmpty());
        first.setLanguage(AppLocale::fr);
        first.setFolder(AppSettings::Folder::Configurations, QStringLiteral("/srv/sites"));
        first.setFolder(AppSettings::Folder::Reports, QStringLiteral("/srv/reports"));
        first.setWindowGeometry(QByteArray("geometry"));
    }
    AppSettings next(file);
    EXPECT_EQ(next.language(), AppLocale::fr);
    EXPECT_EQ(next.folder(AppSettings::Folder::Configurations), "/srv/sites");
    EXPECT_EQ(next.folder(AppSettings::Folder::Reports), "/srv/reports");
    EXPECT_EQ(next.windowGeometry(), QByteArray("geometry"));
}

TEST(AppSettingsTest, AnUnknownLanguageIsIgnored)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vekusb.ini"));
    QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("language"), QStringLiteral("tlh"));
    EXPECT_FALSE(AppSettings(file).language());
}

}  // namespace
}  // namespace vek::ui
