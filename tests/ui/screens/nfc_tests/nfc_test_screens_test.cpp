// The NFC test and the relay identification screens against virtual devices
// on a simulated reader, with the result dialogs scripted.

#include "../device_manager/device_manager_test_support.h"

#include "core/i18n/locale_settings.h"
#include "platform/nfc/pcsc_tag_service.h"
#include "platform/sim/simulated_nfc_readers.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"
#include "ui/screens/nfc_tests/test_kovr_screen.h"
#include "ui/screens/nfc_tests/test_nfc_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/wait_alert.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <deque>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

class ScriptedTestPrompts : public NfcTestPrompts {
public:
    std::vector<NfcTestResult> shown;
    std::deque<bool> goToAnswers;

    QCoro::Task<bool> showResult(NfcTestResult result) override
    {
        shown.push_back(result);
        bool answer = false;
        if (!goToAnswers.empty()) {
            answer = goToAnswers.front();
            goToAnswers.pop_front();
        }
        co_return answer;
    }
};

class RoutedPage : public Page {
public:
    RoutedPage(QString name, RouteArgs args) : args(std::move(args)) { setObjectName(name); }
    RouteArgs args;
};

struct TestScreenRig {
    std::shared_ptr<const AssetStore> assets = sourceAssets();
    std::shared_ptr<sim::SimulatedNfcReaders> readers = std::make_shared<sim::SimulatedNfcReaders>();
    std::shared_ptr<PcscTagService> service = std::make_shared<PcscTagService>(readers);
    std::shared_ptr<ScriptedTestPrompts> prompts = std::make_shared<ScriptedTestPrompts>();
    std::shared_ptr<sim::NfcAmplifierDevice> device;
    QStackedWidget stack;
    Navigator navigator{&stack,
                        [](const QString& name, const RouteArgs& args) -> Page* { return new RoutedPage(name, args); }};

    ~TestScreenRig() { readers->takeAway(); }

    sim::NfcAmplifierDevice& present(int model)
    {
        device = sim::makeVirtualNfcAmplifier(*assets, DummyDefaults(), model);
        readers->present(sim::makeTagFor(device));
        return *device;
    }

    NfcTestDeps deps()
    {
        NfcTestDeps d;
        d.service = service;
        d.assets = assets;
        d.timings.answerTimeout = std::chrono::milliseconds(3000);
        d.timings.configurationAckDelay = std::chrono::milliseconds(0);
        d.timings.answerPollInterval = std::chrono::milliseconds(20);
        d.prompts = prompts;
        return d;
    }

    template <typename Screen>
    QPointer<Screen> open(const QString& title)
    {
        navigator.pushNamed(QStringLiteral("devices_browser"), {});
        RouteArgs args;
        args.title = title;
        args.customValues = &DummyDefaults();
        auto* screen = new Screen(args, deps());
        screen->setRouteArgs(args);
        QCoro::Task<std::any> shown = navigator.push(screen);
        Q_UNUSED(shown);
        stack.resize(900, 700);
        stack.show();
        return screen;
    }

    bool backOnTheCatalogue()
    {
        return waitFor([this] { return navigator.depth() == 1; });
    }
};

TEST(NfcTestScreens, TheNfcTestReadsTheTagsTextDroppingItsLeadingStatusCharacter)
{
    TestScreenRig rig;
    sim::NfcAmplifierDevice& tag = rig.present(40);
    // An NDEF text record "hello" in English, as a sticker tag holds it.
    const NfcBytes memory{0xE1, 0x40, 0x10, 0x00, 0x03, 0x0C, 0xD1, 0x01, 0x08, 'T',
                          0x02, 'e',  'n',  'h',  'e',  'l',  'l',  'o',  0xFE};
    tag.writeMemory(0, memory);
    rig.open<TestNfcScreen>(QStringLiteral("NFC Test"));
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->shown.empty(); }));
    EXPECT_EQ(rig.prompts->shown[0].title, "Test OK");
    EXPECT_EQ(rig.prompts->shown[0].text, "enhello");
    EXPECT_TRUE(rig.backOnTheCatalogue()) << "closing the result leaves the test";
}

TEST(NfcTestScreens, AnAmplifiersTagHasNoTextToShow)
{
    TestScreenRig rig;
    rig.present(40);
    rig.open<TestNfcScreen>(QStringLiteral("NFC Test"));
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->shown.empty(); }));
    EXPECT_EQ(rig.prompts->shown[0].text, "Tag not readable\n Your device is ok anymore");
}

// Every text the panel shows, joined.
QString panelText(const WaitAlert* panel)
{
    QStringList texts;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QStringLiteral("\n"));
}

// The red panel also says why, in the installer's language.
TEST(NfcTestScreens, WithoutAReaderBothScreensShowOnlyTheRedPanelWithoutCancel)
{
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    const struct {
        AppLocale locale;
        const char* why;
    } languages[] = {
        {AppLocale::en, "NFC not available: no NFC reader is connected."},
        {AppLocale::it, "NFC non disponibile: nessun lettore NFC è collegato."},
    };
    for (const auto& language : languages)
        for (int screenKind = 0; screenKind < 2; ++screenKind) {
            SCOPED_TRACE(std::string(language.why) + (screenKind == 0 ? ", NFC test" : ", relay discovery"));
            LocaleSettings::setLocale(language.locale);
            TestScreenRig rig;
            rig.readers->unplugReader(sim::SimulatedNfcReaders::kDefaultReader);
            NfcTestPage* page = nullptr;
            if (screenKind == 0)
                page = rig.open<TestNfcScreen>(QStringLiteral("NFC Test")).data();
            else
                page = rig.open<TestKovrScreen>(QStringLiteral("KOVR-02 WHOIS?")).data();
            ASSERT_TRUE(waitFor([&] { return page->lastState().is<NfcState_NotAvailable>(); }));
            ASSERT_TRUE(page->panel());
            EXPECT_FALSE(page->panel()->cancelButton());
            EXPECT_TRUE(rig.prompts->shown.empty());
            const QString text = panelText(page->panel());
            EXPECT_TRUE(text.contains(QString::fromUtf8(language.why))) << text.toStdString();
        }
}

