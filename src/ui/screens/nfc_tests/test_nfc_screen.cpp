#include "ui/screens/nfc_tests/test_nfc_screen.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "ui/screens/device_manager/nfc_operation_words.h"

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TestNfcScreen::TestNfcScreen(const RouteArgs& args, NfcTestDeps deps, QWidget* parent)
    : NfcTestPage(args, std::move(deps), kLogTag, parent)
{
    setObjectName(QStringLiteral("testNfcScreen"));
    logInfo("TestNfcScreen.BUILD -> generate BLoC for Nfc Test", kLogTag);
    logInfo("_TestNfcScreen.BUILD", kLogTag);
    start(NfcEvent_StartTestSession{});
}

QString TestNfcScreen::shownText(const std::string& tagText)
{
    QString text = QString::fromStdString(tagText);
    if (!text.isEmpty() && text.at(0).unicode() < u'0')
        text.remove(0, 1);
    return text;
}

std::optional<NfcTestPanel> TestNfcScreen::panelFor(const NfcState& state) const
{
    if (const auto* absent = state.as<NfcState_NotAvailable>())
        return NfcTestPanel{
            q(t().nfc_disabled()),
            q(t().please_nfc_on()) + QStringLiteral("\n") + q(nfcUnavailableWords(absent->why, absent->message, t())),
            QColor(0xF4, 0x43, 0x36), Qt::white, QStringLiteral("none")};
    if (state.is<NfcState_TestNfc>() || state.is<NfcState_Idle>())
        return NfcTestPanel{q(t().nfc_test()), q(t().stayclose()), QColor(0xFF, 0x98, 0x00), Qt::black,
                            q(flavor().assetTestNfc)};
    return std::nullopt;
}

QCoro::Task<void> TestNfcScreen::handle(NfcState state)
{
    logSuccess("_TestNfcScreen.BUILD -> NfcBloc <LISTENER>: " + state.text(), kLogTag);
    if (state.is<NfcState_TestNfcOK>() || state.is<NfcState_CommKO>()) {
        NfcTestResult result;
        if (const auto* ok = state.as<NfcState_TestNfcOK>()) {
            result.title = QStringLiteral("Test OK");
            result.text = shownText(ok->tagText.value_or("Tag not readable\n Your device is ok anymore"));
            result.icon = QStringLiteral("check-circle");
            result.background = QColor(0x4C, 0xAF, 0x50);
        } else {
            // The failure's words tell what to mend; the detail goes to the log.
            const auto* ko = state.as<NfcState_CommKO>();
            logWarning("NFC test failed: " + ko->detail, kLogTag);
            result.title = QStringLiteral("Test KO");
            result.text = q(nfcFailureWords(ko->failure, ko->wording, t()));
            result.icon = QStringLiteral("cancel-circle");
            result.background = QColor(0xF4, 0x43, 0x36);
        }
        QCoro::Task<bool> showing = showResultAndClose(std::move(result));
        co_await showing;
    } else if (!state.is<NfcState_NotAvailable>() && !state.is<NfcState_TestNfc>() && !state.is<NfcState_Idle>()) {
        logInfo("I don't known what to do", kLogTag);
    }
    logSuccess("end of NfcBloc LISTENER", kLogTag);
}

}  // namespace vek::ui
