#pragma once
// The device manager: one amplifier model on screen. It owns the model's
// state machine (DeviceManagerBloc), shows the loaded description as the
// settings list, and offers LOAD, SAVE, PDF, PSW, RESET, READ and WRITE in
// its bottom bar and in the window's menus (with Save to the open file,
// Export report, Undo, Redo and Compare with device). READ, WRITE and PSW of
// USB models run the device operations of the logic layer and show their
// progress and outcome; NFC models run the NFC operations of the logic layer
// (the floating NFC button or READ and WRITE, as the flavor says) and show
// the waiting panel while the device is awaited. While an operation runs,
// the settings, LOAD and SAVE wait and the page cannot be left.
//
// Every edit (an editor's CONFIRM, RESET, LOAD, READ) can be undone; LOAD,
// READ, SAVE and WRITE mark the settings as saved. Changes that are neither
// saved nor written are asked about before they would be lost.

#include "device/device_operations.h"
#include "device_manager/nfc_device_operations.h"
#include "screens/device_manager/device_manager_bottom_bar.h"
#include "screens/device_manager/settings_history.h"
#include "shell/page.h"
#include "shell/route_args.h"
#include "usb/usb_link.h"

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
struct DeviceManagerArgs;
struct DeviceManagerState;
struct DeviceManagerStateLoaded;
}  // namespace vek

namespace vek::ui {

class AppSettings;
class ChannelChartPage;
class PlanFiltersDialog;
class DeviceDspManager;
class DeviceManagerPrompts;
class DeviceManagerTitleRow;
class ExpandableFab;
class NfcWaitHint;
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
    const std::vector<std::string>& planSources() const { return planSources_; }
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
    DeviceManagerBloc& bloc() const { return *bloc_; }
    DeviceOperations& deviceOperations() const { return *operations_; }
    const std::shared_ptr<VekDeviceDsp>& shownDescription() const { return shown_; }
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
    NfcDeviceOperations* nfcOperations() const { return nfcOps_; }

    SettingsHistory& history() const { return *history_; }
    // The configuration file the settings were loaded from or saved to last;
    // empty when there is none (or after a READ).
    QString openFile() const { return openFile_; }
    // The device's image as last read or written; empty before.
    const ByteImage& deviceImage() const { return deviceImage_; }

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
    // What the next Loaded state brings in place of the settings shown.
    enum class Replacing { Nothing, Defaults, File, DeviceRead, DeviceWritten };

    QCoro::Task<bool> saveTo(std::optional<QString> path);
    // Sends the save to the machine; false when one cannot start now.
    bool startSave(const std::optional<QString>& path);
    // An undo or redo changed the settings in place: show them again.
    void showAgain();
    void onState(const DeviceManagerState& state);
    void listen(const DeviceManagerState& state);
    void build(const DeviceManagerState& state);
    void showMessage(std::string (*text)());
    void showSettings(const DeviceManagerStateLoaded& loaded);
    void updateActions();
    void placeProgress();
    std::optional<DeviceTarget> deviceTarget() const;
    // Tells the user how an operation ended: a failure at once, a success
    // once what the device holds is shown (`reloads`) or at once.
    void tell(const DeviceOpResult& result, DeviceOpKind operation, bool reloads);
    DeviceManagerArgs machineArgs() const;
    bool isUsbModel() const;
    void notAvailable(const char* what);
    // ---- NFC ----
    void makeNfcControls();
    std::optional<NfcDeviceTarget> nfcTarget() const;
    QCoro::Task<void> nfcRead();
    QCoro::Task<void> nfcWrite();
    QCoro::Task<void> nfcChangePin();
    // Tells how an NFC operation ended; a wrong device offers its model.
    QCoro::Task<void> tellNfc(NfcOpResult result);
    void showNfcWaiting(const NfcWaitingPanel& panel);
    void hideNfcWaiting();
    void placeNfcControls();
    // The floating NFC button's names and tooltips in the language in force.
    void retranslateNfcControls();
    bool exchanging() const;

    RouteArgs args_;
    DeviceManagerDeps deps_;
    const CustomDefaults& flavor_;
    std::shared_ptr<DeviceManagerBloc> bloc_;
    DeviceOperations* operations_;
    // A READ succeeded: "OP FINISHED" is shown once the image is decoded and shown.
    bool successPending_ = false;
    std::shared_ptr<SettingsHistory> history_;
    Replacing replacing_ = Replacing::Nothing;
    // The file a LOAD reads, and the image a READ or WRITE brings, until the
    // Loaded state shows them.
    QString loadingFile_;
    ByteImage arrivingImage_;
    ByteImage deviceImage_;
    QString openFile_;
    bool saving_ = false;

    // From the last Loaded state.
    std::shared_ptr<VekDeviceDsp> shown_;
    std::shared_ptr<const Channel_Plans> plans_;
    std::shared_ptr<const CFG_versions> layouts_;
    std::string manualLink_;
    bool nfcButtonVisible_;
    bool questionOpen_ = false;
    // The body message in force, as a text of the current language.
    std::string (*bodyText_)() = nullptr;

    QStackedWidget* body_;
    QLabel* message_;
    DeviceDspManager* settingsList_ = nullptr;
    DeviceManagerBottomBar* bottomBar_;
    DeviceManagerTitleRow* titleRow_;
    UsbProgressPanel* progress_;
    QPointer<ChannelChartPage> chartPage_;
    QPointer<PlanFiltersDialog> planDialog_;
    std::vector<std::string> planSources_;
    std::vector<Slot> plannedBank_;  // the bank as the last plan left it
    // For the status line: where the settings shown came from, and the last
    // operation's outcome, each with its time.
    // Kept as makers of the words, so that a language switch reaches them.
    std::function<QString()> settingsSource_;
    std::function<QString()> lastOutcome_;
    QString pendingFile_;  // to load once the description is shown
    NfcDeviceOperations* nfcOps_ = nullptr;
    QPointer<ExpandableFab> nfcFab_;
    QPointer<WaitAlert> nfcPanel_;
    NfcWaitHint* nfcHint_ = nullptr;
    NfcWaitingPanel nfcPanelShown_;
};

}  // namespace vek::ui