TEST(NfcTestScreens, TheTestWaitsWithThePictureAndItsCancelButton)
{
    TestScreenRig rig;  // nothing on the reader
    QPointer<TestNfcScreen> page = rig.open<TestNfcScreen>(QStringLiteral("NFC Test"));
    ASSERT_TRUE(waitFor([&] { return page->lastState().is<NfcState_TestNfc>(); }));
    ASSERT_TRUE(page->panel());
    ASSERT_TRUE(page->panel()->cancelButton());
    page->panel()->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->shown.empty(); }));
    EXPECT_EQ(rig.prompts->shown[0].title, "Test KO");
    EXPECT_EQ(rig.prompts->shown[0].text, "OP CANCELED");
    EXPECT_TRUE(rig.backOnTheCatalogue());
}

TEST(NfcTestScreens, TheWaitingPanelAndTheResultFollowALanguageSwitch)
{
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    TestScreenRig rig;  // nothing on the reader
    QPointer<TestNfcScreen> page = rig.open<TestNfcScreen>(QStringLiteral("NFC Test"));
    ASSERT_TRUE(waitFor([&] { return page->lastState().is<NfcState_TestNfc>(); }));
    ASSERT_TRUE(page->panel());
    EXPECT_TRUE(panelText(page->panel()).contains(QStringLiteral("LEAN ON DEVICE TOP")));

    LocaleSettings::setLocale(AppLocale::it);
    rig.navigator.retranslateAll();
    ASSERT_TRUE(page->panel());
    const QString text = panelText(page->panel());
    EXPECT_TRUE(text.contains(QStringLiteral("APPOGGIA IL DISPOSITIVO"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("LEAN ON DEVICE TOP"))) << text.toStdString();

    ASSERT_TRUE(page->panel()->cancelButton());
    page->panel()->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->shown.empty(); }));
    EXPECT_EQ(rig.prompts->shown[0].text, "OP CANCELLATA");
}

TEST(NfcTestScreens, RelayDiscoveryOfAModelWithoutARelayAddressSaysWhyAndOffersNoPage)
{
    // VX-40's shipped description gives no configuration address for the relay.
    TestScreenRig rig;
    rig.present(12).actAsRelayProgrammer(40);
    rig.prompts->goToAnswers = {true};
    rig.open<TestKovrScreen>(QStringLiteral("KOVR-02 WHOIS?"));
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->shown.empty(); }));
    EXPECT_EQ(rig.prompts->shown[0].title, q(t().device_read()));
    EXPECT_TRUE(rig.prompts->shown[0].text.startsWith(QStringLiteral("VX-40")));
    EXPECT_TRUE(rig.prompts->shown[0].text.contains(q(t().relay_noroute())));
    EXPECT_TRUE(rig.prompts->shown[0].goTo.isEmpty()) << "no page that could only say \"nothing sent\"";
    EXPECT_TRUE(rig.backOnTheCatalogue());
    EXPECT_NE(rig.navigator.current()->objectName(), "device_manager");
}

TEST(NfcTestScreens, RelayDiscoveryOfAModelWithARelayAddressOpensItsManagerThroughTheRelay)
{
    TestScreenRig rig;
    const std::string path = "assets/configs/devs/dummy/40.json";
    std::string description = *rig.assets->readText(path);
    ASSERT_EQ(description.find("dsqCfgAddress"), std::string::npos);
    description.insert(description.find('{') + 1, "\"dsqCfgAddress\": \"3E000\",");
    auto patched = std::make_shared<PatchedAssets>(sourceAssets());
    patched->put(path, description);
    rig.assets = patched;
    rig.present(12).actAsRelayProgrammer(40);
    rig.prompts->goToAnswers = {true};
    rig.open<TestKovrScreen>(QStringLiteral("KOVR-02 WHOIS?"));
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->shown.empty(); }));
    EXPECT_EQ(rig.prompts->shown[0].text, "VX-40");
    EXPECT_EQ(rig.prompts->shown[0].goTo, "VX-40");
    ASSERT_TRUE(waitFor([&] { return rig.navigator.current()->objectName() == "device_manager"; }));
    EXPECT_EQ(rig.navigator.depth(), 2) << "the manager takes the test's place";
    auto* opened = dynamic_cast<RoutedPage*>(rig.navigator.current());
    ASSERT_TRUE(opened && opened->args.device);
    EXPECT_EQ(opened->args.device->name, "(KOVR) --> VX-40");
    EXPECT_EQ(opened->args.device->deviceId, 40);
    EXPECT_EQ(opened->args.device->type, VekDeviceType::DSPKOVR);
    EXPECT_EQ(opened->args.customValues, &DummyDefaults());
}

TEST(NfcTestScreens, ClosingTheRelayResultLeavesTheScreen)
{
    TestScreenRig rig;
    rig.present(12).actAsRelayProgrammer(40);
    rig.prompts->goToAnswers = {false};
    rig.open<TestKovrScreen>(QStringLiteral("KOVR-02 WHOIS?"));
    ASSERT_TRUE(waitFor([&] { return !rig.prompts->shown.empty(); }));
    EXPECT_TRUE(rig.backOnTheCatalogue());
    EXPECT_NE(rig.navigator.current()->objectName(), "device_manager");
}

}  // namespace
}  // namespace vek::ui
