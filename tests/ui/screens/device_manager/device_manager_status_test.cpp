// The window's status line on a device page: the unit, where the settings
// shown came from and the last operation's outcome, which stays.

#include "core/i18n/locale_settings.h"
#include "device_manager_test_support.h"

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

QString said(const std::string& text)
{
    return QString::fromStdString(text);
}

TEST(DeviceManagerStatus, NamesTheUnitWhereTheSettingsCameFromAndTheLastOutcome)
{
    LogCapture quiet;
    DeviceManagerRig rig;
    sim::VirtualAmplifierIdentity identity;
    identity.serial = 1101;
    rig.plug(identity);
    rig.open();
    // The model's defaults: no unit read yet.
    QString status = rig.screen->statusText();
    EXPECT_TRUE(status.startsWith(QStringLiteral("VX-11 USB"))) << status.toStdString();
    EXPECT_TRUE(status.contains(said(t().status_no_serial()))) << status.toStdString();
    EXPECT_TRUE(status.contains(said(t().status_defaults()))) << status.toStdString();

    rig.run(&DeviceManagerScreen::read);
    status = rig.screen->statusText();
    EXPECT_TRUE(status.contains(QStringLiteral("SN 1101"))) << status.toStdString();
    EXPECT_TRUE(status.contains(said(t().status_read_at("")))) << status.toStdString();
    EXPECT_TRUE(status.contains(said(t().read()) + QStringLiteral(" "))) << status.toStdString();
    EXPECT_TRUE(status.contains(said(t().opresult()))) << status.toStdString();

    // A WRITE whose last acknowledgement is lost: the failure stays in the
    // line after its toast has gone, and the settings are still the read ones.
    rig.screen->shownDescription()->outputs[0].att.value = 5;
    sim::AmplifierFaults faults;
    faults.timeoutAtTransfer = 22;
    rig.amplifier->setFaults(faults);
    rig.run(&DeviceManagerScreen::write);
    status = rig.screen->statusText();
    EXPECT_TRUE(status.contains(said(t().write()) + QStringLiteral(" "))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("WRITE NOT CONFIRMED"))) << status.toStdString();
    EXPECT_FALSE(status.contains(said(t().opresult()))) << status.toStdString();
    EXPECT_TRUE(status.contains(said(t().status_read_at("")))) << status.toStdString();
}

TEST(DeviceManagerStatus, FollowsALanguageSwitch)
{
    LogCapture quiet;
    DeviceManagerRig rig;
    rig.plug();
    rig.open();
    rig.run(&DeviceManagerScreen::read);
    const AppLocale before = LocaleSettings::currentLocale();
    LocaleSettings::setLocale(AppLocale::it);
    const QString italian = rig.screen->statusText();
    LocaleSettings::setLocale(before);
    EXPECT_TRUE(italian.contains(QStringLiteral("Impostazioni lette dal dispositivo alle"))) << italian.toStdString();
    EXPECT_TRUE(italian.contains(QStringLiteral("Ultima operazione: "))) << italian.toStdString();
    EXPECT_FALSE(italian.contains(QStringLiteral("Settings"))) << italian.toStdString();
}

}  // namespace
}  // namespace vek::ui
