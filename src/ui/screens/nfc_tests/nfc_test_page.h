#pragma once
// What the NFC test screen and the relay identification screen share: a
// page with the app bar and the drawer, its own NFC session machine started
// with one event, a body that shows at most one waiting panel chosen by the
// machine's state, and a result dialog that closes the page.

#include "core/models/vek_device.h"
#include "logic/nfc/nfc_bloc.h"
#include "ui/screens/nfc_tests/nfc_test_prompts.h"
#include "ui/shell/page.h"

#include <QPointer>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace vek::ui {

struct AppServices;
class WaitAlert;

// The panel a state shows in the body; nothing for none.
struct NfcTestPanel {
    QString title;
    QString message;
    QColor background;
    QColor text;
    QString picture;  // an asset path, or "none" (no picture, no cancel button)
};

struct NfcTestDeps {
    std::shared_ptr<NfcTagService> service;
    std::shared_ptr<const AssetStore> assets;
    NfcTimings timings;
    // The window's dialogs when null.
    std::shared_ptr<NfcTestPrompts> prompts;
    // The flavor, when the route's arguments carry none; one of the two is
    // required.
    const CustomDefaults* flavor = nullptr;
};

class NfcTestPage : public Page {
    Q_OBJECT
public:
    ~NfcTestPage() override;

    NfcBloc& bloc() const { return *bloc_; }
    // The panel in the body, or null.
    WaitAlert* panel() const;
    const NfcState& lastState() const { return lastState_; }

    static NfcTestDeps depsFrom(const AppServices& services);

    // The panel shown speaks the new language.
    void retranslate() override;

protected:
    NfcTestPage(const RouteArgs& args, NfcTestDeps deps, const char* logTag, QWidget* parent);
    // Starts the machine with `first`; call at the end of the subclass's constructor.
    void start(NfcEvent first);

    virtual std::optional<NfcTestPanel> panelFor(const NfcState& state) const = 0;
    // The listener's work for a state (result dialogs, navigation).
    virtual QCoro::Task<void> handle(NfcState state) = 0;

    // Shows the result and closes the page; true when "Go to" was chosen.
    QCoro::Task<bool> showResultAndClose(NfcTestResult result);
    // The page is replaced by the device manager of `record`.
    void openDeviceManager(std::shared_ptr<VekDevice> record);
    const CustomDefaults& flavor() const { return flavor_; }
    const std::shared_ptr<const AssetStore>& assets() const { return deps_.assets; }
    const char* logTag() const { return logTag_; }

private:
    void onState(const NfcState& state);
    void showPanel(const std::optional<NfcTestPanel>& panel);

    RouteArgs args_;
    NfcTestDeps deps_;
    const char* logTag_;
    const CustomDefaults& flavor_;
    std::shared_ptr<NfcBloc> bloc_;
    NfcState lastState_ = NfcState_Idle{};
    QVBoxLayout* body_;
    QPointer<WaitAlert> panel_;
    std::optional<NfcTestPanel> shownPanel_;
};

}  // namespace vek::ui
