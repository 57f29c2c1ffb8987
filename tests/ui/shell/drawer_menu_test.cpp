// The side drawer's contents: entries by flavor, where they lead, the
// support e-mail, the version line and the simulation line.

#include "ui/shell/drawer_menu.h"
#include "core/log_lines.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "ui/shell/nfc_reader_picker.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

std::vector<QString> labels(const std::vector<DrawerEntry>& entries)
{
    std::vector<QString> out;
    for (const DrawerEntry& e : entries)
        out.push_back(e.label);
    return out;
}

TEST(DrawerMenu, EntriesFollowTheFlavor)
{
    EXPECT_EQ(labels(DrawerMenu::entriesFor(VekUsbDefaults())), std::vector<QString>{"Home"});
    EXPECT_EQ(labels(DrawerMenu::entriesFor(DummyDefaults())),
              (std::vector<QString>{"Home", "NFC TEST", "KOVR-02 WHOIS?"}));

    CustomDefaults onlyRelay = DummyDefaults();
    onlyRelay.assetTestNfc.clear();
    EXPECT_EQ(labels(DrawerMenu::entriesFor(onlyRelay)), (std::vector<QString>{"Home", "KOVR-02 WHOIS?"}));
}

TEST(DrawerMenu, ChoosingAnEntryAsksForItsRouteWithTheDrawersFlavor)
{
    struct Case {
        int index;
        QString route;
        QString title;
    };
    const Case cases[] = {
        {0, "devices_browser", "Home"},
        {1, "test-nfc", "NFC Test"},
        {2, "test-kovr", "KOVR-02 WHOIS?"},
    };
    AppServices services;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        std::unique_ptr<DrawerMenu> menu(
            DrawerMenuGenerator::generateDrawer(RouteArgs{"Home", &DummyDefaults()}, services));
        QSignalSpy requested(menu.get(), &DrawerMenu::routeRequested);
        menu->entryButton(c.index)->click();
        ASSERT_EQ(requested.count(), 1);
        EXPECT_EQ(requested.at(0).at(0).toString(), c.route);
        const auto args = requested.at(0).at(1).value<RouteArgs>();
        EXPECT_EQ(args.title, c.title);
        EXPECT_EQ(args.customValues, &DummyDefaults());
    }
}

TEST(DrawerMenu, VersionLineWaitsForTheVersion)
{
    AppServices services;
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    DrawerMenu unknown(RouteArgs{"Home", &VekUsbDefaults()}, services);
    EXPECT_EQ(unknown.versionText(), "Version: ...");

    QCoreApplication::setApplicationVersion("1.0.0");
    unknown.retranslate();
    EXPECT_EQ(unknown.versionText(), "Version: 1.0.0");
    QCoreApplication::setApplicationVersion(saved);
}

class MailCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(DrawerMenu, MailButtonWritesToTheSupportAddress)
{
    AppServices services;
    MailCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    DrawerMenu menu(RouteArgs{"Home", &VekUsbDefaults()}, services);
    menu.mailButton()->click();
    QDesktopServices::unsetUrlHandler("mailto");

    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front().scheme(), "mailto");
    EXPECT_EQ(catcher.urls.front().path().toStdString(), VekUsbDefaults().supportEmail);
}

TEST(DrawerMenu, SaysWhenRunningOnTheSimulatedBus)
{
    AppServices services;
    DrawerMenu real(RouteArgs{"Home", &VekUsbDefaults()}, services);
    EXPECT_EQ(real.simulationLine(), nullptr);

    services.simulation = true;
    DrawerMenu simulated(RouteArgs{"Home", &VekUsbDefaults()}, services);
    ASSERT_NE(simulated.simulationLine(), nullptr);
    EXPECT_EQ(simulated.simulationLine()->text(), "Simulation: virtual amplifiers");
}

