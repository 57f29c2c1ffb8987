#include "logic/device_manager/device_session.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/models/image_patch.h"
#include "core/planner/filter_planner.h"
#include "logic/device/device_pin.h"
#include "logic/device/write_preview.h"
#include "logic/device_manager/device_manager_bloc.h"
#include "logic/device_manager/nfc_device_operations.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTime>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vek {

namespace {

// The same filters, whatever their conflict flags say.
bool sameBank(const std::vector<Slot>& a, const std::vector<Slot>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Slot& x, const Slot& y) {
        return x.enable == y.enable && x.inNum == y.inNum && x.inIndex == y.inIndex && x.outIndex == y.outIndex &&
               x.bandIndex == y.bandIndex;
    });
}

QString timeNow()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

}  // namespace

DeviceSession::DeviceSession(DeviceSessionSetup setup, QObject* parent) : QObject(parent), setup_(std::move(setup))
{
    if (!setup_.record)
        throw std::invalid_argument("a device session needs the catalogue record of a model");
    if (!setup_.flavor)
        throw std::invalid_argument("a device session needs the flavor record");
    if (!setup_.assets)
        throw std::invalid_argument("a device session needs the application's assets");
    bloc_ = std::make_shared<DeviceManagerBloc>(setup_.assets, *setup_.flavor);
    bloc_->setFileOperations(setup_.files);
    usbOps_ = new DeviceOperations(setup_.usb, setup_.prompts, this);
    usbOps_->setBackup(setup_.backup);
    connect(usbOps_, &DeviceOperations::runningChanged, this, &DeviceSession::actionsChanged);
    makeNfcOperations();
    bloc_->listen(this, [this](const DeviceManagerState& state) { onState(state); });
}

DeviceSession::~DeviceSession()
{
    bloc_->close();
}

void DeviceSession::makeNfcOperations()
{
    if (!programmedOverNfc(setup_.record->type) || !setup_.nfc)
        return;
    NfcBlocSetup nfc;
    nfc.service = setup_.nfc;
    nfc.assets = setup_.assets;
    nfc.flavor = *setup_.flavor;
    nfc.prompts = setup_.prompts;
    nfc.backup = setup_.backup;
    nfc.timings = setup_.nfcTimings;
    nfcOps_ = new NfcDeviceOperations(std::move(nfc), this);
    connect(nfcOps_, &NfcDeviceOperations::runningChanged, this, &DeviceSession::actionsChanged);
}

void DeviceSession::start()
{
    bloc_->add(LoadDevice{setup_.record->deviceId, {}, machineArgs()});
}

DeviceManagerArgs DeviceSession::machineArgs() const
{
    return DeviceManagerArgs{setup_.record, setup_.flavor};
}

// ---------------------------------------------------------------- states

void DeviceSession::onState(const DeviceManagerState& state)
{
    logInfo("[LISTENER][DeviceManagerBloc] _DeviceManagerScreenV2.BUILD state=" + state.text(), kLogTag);
    follow(state);
    logInfo("[LISTENER][DeviceManagerBloc] end", kLogTag);
    logInfo("[BUILDER][DeviceManagerBloc] state=" + state.text(), kLogTag);
}

void DeviceSession::follow(const DeviceManagerState& state)
{
    if (const auto* loaded = state.as<DeviceManagerStateLoaded>()) {
        show(*loaded);
    } else if (const auto* config = state.as<DeviceManagerStateConfigLoaded>()) {
        // The buffer holds the device's passwords: only its size goes to the log.
        logInfo("Config buffer is: " + std::to_string(config->buffer.size()) + " bytes", kLogTag);
        const int deviceId = shown_ ? shown_->deviceId : setup_.record->deviceId;
        replacing_ = Replacing::File;
        loadingFile_ = QString::fromStdString(config->path);
        bloc_->add(LoadDevice{deviceId, config->buffer, machineArgs()});
    } else if (const auto* saved = state.as<DeviceManagerStateConfigSaved>()) {
        saving_ = false;
        if (saved->path) {
            // What the file holds is what is on screen.
            openFile_ = QString::fromStdString(*saved->path);
            if (history_)
                history_->markClean();
            emit fileInUse(openFile_);
        }
        emit actionsChanged();
        emit saveEnded(saved->path.has_value());
    } else if (const auto* failed = state.as<DeviceManagerStateLoadFailed>()) {
        // The settings on screen stay as they were.
        readPending_ = false;
        replacing_ = Replacing::Nothing;
        emit loadFailed(*failed);
        emit actionsChanged();
    } else if (state.is<DeviceManagerStateError>()) {
        readPending_ = false;
        replacing_ = Replacing::Nothing;
        emit modelUnknown();
        emit actionsChanged();
    } else if (const auto* wrong = state.as<DeviceManagerStateWrongDevice>()) {
        readPending_ = false;
        replacing_ = Replacing::Nothing;
        logNewLib("You read a device with fw rel (" + std::to_string(wrong->fw) + ") not supported for new lib (" +
                      std::to_string(wrong->fwMin) + ")",
                  kLogTag);
        emit firmwareRefused(*wrong);
        emit actionsChanged();
    } else if (state.is<DeviceManagerStatePdfCreated>()) {
        emit reportCreated();
    }
}

