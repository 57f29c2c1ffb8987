#pragma once
// The NFC test (route "test-nfc"): waits for any NFC tag on the reader and
// shows the text of its first NDEF record, to check the reader without
// touching an amplifier's configuration.

#include "ui/screens/nfc_tests/nfc_test_page.h"

namespace vek::ui {

class TestNfcScreen : public NfcTestPage {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "test_nfc";
    static constexpr const char* kRoute = "test-nfc";

    TestNfcScreen(const RouteArgs& args, NfcTestDeps deps, QWidget* parent = nullptr);

    // The tag's text as the result shows it: a leading control or status
    // character (below "0") is dropped.
    static QString shownText(const std::string& tagText);

protected:
    std::optional<NfcTestPanel> panelFor(const NfcState& state) const override;
    QCoro::Task<void> handle(NfcState state) override;
};

}  // namespace vek::ui