TEST(DrawerMenu, TheNfcBuildListsTheReadersAndRemembersTheChoice)
{
    auto readers = std::make_shared<sim::SimulatedNfcReaders>();
    readers->plugReader("Second Reader 01 00");
    AppServices services;
    services.nfc = std::make_shared<PcscTagService>(readers);
    std::vector<std::string> chosen;
    services.chooseNfcReader = [&chosen](const std::string& reader) { chosen.push_back(reader); };

    DrawerMenu usb(RouteArgs{"Home", &VekUsbDefaults()}, services);
    EXPECT_EQ(usb.nfcReaders(), nullptr);

    DrawerMenu nfc(RouteArgs{"Home", &DummyDefaults()}, services);
    ASSERT_NE(nfc.nfcReaders(), nullptr);
    ASSERT_TRUE(testing::waitFor([&] { return nfc.nfcReaders()->listed(); }));
    QComboBox* box = nfc.nfcReaders()->readerBox();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0).toStdString(), sim::SimulatedNfcReaders::kDefaultReader);
    EXPECT_TRUE(nfc.nfcReaders()->noReaderLine()->isHidden());
    box->activated(1);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Second Reader 01 00"}));
}

TEST(DrawerMenu, TheNfcBuildSaysWhenNoReaderIsThere)
{
    auto readers = std::make_shared<sim::SimulatedNfcReaders>();
    readers->unplugReader(sim::SimulatedNfcReaders::kDefaultReader);
    AppServices services;
    services.nfc = std::make_shared<PcscTagService>(readers);
    DrawerMenu nfc(RouteArgs{"Home", &DummyDefaults()}, services);
    ASSERT_NE(nfc.nfcReaders(), nullptr);
    ASSERT_TRUE(testing::waitFor([&] { return nfc.nfcReaders()->listed(); }));
    EXPECT_FALSE(nfc.nfcReaders()->noReaderLine()->isHidden());
    EXPECT_TRUE(nfc.nfcReaders()->noReaderLine()->text().contains("no NFC reader is connected"));
}

// A reader chosen earlier that is not plugged in now is shown as absent (the
// sessions wait for it), not as if another reader were the one in use.
TEST(NfcReaderPicker, ARememberedReaderThatIsAbsentIsShownAsAbsent)
{
    const std::string gone = "Gone Reader 02 00";
    auto readers = std::make_shared<sim::SimulatedNfcReaders>();
    auto service = std::make_shared<PcscTagService>(readers);
    service->setPreferredReader(gone);
    std::vector<std::string> chosen;
    NfcReaderPicker picker(
        service, [&chosen](const std::string& reader) { chosen.push_back(reader); }, QString::fromStdString(gone));
    ASSERT_TRUE(testing::waitFor([&] { return picker.listed(); }));
    QComboBox* box = picker.readerBox();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(box->currentText().startsWith(QString::fromStdString(gone))) << box->currentText().toStdString();
    EXPECT_TRUE(box->currentText().contains(QStringLiteral("NOT CONNECTED")));
    EXPECT_FALSE(picker.noReaderLine()->isHidden());
    EXPECT_TRUE(picker.noReaderLine()->text().contains(QStringLiteral("is not connected")))
        << picker.noReaderLine()->text().toStdString();
    box->activated(1);
    box->activated(0);
    EXPECT_EQ(chosen, (std::vector<std::string>{sim::SimulatedNfcReaders::kDefaultReader, gone}));
}

// Builds the drawer of the flavor with every entry and chooses entry `index`.
void chooseEntry(int index)
{
    AppServices services;
    std::unique_ptr<DrawerMenu> menu(
        DrawerMenuGenerator::generateDrawer(RouteArgs{"Home", &DummyDefaults()}, services));
    menu->entryButton(index)->click();
}

TEST(DrawerMenuLogLines, TheDrawerBuiltAndEachEntryChosenAreTold)
{
    vek::testing::expectLogLines({
        {"the drawer built", [] { chooseEntry(0); }, "[drawer_menu_generator] DrawerMenuGenerator.BUILD"},
        {"Home chosen", [] { chooseEntry(0); }, "[drawer_menu_generator] DrawerMenuGenerator.BUILD -> HOME button"},
        {"NFC TEST chosen", [] { chooseEntry(1); },
         "[drawer_menu_generator] DrawerMenuGenerator.BUILD -> NFC TEST button"},
        {"KOVR-02 WHOIS? chosen", [] { chooseEntry(2); },
         "[drawer_menu_generator] DrawerMenuGenerator.BUILD -> KOVR-02 TEST button"},
    });
}

}  // namespace
}  // namespace vek::ui

#include "drawer_menu_test.moc"
