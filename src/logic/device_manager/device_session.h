#pragma once
// One device page's document: the model's description shown (edited in
// place by the settings editors), its channel plans and image layouts, the
// unit's image as last read or written, the configuration file open, where
// the settings shown came from, and which actions may run now. It runs the
// page's operations, files through the model's state machine and the
// device through the operations of the model's transport (USB, or NFC
// directly or through the relay programmer), and keeps the document in step
// with what they bring: a READ replaces the settings (one undo step) and
// marks them clean, a WRITE marks what was written clean, a LOAD opens the
// file, a SAVE marks the file clean.
//
// The front end shows the document and tells outcomes in the user's words;
// the session makes no words. One operation at a time: while one runs, and
// until what a READ or WRITE brought is shown, the settings may not change.

#include "core/report/config_report.h"
#include "core/report/report_words.h"
#include "logic/device/device_operations.h"
#include "logic/device_manager/device_actions.h"
#include "logic/device_manager/device_manager_state.h"
#include "logic/device_manager/document_history.h"
#include "logic/device_manager/nfc_op_result.h"
#include "logic/nfc/nfc_timings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek {

class AssetStore;
class ConfigBackup;
class DeviceFileOperations;
class DeviceManagerBloc;
class NfcDeviceOperations;
class NfcTagService;
struct DeviceManagerArgs;
struct CustomDefaults;
struct FilterPlan;
struct WritePreview;

struct DeviceSessionSetup {
    // The page's catalogue record and the flavor in force (both required;
    // the flavor must outlive the session).
    std::shared_ptr<const VekDevice> record;
    const CustomDefaults* flavor = nullptr;
    std::shared_ptr<const AssetStore> assets;
    UsbLink usb;
    // Asks the PIN, shows the write preview, asks before writing without a backup.
    std::shared_ptr<DevicePrompts> prompts;
    // Where writes and PIN changes keep the unit's image first; null: none.
    std::shared_ptr<const ConfigBackup> backup;
    // The NFC tag service for models programmed over NFC; null: NFC is not available.
    std::shared_ptr<NfcTagService> nfc;
    NfcTimings nfcTimings;
    // SAVE, LOAD and the report; null: they only log that they cannot be done.
    std::shared_ptr<DeviceFileOperations> files;
};

// Where the settings shown came from.
struct SettingsOrigin {
    enum class Kind { Defaults, File, DeviceRead, DeviceWritten };
    Kind kind = Kind::Defaults;
    std::string fileName;  // File: the file's name
    QString time;          // DeviceRead, DeviceWritten: "HH:mm"
};

// How a device operation of the page ended: the USB operations' result, or
// the NFC operations' one, as the model's transport is.
struct SessionOpResult {
    enum class Status {
        Ran,           // `usb` or `nfc` holds the outcome
        NotReady,      // no description (or tables) shown: nothing done
        NoNfcService,  // an NFC model, and NFC is not available in this build
    };
    DeviceOpKind operation = DeviceOpKind::Read;
    Status status = Status::NotReady;
    std::optional<DeviceOpResult> usb;
    std::optional<NfcOpResult> nfc;
    // The outcome is told once what the device holds is shown (readShown()).
    bool toldWhenShown = false;

    bool ok() const { return (usb && usb->ok()) || (nfc && nfc->ok()); }
};

// The settings on screen against the unit's as a WRITE would send them.
struct SessionComparison {
    std::shared_ptr<const WritePreview> preview;  // null: it cannot be made
    std::string failure;                          // why, in plain words for the log
};

class DeviceSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "device_manager";

    explicit DeviceSession(DeviceSessionSetup setup, QObject* parent = nullptr);
    ~DeviceSession() override;

    // The history the session's own steps go into (the front end keeps it).
    void setHistory(std::shared_ptr<DocumentHistory> history) { history_ = std::move(history); }
    // Asks the machine for the model's description (defaults).
    void start();

    // ---- the document ----
    const VekDevice& record() const { return *setup_.record; }
    const CustomDefaults& flavor() const { return *setup_.flavor; }
    const std::shared_ptr<VekDeviceDsp>& shown() const { return shown_; }
    const std::shared_ptr<const Channel_Plans>& plans() const { return plans_; }
    const std::shared_ptr<const CFG_versions>& layouts() const { return layouts_; }
    const std::string& manualLink() const { return manualLink_; }
    const ByteImage& deviceImage() const { return deviceImage_; }
    const QString& openFile() const { return openFile_; }
    const SettingsOrigin& origin() const { return origin_; }
    // The sources of the last plan applied, one text per input.
    const std::vector<std::string>& planSources() const { return planSources_; }
    bool modified() const { return history_ && history_->modified(); }

    // ---- what may run ----
    bool isUsbModel() const;
    // The page offers `action` (its bar, or the NFC button for READ and WRITE).
    bool offers(DeviceAction action) const;
    // An exchange with the device runs.
    bool exchanging() const;
    // An exchange runs, or its result is not shown yet: the settings may not change.
    bool settingsLocked() const { return exchanging() || readPending_; }
    bool saving() const { return saving_; }
    // A question of the front end is open: device actions wait.
    void setQuestionOpen(bool open);
    bool questionOpen() const { return questionOpen_; }
    // Nothing runs and a description is shown.
    bool idle() const;

    // ---- files ----
    // A file by its path (once the description is shown when it is not yet).
    // False when an exchange runs: nothing is loaded.
    bool openFileAt(const QString& path);
    // LOAD with the file dialog; false when an exchange runs.
    bool loadFile();
    // SAVE to `path` (the file dialog asks when there is none); false when
    // one cannot start now. savedEnded() tells how it ended.
    bool startSave(const std::optional<QString>& path);
    QCoro::Task<bool> save(std::optional<QString> path);
    // The report of the settings shown: into `file`, or into `folder` under
    // its suggested name, in `words`.
    void makeReport(std::optional<std::string> folder, std::optional<std::string> file, ReportWords words,
                    ReportDetails details);
    // RESET: the model's defaults in place of the settings shown (one undo step).
    void restoreDefaults();
    // Replaces the filter bank by `plan` (one undo step) from `sources`.
    void applyPlan(const FilterPlan& plan, std::vector<std::string> sources);
    SessionComparison compareWithDevice() const;

    // ---- the device ----
    QCoro::Task<SessionOpResult> read();
    QCoro::Task<SessionOpResult> write();
    QCoro::Task<SessionOpResult> changePin();

    DeviceManagerBloc& bloc() const { return *bloc_; }
    DeviceOperations& usbOperations() const { return *usbOps_; }
    // Null for USB models and without an NFC service.
    NfcDeviceOperations* nfcOperations() const { return nfcOps_; }

signals:
    // A description is shown: afresh (`fresh`: nothing to undo), or in place
    // of the one before (RESET, LOAD, READ, WRITE).
    void shownChanged(bool fresh);
    // The settings changed in place (a plan applied, a PIN confirmed).
    void shownEdited();
    // What may run changed.
    void actionsChanged();
    void loadFailed(const vek::DeviceManagerStateLoadFailed& failed);
    // The model's description is missing or unreadable.
    void modelUnknown();
    void firmwareRefused(const vek::DeviceManagerStateWrongDevice& refused);
    void reportCreated();
    // A save ended; `saved` tells whether the settings are in a file now.
    void saveEnded(bool saved);
    // The settings shown are in `path` now (LOAD or SAVE): for recent files.
    void fileInUse(const QString& path);
    // What a READ brought is shown: its success may be told now.
    void readShown();

private:
    // What the next Loaded state brings in place of the settings shown.
    enum class Replacing { Nothing, Defaults, File, DeviceRead, DeviceWritten };

    void onState(const DeviceManagerState& state);
    // Keeps the document in step with a state of the machine.
    void follow(const DeviceManagerState& state);
    void show(const DeviceManagerStateLoaded& loaded);
    // The image a READ or WRITE brought, shown once decoded.
    void bring(ByteImage image, Replacing replacing);
    std::optional<DeviceTarget> usbTarget() const;
    std::optional<NfcDeviceTarget> nfcTarget() const;
    DeviceManagerArgs machineArgs() const;
    void makeNfcOperations();
    QCoro::Task<SessionOpResult> run(DeviceOpKind operation);
    QCoro::Task<SessionOpResult> nfcOperation(DeviceOpKind operation);
    // What a successful operation brought: the image read or written, the
    // PIN the unit confirmed.
    void arrived(SessionOpResult& result, const ByteImage& image, std::optional<int> pin);

    DeviceSessionSetup setup_;
    std::shared_ptr<DeviceManagerBloc> bloc_;
    DeviceOperations* usbOps_;
    NfcDeviceOperations* nfcOps_ = nullptr;
    std::shared_ptr<DocumentHistory> history_;

    std::shared_ptr<VekDeviceDsp> shown_;
    std::shared_ptr<const Channel_Plans> plans_;
    std::shared_ptr<const CFG_versions> layouts_;
    std::string manualLink_;
    ByteImage deviceImage_;
    QString openFile_;
    SettingsOrigin origin_;
    std::vector<std::string> planSources_;
    std::vector<Slot> plannedBank_;  // the bank as the last plan left it

    Replacing replacing_ = Replacing::Nothing;
    QString loadingFile_;
    ByteImage arrivingImage_;
    QString pendingFile_;  // to load once the description is shown
    bool readPending_ = false;
    bool saving_ = false;
    bool questionOpen_ = false;
};

}  // namespace vek
