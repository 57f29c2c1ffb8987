#pragma once
// The relay identification (route "test-kovr", "KOVR-02 WHOIS?"): asks the
// NFC relay programmer on the reader which amplifier it serves and offers to
// open that model's device manager, programmed through the relay.

#include "ui/screens/nfc_tests/nfc_test_page.h"

namespace vek::ui {

class TestKovrScreen : public NfcTestPage {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "test_nfc_kovr";
    static constexpr const char* kRoute = "test-kovr";

    TestKovrScreen(const RouteArgs& args, NfcTestDeps deps, QWidget* parent = nullptr);

protected:
    std::optional<NfcTestPanel> panelFor(const NfcState& state) const override;
    QCoro::Task<void> handle(NfcState state) override;
};

}  // namespace vek::ui