void DeviceSession::show(const DeviceManagerStateLoaded& loaded)
{
    // What was shown before a RESET, LOAD or READ, for undo.
    const Replacing replacing = std::exchange(replacing_, Replacing::Nothing);
    std::shared_ptr<const VekDeviceDsp> before;
    if (shown_ && history_ && replacing != Replacing::Nothing && replacing != Replacing::DeviceWritten)
        before = history_->snapshot();
    const bool wasShown = shown_ != nullptr;
    shown_ = loaded.device;
    plans_ = loaded.channelPlans;
    layouts_ = loaded.cfgVersions;
    manualLink_ = shown_ ? shown_->link2manual : std::string();
    const bool announceRead = std::exchange(readPending_, false);
    if (!shown_ || !plans_) {
        emit actionsChanged();
        return;
    }
    const auto record = [&](SessionStep step) {
        if (history_)
            history_->recorded(before, step);
    };
    const auto markClean = [&] {
        if (history_)
            history_->markClean();
    };
    switch (replacing) {
        case Replacing::Nothing:
            // A model opened afresh: nothing to undo, nothing unsaved.
            if (history_)
                history_->reset();
            origin_ = {};
            break;
        case Replacing::Defaults:
            record(SessionStep::Reset);
            origin_ = {};
            break;
        case Replacing::File:
            record(SessionStep::Load);
            openFile_ = loadingFile_;
            markClean();
            emit fileInUse(openFile_);
            origin_ =
                SettingsOrigin{SettingsOrigin::Kind::File, openFile_.section(QLatin1Char('/'), -1).toStdString(), {}};
            break;
        case Replacing::DeviceRead:
            record(SessionStep::Read);
            // The settings are the device's now, no longer a file's.
            openFile_.clear();
            deviceImage_ = arrivingImage_;
            markClean();
            origin_ = SettingsOrigin{SettingsOrigin::Kind::DeviceRead, {}, timeNow()};
            break;
        case Replacing::DeviceWritten:
            deviceImage_ = arrivingImage_;
            markClean();
            origin_ = SettingsOrigin{SettingsOrigin::Kind::DeviceWritten, {}, timeNow()};
            break;
    }
    loadingFile_.clear();
    arrivingImage_.clear();
    emit shownChanged(!wasShown || replacing == Replacing::Nothing);
    emit actionsChanged();
    if (announceRead)
        emit readShown();
    // A file opened from elsewhere comes onto the model's defaults.
    if (replacing == Replacing::Nothing && !pendingFile_.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, file = std::exchange(pendingFile_, QString())] { openFileAt(file); }, Qt::QueuedConnection);
}

void DeviceSession::bring(ByteImage image, Replacing replacing)
{
    replacing_ = replacing;
    arrivingImage_ = image;
    bloc_->add(LoadDeviceUSB{shown_->deviceId, std::move(image)});
}

// ---------------------------------------------------------------- what may run

bool DeviceSession::isUsbModel() const
{
    return setup_.record->type == VekDeviceType::DSPUSB;
}

bool DeviceSession::offers(DeviceAction action) const
{
    if (barOffers(*setup_.flavor, setup_.record->type, action))
        return true;
    // Without READ and WRITE in the bar, NFC models have them on the NFC button.
    return (action == DeviceAction::Read || action == DeviceAction::Write) && nfcOps_ && setup_.flavor->enableNfc;
}

bool DeviceSession::exchanging() const
{
    return usbOps_->running() || (nfcOps_ && nfcOps_->running());
}

