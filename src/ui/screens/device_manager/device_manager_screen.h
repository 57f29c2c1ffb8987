#pragma once
// The device manager: one amplifier model on screen, a view of the page's
// device session (the document: settings shown, device image, open file,
// what may run). It shows the description as the settings list and offers
// LOAD, SAVE, PDF, PSW, RESET, READ and WRITE in its bottom bar and in the
// window's menus (with Save to the open file, Export report, Undo, Redo and
// Compare with device), asks the user's questions, shows the USB progress
// and the NFC waiting panel, and tells how each operation ended. While an
// operation runs, the settings, LOAD and SAVE wait and the page cannot be
// left. Changes that are neither saved nor written are asked about before
// they would be lost.

#include "logic/device_manager/device_session.h"
#include "logic/usb/usb_link.h"
#include "ui/screens/device_manager/device_manager_bottom_bar.h"
#include "ui/screens/device_manager/device_outcome_teller.h"
#include "ui/screens/device_manager/settings_history.h"
#include "ui/shell/page.h"
#include "ui/shell/route_args.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;

namespace vek {
class AssetStore;
class ConfigBackup;
class FileDialogs;
class PlanSources;
class DeviceManagerBloc;
}  // namespace vek

namespace vek::ui {

class AppSettings;
class ChannelChartPage;
class PlanFiltersDialog;
class DeviceDspManager;
class DeviceManagerPrompts;
class DeviceManagerTitleRow;
class ExpandableFab;
class NfcPageControls;
class UsbProgressPanel;
class WaitAlert;
struct SettingsEditors;

struct DeviceManagerDeps {
    std::shared_ptr<const AssetStore> assets;
    // The flavor; the route's when null (one of the two is required).
    const CustomDefaults* flavor = nullptr;
    UsbLink usb;
    // The window's dialogs when null.
    std::shared_ptr<DeviceManagerPrompts> prompts;
    // The editors of this build when null.
    std::shared_ptr<const SettingsEditors> editors;
    // The NFC tag service for models programmed over NFC; none: they tell
    // that NFC is not available.
    std::shared_ptr<NfcTagService> nfc;
    // How long the NFC operations wait for the device's answers.
    NfcTimings nfcTimings;
    // Where the settings editors are pushed; the page's own navigator when null.
    Navigator* navigator = nullptr;
    // SAVE, LOAD and PDF ask through these; the window's file dialogs when null.
    std::shared_ptr<FileDialogs> fileDialogs;
    // Where WRITE and PSW keep the device's settings (without its passwords)
    // before overwriting them; null: no backup is kept.
    std::shared_ptr<const ConfigBackup> backup;
    // Where the window's file dialogs remember their folders; null: they
    // remember them for this run only.
    std::shared_ptr<AppSettings> settings;
    // What Plan filters… reads transmitters and channel files with; null:
    // typed channels only.
    std::shared_ptr<const PlanSources> planSources;
    // How long an NFC wait goes on before the panel says what reader is needed.
    std::chrono::milliseconds nfcNoTagHintAfter = std::chrono::seconds(20);
};

class DeviceManagerScreen : public Page {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "device_manager";
    using Action = DeviceManagerBottomBar::Action;

    // Creates the state machine and asks it at once for the model's description.
    DeviceManagerScreen(const RouteArgs& args, DeviceManagerDeps deps, QWidget* parent = nullptr);
    ~DeviceManagerScreen() override;

    // The bottom bar's actions.
    QCoro::Task<void> read();
    QCoro::Task<void> write();
    QCoro::Task<void> changePassword();
    QCoro::Task<void> reset();
    // SAVE, LOAD and PDF: configuration files and the report.
    void saveConfig();
    void loadConfig();
    QCoro::Task<void> makePdf();
    void openManual();
    // The channel chart of the shown description as a page over this one
    // (Ctrl+K); null when no description is shown.
    ChannelChartPage* showChannelChart();
    // Device → Plan filters…: the planning dialog (null when it cannot open
    // now); APPLY changes the filter bank as one undo step.
    PlanFiltersDialog* planFilters();
    // The sources of the last plan applied, one text per input.
    const std::vector<std::string>& planSources() const { return session_->planSources(); }
    ChannelChartPage* channelChartPage() const;
    void trigger(Action action);
    // Saves to the open file, or asks where as saveAs does when there is
    // none; true once the settings are in the file.
    QCoro::Task<bool> save();
    QCoro::Task<bool> saveAs();
    // The report of the settings shown, into a PDF file the user names.
    QCoro::Task<void> exportReport();
    // The settings on screen against the device's as last read or written.
    void compareWithDevice();
    void undo();
    void redo();

