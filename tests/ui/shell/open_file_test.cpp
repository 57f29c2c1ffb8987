// Opening a configuration file from anywhere in the window (the catalogue's
// File → Open, Open Recent, a file dropped on the window): it opens on its
// own model's page.

#include "ui_test_support.h"

#include "core/files/config_file.h"
#include "core/flavor/custom_defaults.h"
#include "core/i18n/locale_settings.h"
#include "core/layouts/cfg_versions.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"
#include "logic/files/file_io.h"
#include "ui/shell/app_menu_bar.h"
#include "ui/shell/app_services.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/shell/page.h"
#include "ui/shell/route_generator.h"
#include "ui/widgets/alert_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

// A device page that takes files of its model only.
class FilePage : public Page {
public:
    explicit FilePage(int deviceId) : deviceId_(deviceId) {}
    bool openFileOfModel(int deviceId, const QString& path) override
    {
        if (deviceId != deviceId_)
            return false;
        opened << path;
        return true;
    }
    int deviceId() const { return deviceId_; }
    QStringList opened;

private:
    int deviceId_;
};

class Home : public Page {
public:
    Home() { setObjectName(QStringLiteral("devicesBrowser")); }
};

class OpenFile : public ::testing::Test {
protected:
    OpenFile()
    {
        services.assets = testing::sourceAssets();
        services.flavor = &VekUsbDefaults();
        routes.registerRoute("devices_browser", [](const RouteArgs&, AppServices&) -> Page* { return new Home; });
        routes.registerRoute("device_manager", [](const RouteArgs& args, AppServices&) -> Page* {
            return new FilePage(args.device ? args.device->deviceId : -1);
        });
        window.setFileChooser([] { return QString(); });
        window.navigator()->pushNamed("devices_browser", RouteArgs{"Home", services.flavor});
        window.show();
    }

    // A configuration file of a shipped model with its defaults.
    QString fileOf(int deviceId)
    {
        LogCapture quiet;
        const auto device =
            VekDevice::getFromJsonAsset(*services.assets, VekDevice::descriptionPath(deviceId), *services.flavor);
        const CFG_versions layouts = CFG_versions::getFromJsonAsset(*services.assets);
        const Channel_Plans plans = Channel_Plans::getFromJsonAsset(*services.assets);
        const ByteImage image =
            configFileImage(*device, configLayoutOf(layouts, *device), plans.getPlan(device->extras.plans.value));
        const QString path = dir.filePath(QStringLiteral("model%1.txt").arg(deviceId));
        writeFileAtomically(
            path, QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
        return path;
    }

    FilePage* top() const { return dynamic_cast<FilePage*>(window.navigator()->current()); }

    void open(const QString& path) { QCoro::waitFor(window.openConfigurationFile(path)); }

    QTemporaryDir dir;
    AppServices services;
    RouteGenerator routes{services};
    MainWindow window{services, routes};
    LogCapture quiet;
};

TEST_F(OpenFile, AFileOpensOnItsOwnModelsPage)
{
    const QString path = fileOf(1010);
    open(path);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->deviceId(), 1010);
    EXPECT_EQ(top()->opened, QStringList{path});
    EXPECT_EQ(window.navigator()->depth(), 2);

    // A second file of the same model goes to the page in view.
    const QString again = fileOf(1010);
    open(again);
    EXPECT_EQ(window.navigator()->depth(), 2);
    EXPECT_EQ(top()->opened.size(), 2);

    // A file of another model leaves that page for its own.
    const QString other = fileOf(101);
    open(other);
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->deviceId(), 101);
    EXPECT_EQ(window.navigator()->depth(), 2);
}

TEST_F(OpenFile, AFileOfNoModelIsToldAndNothingOpens)
{
    const QString path = dir.filePath(QStringLiteral("noise.txt"));
    writeFileAtomically(path, QByteArray(577, 0x5A));
    open(path);
    EXPECT_EQ(window.navigator()->depth(), 1);
    bool told = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<AlertDialog*>(w); alert && alert->isVisible()) {
            told = true;
            alert->close();
        }
    }
    EXPECT_TRUE(told);
}

// A file that cannot be read is told in the installer's language, with the
// file named and the system's reason after it.
TEST_F(OpenFile, AFileThatCannotBeReadIsToldInTheInstallersLanguage)
{
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    const struct {
        AppLocale locale;
        const char* start;  // then the path, then the reason
    } cases[] = {{AppLocale::it, "Impossibile leggere "}, {AppLocale::fr, "Impossible de lire "}};
    const QString path = dir.filePath(QStringLiteral("gone.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        LocaleSettings::setLocale(c.locale);
        open(path);
        EXPECT_EQ(window.navigator()->depth(), 1);
        QStringList told;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<AlertDialog*>(w); alert && alert->isVisible()) {
                told << alert->findChild<QLabel*>(QStringLiteral("alertContent"))->text();
                alert->close();
            }
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QString::fromUtf8(c.start) + QDir::toNativeSeparators(path)))
            << told[0].toStdString();
    }
}

TEST_F(OpenFile, OpenIsOfferedOnTheCatalogueAndRecentFilesAreListed)
{
    AppMenuBar* menus = window.findChild<AppMenuBar*>();
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(menus->action(PageCommand::OpenConfiguration)->isEnabled());
    const QString path = fileOf(101);
    menus->setRecentFiles({path});
    ASSERT_EQ(menus->recentMenu()->actions().size(), 1);
    EXPECT_EQ(menus->recentMenu()->actions().front()->text(), QStringLiteral("model101.txt"));
    menus->recentMenu()->actions().front()->trigger();
    ASSERT_TRUE(testing::waitFor([this] { return top() != nullptr; }));
    EXPECT_EQ(top()->deviceId(), 101);
    EXPECT_EQ(top()->opened, QStringList{path});
}

}  // namespace
}  // namespace vek::ui