void DeviceSession::setQuestionOpen(bool open)
{
    questionOpen_ = open;
    emit actionsChanged();
}

bool DeviceSession::idle() const
{
    return shown_ && !settingsLocked() && !questionOpen_ && !saving_;
}

// ---------------------------------------------------------------- files

bool DeviceSession::openFileAt(const QString& path)
{
    if (!shown_) {
        pendingFile_ = path;
        return true;
    }
    if (exchanging())
        return false;
    bloc_->add(LoadDeviceFileConfig{shown_, path.toStdString()});
    return true;
}

bool DeviceSession::loadFile()
{
    // The exchange's result would replace the loaded file.
    if (exchanging())
        return false;
    if (shown_)
        bloc_->add(LoadDeviceFileConfig{shown_});
    return true;
}

bool DeviceSession::startSave(const std::optional<QString>& path)
{
    if (!shown_ || exchanging() || saving_)
        return false;
    saving_ = true;
    emit actionsChanged();
    bloc_->add(MakeDeviceFileConfig{shown_, path ? std::optional<std::string>(path->toStdString()) : std::nullopt});
    return true;
}

QCoro::Task<bool> DeviceSession::save(std::optional<QString> path)
{
    if (!startSave(path))
        co_return false;
    QPointer<DeviceSession> self(this);
    const bool saved = co_await qCoro(this, &DeviceSession::saveEnded);
    co_return self&& saved;
}

void DeviceSession::makeReport(std::optional<std::string> folder, std::optional<std::string> file, ReportWords words,
                               ReportDetails details)
{
    MakeDevicePdfConfig event{setup_.record, std::move(folder), shown_};
    event.file = std::move(file);
    event.words = std::move(words);
    event.details = std::move(details);
    // The sources stand for the bank only as long as it is the one planned.
    if (shown_ && !planSources_.empty() && sameBank(shown_->slotBank(), plannedBank_))
        event.planSources = planSources_;
    bloc_->add(std::move(event));
}

void DeviceSession::restoreDefaults()
{
    if (!shown_)
        return;
    replacing_ = Replacing::Defaults;
    bloc_->add(LoadDevice{shown_->deviceId, {}, machineArgs()});
}

void DeviceSession::applyPlan(const FilterPlan& plan, std::vector<std::string> sources)
{
    if (!shown_)
        return;
    // One undo step: the bank as it was before, the planned one after.
    const auto before = history_ ? history_->snapshot() : nullptr;
    applyFilterPlan(*shown_, plan);
    planSources_ = std::move(sources);
    plannedBank_ = shown_->slotBank();
    if (history_)
        history_->recorded(before, SessionStep::PlanFilters);
    emit shownEdited();
}

SessionComparison DeviceSession::compareWithDevice() const
{
    if (!shown_ || deviceImage_.empty() || !layouts_ || !plans_ || plans_->plans.empty())
        return {nullptr, "nothing read from the device"};
    const cfg_version& layout = layouts_->getVersionFromName(shown_->cfgversion);
    try {
        // As a WRITE would send them: the device's own image with the bytes
        // the settings move.
        const ByteImage onScreen = patchUnitImage(deviceImage_, *shown_, *shown_, layout, plans_).image;
        return {std::make_shared<const WritePreview>(previewWrite(deviceImage_, onScreen, *shown_, layout, plans_)),
                {}};
    } catch (const std::exception& e) {
        logError(std::string("Compare with device: the settings cannot be encoded: ") + e.what(), kLogTag);
        return {nullptr, e.what()};
    }
}

// ---------------------------------------------------------------- the device

std::optional<DeviceTarget> DeviceSession::usbTarget() const
{
    if (!shown_ || !layouts_ || layouts_->versions.empty() || !plans_ || plans_->plans.empty())
        return std::nullopt;
    // The channel plans let a write tell what it changes; the limits are the
    // encoder's business for settings from the screen.
    return DeviceTarget{setup_.record->deviceId, setup_.record->name, layouts_->getVersionFromName(shown_->cfgversion),
                        nullptr, plans_};
}

std::optional<NfcDeviceTarget> DeviceSession::nfcTarget() const
{
    if (!shown_ || !layouts_ || layouts_->versions.empty() || !plans_ || plans_->plans.empty())
        return std::nullopt;
    return NfcDeviceTarget{setup_.record, shown_, layouts_->getVersionFromName(shown_->cfgversion), plans_};
}