    // The bus changed: the presence mark is drawn again.
    void refreshPresence();
    void retranslate() override;

    // ---- what the screen holds and shows ----
    DeviceSession& session() const { return *session_; }
    DeviceManagerBloc& bloc() const { return session_->bloc(); }
    DeviceOperations& deviceOperations() const { return session_->usbOperations(); }
    const std::shared_ptr<VekDeviceDsp>& shownDescription() const { return session_->shown(); }
    // The settings list while a description is shown, else null.
    DeviceDspManager* settingsList() const { return settingsList_; }
    // The centred text shown instead of the list ("Loading...", the error).
    QString bodyMessage() const;
    DeviceManagerBottomBar* bottomBar() const { return bottomBar_; }
    DeviceManagerTitleRow* titleRow() const { return titleRow_; }
    UsbProgressPanel* progressPanel() const { return progress_; }
    bool nfcButtonVisible() const { return nfcButtonVisible_; }
    // The floating NFC button (null when the flavor has none or the model
    // is not programmed over NFC) and the panel shown while an NFC
    // operation waits for the device (null when none waits).
    ExpandableFab* nfcButton() const;
    WaitAlert* nfcWaitingPanel() const;
    // Null when the model is not programmed over NFC or there is no NFC service.
    NfcDeviceOperations* nfcOperations() const { return session_->nfcOperations(); }

    SettingsHistory& history() const { return *history_; }
    // The configuration file the settings were loaded from or saved to last;
    // empty when there is none (or after a READ).
    QString openFile() const { return session_->openFile(); }
    // The device's image as last read or written; empty before.
    const ByteImage& deviceImage() const { return session_->deviceImage(); }

    // An exchange with the device is running.
    bool busy() const override;
    // Not while an exchange runs (the user is told to wait).
    bool canLeave() override;

    bool canRun(PageCommand command) const override;
    void run(PageCommand command) override;
    QString commandText(PageCommand command) const override;
    QString documentTitle() const override;
    QString statusText() const override;
    bool openFileOfModel(int deviceId, const QString& path) override;
    // LOAD of a file given by its path (no dialog); once the model's
    // description is shown when it is not yet.
    void openFile(const QString& path);
    bool hasUnsavedChanges() const override;
    QCoro::Task<bool> settleUnsavedChanges() override;

signals:
    // A save ended; `saved` tells whether the settings are in a file now.
    void saveEnded(bool saved);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMessage(std::string (*text)());
    void showSettings();
    // An undo or redo changed the settings in place: show them again.
    void showAgain();
    void updateActions();
    void placeProgress();
    // The report's details and where it goes, then the report: into a file
    // the user names, or into a folder under its suggested name.
    QCoro::Task<void> report(bool intoFolder);
    // Runs a device operation (the question before it answered) and tells how it ended.
    QCoro::Task<void> runOperation(DeviceOpKind operation);
    // Another model is on the NFC reader: offers to open its page.
    QCoro::Task<void> offerConnected(NfcOpResult result);
    // Asks a yes/no question with the device actions held meanwhile.
    QCoro::Task<bool> ask(QString title, QString question, QString icon);
    void tellWait();

    RouteArgs args_;
    DeviceManagerDeps deps_;
    const CustomDefaults& flavor_;
    DeviceSession* session_;
    std::shared_ptr<SettingsHistory> history_;
    std::unique_ptr<DeviceOutcomeTeller> teller_;
    bool nfcButtonVisible_;
    // The body message in force, as a text of the current language.
    std::string (*bodyText_)() = nullptr;

    QStackedWidget* body_;
    QLabel* message_;
    DeviceDspManager* settingsList_ = nullptr;
    DeviceManagerBottomBar* bottomBar_;
    DeviceManagerTitleRow* titleRow_;
    UsbProgressPanel* progress_;
    NfcPageControls* nfc_ = nullptr;
    QPointer<ChannelChartPage> chartPage_;
    QPointer<PlanFiltersDialog> planDialog_;
};

}  // namespace vek::ui
