#include "screens/device_manager/usb_flows.h"

#include "files/backup_before_write.h"
#include "i18n/locale_settings.h"
#include "log/debug_console.h"
#include "screens/device_manager/device_manager_prompts.h"
#include "usb/vek_usb_cmd.h"

#include <QPointer>

namespace vek::ui {

namespace {

const QColor kFailure(0xF4, 0x43, 0x36);
const QColor kSuccess(0x4C, 0xAF, 0x50);

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// What the user reads when an exchange did not go through.
QString exchangeFailure(const std::string& head, const std::string& errorName, const std::string& detail)
{
    QString text = q(head);
    if (errorName == "LIBUSB_ERROR_TIMEOUT")
        text += QStringLiteral("\n") + q(t().timeout());
    if (!detail.empty())
        text += QStringLiteral("\n") + q(detail);
    return text;
}

// Why an exchange did not go through, or nothing when it did.
std::optional<QString> failureOf(const UsbExchangeResult& result, const std::string& head)
{
    if (result.succeeded())
        return std::nullopt;
    if (!result.ran())
        return exchangeFailure(head, result.errorName, result.error);
    const UsbExchangeOutcome& outcome = result.outcome;
    // The transfer pattern never started: the model is not (or no longer) on the bus.
    if (outcome.data.empty() && outcome.errorName.empty())
        return q(t().errornotconnected());
    return exchangeFailure(head, outcome.errorName, outcome.error);
}

std::string imageText(const ByteImage& image, const cfg_version& layout)
{
    return UsbImageSecrets::ofLayout(layout).formatImageBytes(image, 0);
}

}  // namespace

const Plan& planOf(const VekDeviceDsp& description, const Channel_Plans& plans)
{
    return plans.getPlan(description.extras.plans.value);
}

void keepDeviceIdentity(ByteImage& image, const ByteImage& device, const cfg_version& layout)
{
    std::vector<int> positions{layout.relHW, layout.relFW};
    positions.insert(positions.end(), layout.pswUser.begin(), layout.pswUser.end());
    positions.insert(positions.end(), layout.pswGlobal.begin(), layout.pswGlobal.end());
    positions.insert(positions.end(), layout.serialNbr.begin(), layout.serialNbr.end());
    if (layout.barcode)
        for (int i = 0; i < layout.barcode->nbytes; ++i) positions.push_back(layout.barcode->start + i);
    for (const int p : positions) {
        if (p >= 0 && static_cast<std::size_t>(p) < image.size() && static_cast<std::size_t>(p) < device.size())
            image[static_cast<std::size_t>(p)] = device[static_cast<std::size_t>(p)];
    }
}

// ---------------------------------------------------------------- plumbing

struct UsbFlows::Received {
    std::optional<ByteImage> image;
    UsbFlowResult failure = UsbFlowResult::NoImage;
};

// Marks the flows busy for the lifetime of one flow.
class UsbFlows::RunningScope {
public:
    explicit RunningScope(UsbFlows* flows) : flows_(flows)
    {
        flows->running_ = true;
        emit flows->runningChanged(true);
    }
    ~RunningScope()
    {
        if (!flows_)
            return;
        flows_->running_ = false;
        emit flows_->runningChanged(false);
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    QPointer<UsbFlows> flows_;
};

UsbFlows::UsbFlows(UsbLink link, std::shared_ptr<DeviceManagerPrompts> prompts, ImageSink loadImage, QObject* parent)
    : QObject(parent), link_(std::move(link)), prompts_(std::move(prompts)), loadImage_(std::move(loadImage))
{
    if (!prompts_)
        throw std::invalid_argument("UsbFlows needs the prompts of its screen");
}

void UsbFlows::fail(const QString& message)
{
    prompts_->showStatusToast(message, kFailure);
}

void UsbFlows::succeed()
{
    prompts_->showStatusToast(q(t().opresult()), kSuccess);
}

UsbProgressReport UsbFlows::progressReport()
{
    return [self = QPointer<UsbFlows>(this)](const QString& step, int packet, int packetCount) {
        if (self)
            emit self->progressChanged(step, packet, packetCount);
    };
}

std::optional<UsbFlowResult> UsbFlows::refuseToStart(const UsbFlowTarget& target, const char* flow)
{
    if (running_) {
        logWarning(std::string("[") + flow + "] refused: another exchange with the device is running", kLogTag);
        return UsbFlowResult::Busy;
    }
    if (!target.record || !target.description || !target.layouts || target.layouts->versions.empty() || !target.plans ||
        target.plans->plans.empty()) {
        logWarning(std::string("[") + flow + "] nothing to work on: no description shown", kLogTag);
        return UsbFlowResult::NoDescription;
    }
    if (!link_.available() || !link_.isAttached(target.record->deviceId)) {
        fail(q(t().errornotconnected()));
        return UsbFlowResult::NotConnected;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- steps

QCoro::Task<UsbFlows::Received> UsbFlows::readDeviceImage(const UsbFlowTarget& target, const cfg_version& layout)
{
    QPointer<UsbFlows> self(this);
    Received received;
    emit exchangeStarted(q(t().reading()));
    // The read command carries one data byte, 0. (Built outside the co_await
    // expression: g++ 12 cannot keep an initializer list's array in a coroutine frame.)
    UsbBytes command(1, 0);
    UsbExchangeResult result = co_await link_.exchange(target.record->deviceId, usbCmdReadCfg(), std::move(command),
                                                       UsbImageSecrets::ofLayout(layout), progressReport());
    const std::optional<QString> failure = failureOf(result, t().exceptionrd());
    UsbExchangeOutcome& outcome = result.outcome;
    if (!self)
        co_return received;
    emit exchangeFinished();
    if (failure) {
        logError("[USB READ] " + failure->toStdString(), kLogTag);
        fail(*failure);
        received.failure = UsbFlowResult::ExchangeFailed;
        co_return received;
    }
    logInfo("received: " + imageText(outcome.data, layout), kLogTag);
    if (outcome.data.empty()) {
        logError("[USB READ] the device sent nothing", kLogTag);
        fail(q(t().errorunknown()));
        received.failure = UsbFlowResult::NoImage;
        co_return received;
    }
    if (outcome.data.size() < layout.imageSize()) {
        logError("[USB READ] " + std::to_string(outcome.data.size()) + " bytes received, an image has " +
                     std::to_string(layout.imageSize()),
                 kLogTag);
        fail(q(t().wrongdatasize()));
        received.failure = UsbFlowResult::ShortImage;
        co_return received;
    }
    received.image = std::move(outcome.data);
    co_return received;
}

QCoro::Task<bool> UsbFlows::writeDeviceImage(const UsbFlowTarget& target, const cfg_version& layout, ByteImage image)
{
    QPointer<UsbFlows> self(this);
    emit exchangeStarted(q(t().writing()));
    const UsbExchangeResult result =
        co_await link_.exchange(target.record->deviceId, usbCmdWriteCfg(), std::move(image),
                                UsbImageSecrets::ofLayout(layout), progressReport());
    const std::optional<QString> failure = failureOf(result, t().exceptionwr());
    if (!self)
        co_return false;
    emit exchangeFinished();
    if (failure) {
        logError("[USB WRITE] " + failure->toStdString(), kLogTag);
        fail(*failure);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> UsbFlows::passwordAccepted(const VekDeviceDsp& description, const cfg_version& layout,
                                             const ByteImage& image)
{
    const int user = description.getPswUsrOnly(layout, image);
    const int global = description.getPswGblOnly(layout, image);
    if (user == 0)
        co_return true;
    QPointer<UsbFlows> self(this);
    const std::optional<int> typed = co_await prompts_->askPassword(q(t().password_insert()));
    if (!self)
        co_return false;
    if (typed && (*typed == user || *typed == global))
        co_return true;
    fail(q(t().password_wrong()));
    co_return false;
}

QCoro::Task<bool> UsbFlows::backUp(const UsbFlowTarget& target, const cfg_version& layout, const ByteImage& image)
{
    const BackupSubject subject{target.record->name, target.record->deviceId, layout.getSerial(image)};
    // The exchange brings whole packets; the backup holds the configuration
    // itself, so LOAD opens it like any configuration file.
    const std::size_t size = std::min<std::size_t>(image.size(), layout.imageSize());
    ByteImage configuration(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
    QCoro::Task<bool> keeping = backupBeforeWrite(backup_, prompts_, subject, std::move(configuration));
    co_return co_await keeping;
}

// ---------------------------------------------------------------- flows

QCoro::Task<UsbFlowResult> UsbFlows::read(UsbFlowTarget target)
{
    if (auto refused = refuseToStart(target, "READ"))
        co_return *refused;
    QPointer<UsbFlows> self(this);
    RunningScope running(this);
    const cfg_version& layout = target.layouts->getVersionFromName(target.description->cfgversion);

    const Received received = co_await readDeviceImage(target, layout);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!received.image) {
        logWarning("[READ] Don't Update graphics", kLogTag);
        co_return received.failure;
    }
    const bool accepted = co_await passwordAccepted(*target.description, layout, *received.image);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!accepted) {
        logWarning("[READ] Don't Update graphics", kLogTag);
        co_return UsbFlowResult::WrongPassword;
    }
    logInfo("[READ] Update graphics", kLogTag);
    loadImage_(target.description->deviceId, *received.image);
    succeed();
    co_return UsbFlowResult::Done;
}

QCoro::Task<UsbFlowResult> UsbFlows::write(UsbFlowTarget target)
{
    if (auto refused = refuseToStart(target, "WRITE"))
        co_return *refused;
    QPointer<UsbFlows> self(this);
    RunningScope running(this);
    const cfg_version& layout = target.layouts->getVersionFromName(target.description->cfgversion);

    // The image to write is taken from the screen before the device is
    // touched: what is written is what the user sees.
    logInfo("[READ] DEVICE FROM GRAPHICS", kLogTag);
    ByteImage image;
    try {
        image = target.description->fromDeviceToBuffer(layout, planOf(*target.description, *target.plans));
    } catch (const std::exception& e) {
        logError(std::string("[WRITE] the settings cannot be encoded: ") + e.what(), kLogTag);
        fail(exchangeFailure(t().exceptionwr(), {}, e.what()));
        co_return UsbFlowResult::EncodeFailed;
    }
    logInfo("I would like to write the following buffer:\n " + imageText(image, layout), kLogTag);

    logInfo("[READ] CONNECTED USB DEVICE", kLogTag);
    const Received device = co_await readDeviceImage(target, layout);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!device.image) {
        logWarning("[WRITE] don't send data", kLogTag);
        co_return device.failure;
    }
    logInfo("connected device read buffer:\n" + imageText(*device.image, layout), kLogTag);
    const bool accepted = co_await passwordAccepted(*target.description, layout, *device.image);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!accepted) {
        logWarning("[WRITE] don't send data", kLogTag);
        co_return UsbFlowResult::WrongPassword;
    }
    // Settings change; the device's identity and passwords stay its own.
    keepDeviceIdentity(image, *device.image, layout);
    const bool backedUp = co_await backUp(target, layout, *device.image);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!backedUp) {
        logWarning("[WRITE] don't send data: the device's settings have no backup", kLogTag);
        co_return UsbFlowResult::Cancelled;
    }

    logInfo("[WRITE] send data", kLogTag);
    const bool written = co_await writeDeviceImage(target, layout, image);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!written) {
        logWarning("[WRITE] the device may not hold the settings: nothing reloaded", kLogTag);
        co_return UsbFlowResult::ExchangeFailed;
    }
    logInfo("[UPDATE GRAPHICS]", kLogTag);
    loadImage_(target.description->deviceId, image);
    succeed();
    co_return UsbFlowResult::Done;
}

QCoro::Task<UsbFlowResult> UsbFlows::changePassword(UsbFlowTarget target)
{
    if (auto refused = refuseToStart(target, "PSW"))
        co_return *refused;
    QPointer<UsbFlows> self(this);
    RunningScope running(this);
    const cfg_version& layout = target.layouts->getVersionFromName(target.description->cfgversion);

    Received device = co_await readDeviceImage(target, layout);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!device.image)
        co_return device.failure;
    const bool accepted = co_await passwordAccepted(*target.description, layout, *device.image);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!accepted)
        co_return UsbFlowResult::WrongPassword;

    logInfo("[PSW] ChangePsw", kLogTag);
    const std::optional<int> typed = co_await prompts_->askPassword(q(t().password_new()));
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!typed || *typed < 0 || *typed > 999) {
        logWarning("[PSW] no new password given: nothing written", kLogTag);
        prompts_->showStatusToast(q(t().canceledbyuser()), kFailure);
        co_return UsbFlowResult::Cancelled;
    }
    const bool backedUp = co_await backUp(target, layout, *device.image);
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!backedUp) {
        logWarning("[PSW] nothing written: the device's settings have no backup", kLogTag);
        co_return UsbFlowResult::Cancelled;
    }
    ByteImage image = std::move(*device.image);
    const auto& positions = layout.pswUser;
    if (positions.size() < 2 || positions[0] < 0 || positions[1] < 0 ||
        static_cast<std::size_t>(std::max(positions[0], positions[1])) >= image.size()) {
        logError("[PSW] the layout has no user password position inside the image", kLogTag);
        fail(exchangeFailure(t().exceptionwr(), {}, "no user password position in layout " + layout.name));
        co_return UsbFlowResult::EncodeFailed;
    }
    // Only the user password changes: low byte first.
    image[static_cast<std::size_t>(positions[0])] = static_cast<std::uint8_t>(*typed & 0xFF);
    image[static_cast<std::size_t>(positions[1])] = static_cast<std::uint8_t>((*typed >> 8) & 0xFF);

    const bool written = co_await writeDeviceImage(target, layout, std::move(image));
    if (!self)
        co_return UsbFlowResult::Cancelled;
    if (!written)
        co_return UsbFlowResult::ExchangeFailed;
    logInfo("[PSW] password changed", kLogTag);
    succeed();
    co_return UsbFlowResult::Done;
}

}  // namespace vek::ui