QCoro::Task<SessionOpResult> DeviceSession::read()
{
    return run(DeviceOpKind::Read);
}

QCoro::Task<SessionOpResult> DeviceSession::write()
{
    return run(DeviceOpKind::Write);
}

QCoro::Task<SessionOpResult> DeviceSession::changePin()
{
    return run(DeviceOpKind::ChangePin);
}

QCoro::Task<SessionOpResult> DeviceSession::run(DeviceOpKind operation)
{
    if (!isUsbModel())
        co_return co_await nfcOperation(operation);
    SessionOpResult result{operation};
    const std::optional<DeviceTarget> target = usbTarget();
    if (!target)
        co_return result;
    QPointer<DeviceSession> self(this);
    const std::shared_ptr<VekDeviceDsp> shown = shown_;
    const std::shared_ptr<const Channel_Plans> plans = plans_;
    QCoro::Task<DeviceOpResult> running =
        operation == DeviceOpKind::Read ? usbOps_->read(*target)
        : operation == DeviceOpKind::Write
            ? usbOps_->writeDescription(*target, *shown, plans->getPlan(shown->extras.plans.value))
            : usbOps_->changePin(*target);
    result.usb = co_await running;
    result.status = SessionOpResult::Status::Ran;
    if (!self)
        co_return result;
    if (result.usb->ok()) {
        std::optional<int> pin;
        if (operation == DeviceOpKind::ChangePin) {
            // The unit holds the image written, with its new PIN.
            deviceImage_ = result.usb->image;
            if (const auto passwords = devicePasswordsOf(target->layout, result.usb->image))
                pin = passwords->user;
        }
        arrived(result, result.usb->image, pin);
    }
    emit actionsChanged();
    co_return result;
}

void DeviceSession::arrived(SessionOpResult& result, const ByteImage& image, std::optional<int> pin)
{
    if (!shown_)
        return;
    switch (result.operation) {
        case DeviceOpKind::Read:
            // Told once the image read is decoded and shown.
            readPending_ = true;
            result.toldWhenShown = true;
            bring(image, Replacing::DeviceRead);
            return;
        case DeviceOpKind::Write:
            // The page then shows what the unit holds (its identity kept);
            // on failure the edits stay.
            bring(image, Replacing::DeviceWritten);
            return;
        case DeviceOpKind::ChangePin:
            // The unit confirmed the new PIN: the page shows it (the unit's
            // state, not an edit to undo).
            if (pin) {
                shown_->info.psw_usr = *pin;
                emit shownEdited();
            }
            return;
    }
}

QCoro::Task<SessionOpResult> DeviceSession::nfcOperation(DeviceOpKind operation)
{
    SessionOpResult result{operation};
    if (!nfcOps_) {
        result.status = SessionOpResult::Status::NoNfcService;
        co_return result;
    }
    const std::optional<NfcDeviceTarget> target = nfcTarget();
    if (!target)
        co_return result;
    QPointer<DeviceSession> self(this);
    switch (operation) {
        case DeviceOpKind::Read: {
            QCoro::Task<NfcOpResult> reading = nfcOps_->read(*target);
            result.nfc = co_await reading;
            break;
        }
        case DeviceOpKind::Write: {
            ByteImage image;
            try {
                image = shown_->fromDeviceToBuffer(target->layout, plans_->getPlan(shown_->extras.plans.value));
            } catch (const std::exception& e) {
                logError(std::string("NFC WRITE: the settings cannot be encoded: ") + e.what(), kLogTag);
                result.usb = DeviceOpResult{DeviceOpError::EncodeFailed, e.what()};
                result.status = SessionOpResult::Status::Ran;
                co_return result;
            }
            QCoro::Task<NfcOpResult> writing = nfcOps_->write(*target, std::move(image));
            result.nfc = co_await writing;
            break;
        }
        case DeviceOpKind::ChangePin: {
            QCoro::Task<NfcOpResult> changing = nfcOps_->changePin(*target);
            result.nfc = co_await changing;
            break;
        }
    }
    result.status = SessionOpResult::Status::Ran;
    if (!self)
        co_return result;
    const NfcOpResult& nfc = *result.nfc;
    if (nfc.ok()) {
        if (!nfc.backupPath.empty())
            logInfo("Backup of the device kept in " + nfc.backupPath, kLogTag);
        arrived(result, nfc.image, nfc.pin);
    }
    emit actionsChanged();
    co_return result;
}

}  // namespace vek
