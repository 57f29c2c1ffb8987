#include "cli/usb_cli_session.h"

#include "cli/cli_device_prompts.h"
#include "cli/exit_codes.h"
#include "cli/image_file.h"
#include "cli/sim_image_lock.h"

#include "core/i18n/translations.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device.h"
#include "logic/device/device_operation_messages.h"
#include "logic/files/config_backup.h"
#include "logic/usb/usb_link.h"
#include "platform/sim/simulated_usb_bus.h"
#include "platform/sim/simulated_usb_faults.h"
#include "platform/sim/virtual_amplifier_factory.h"
#include "platform/usb/libusb_transport.h"

#include <filesystem>
#include <iostream>

namespace vek::cli {
namespace {

namespace fs = std::filesystem;

std::string who(const VekDeviceUsb& record)
{
    return record.name + " (" + std::to_string(record.pid) + ")";
}

VekDeviceCategoryList loadCatalogue(const CliContext& ctx)
{
    try {
        return VekDeviceCategoryList::getFromJsonAsset(ctx.assets, ctx.flavor.assetDevicesList);
    } catch (const std::exception& e) {
        throw UsageError("cannot read the " + ctx.flavor.appFlavor + " catalogue: " + e.what());
    }
}

}  // namespace

std::optional<int> pinOption(const CliArgs& args, const std::string& name)
{
    std::optional<std::string> text = args.option(name);
    if (!text)
        return std::nullopt;
    if (*text == "-") {
        // From standard input, one line, so that it shows in no process list.
        std::string line;
        if (!std::getline(std::cin, line))
            throw UsageError(name + " - reads the PIN from standard input, which ended first");
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text = line;
    }
    const bool digits =
        !text->empty() && text->size() <= 3 && text->find_first_not_of("0123456789") == std::string::npos;
    if (!digits)
        throw UsageError(name + " must be a whole number from 0 to 999 (the value given is not repeated)");
    return std::stoi(*text);
}

std::string noPermissionAdvice()
{
    return "install the udev rule 70-vek-amplifier.rules (in /etc/udev/rules.d or /lib/udev/rules.d), run "
           "'sudo udevadm control --reload-rules && sudo udevadm trigger' and plug the amplifier in again";
}

UsbCliSession::UsbCliSession(const CliArgs& args, CliContext& ctx, std::optional<int> modelId, int faultFromExchange)
    : ctx_(ctx)
{
    const bool simulate = args.flag("--simulate");
    simImagePath_ = args.option("--sim-image");
    if (simImagePath_ && !simulate)
        throw UsageError("--sim-image needs --simulate");
    // The current PIN first: with both read from standard input, it is the first line.
    const std::optional<int> pin = pinOption(args, "--pin");
    const std::optional<int> newPin = pinOption(args, "--new-pin");
    pinGiven_ = pin.has_value();

    std::shared_ptr<UsbTransport> transport;
    if (simulate) {
        simBus_ = std::make_shared<sim::SimulatedUsbBus>();
        simModelId_ = modelId;
        std::optional<ByteImage> startImage;
        // Held from here until the run ends, past storing the image again.
        if (simImagePath_)
            simImageLock_ = lockSimulatedImage(*simImagePath_);
        if (simImagePath_ && modelId && fs::exists(*simImagePath_))
            startImage = readImageFile(*simImagePath_);
        std::optional<sim::UsbFaultKind> faultKind;
        if (const auto fault = args.option("--sim-fault")) {
            faultKind = sim::usbFaultNamed(*fault);
            if (!faultKind)
                throw UsageError("unknown --sim-fault " + *fault + " (" + sim::usbFaultNameList() + ")");
        }
        for (auto& amplifier : sim::makeVirtualAmplifiersForCatalogue(ctx.assets, ctx.flavor)) {
            const bool addressed = modelId && amplifier->productId() == *modelId;
            if (addressed && startImage) {
                try {
                    amplifier = sim::makeVirtualAmplifier(*modelId, *startImage);
                } catch (const sim::VirtualAmplifierError& e) {
                    throw UsageError("--sim-image " + *simImagePath_ + ": " + e.what());
                }
            }
            simBus_->plug(amplifier);
            if (addressed && faultKind)
                sim::applyUsbFault(*simBus_, *amplifier, *faultKind, faultFromExchange);
        }
        transport = simBus_;
    } else {
        transport = std::make_shared<LibusbTransport>();
    }
    usb_ = std::make_shared<VekUsb>(transport);
    if (!usb_->VekUsbInitialize())
        throw DeviceFailure("the USB bus cannot be listed (see the log above)");
    usb_->registerUsbCategories(loadCatalogue(ctx));
    // A real unit is held against other programs (the application, another
    // vekcfg) for the length of each operation.
    std::shared_ptr<const UnitLocks> locks;
    if (!simulate)
        locks = std::make_shared<const UnitLocks>(UnitLocks::defaultFolder());
    operations_ = std::make_unique<DeviceOperations>(UsbLink::over(usb_, std::move(locks)),
                                                     std::make_shared<CliDevicePrompts>(pin, newPin));
    // The same backup folder as the application's.
    operations_->setBackup(std::make_shared<const ConfigBackup>(ConfigBackup::defaultFolder()));
}

UsbCliSession::~UsbCliSession() = default;

UsbModel UsbCliSession::attachedModel(int modelId)
{
    std::optional<VekDeviceUsb> record;
    for (const auto& r : usb_->vekDeviceUsbList())
        if (r.pid == modelId)
            record = r;
    if (!record)
        throw UsageError("model " + std::to_string(modelId) + " is not a USB model of the " + ctx_.flavor.appFlavor +
                         " catalogue");
    if (!record->attached)
        throw DeviceFailure(who(*record) + ": " + Translations::of(AppLocale::en).errornotconnected() +
                            " (not connected: no " + record->name + " on the USB bus)");

    auto description = VekDevice::getFromJsonAsset(ctx_.assets, VekDevice::descriptionPath(modelId), ctx_.flavor);
    if (!description)
        throw UsageError(who(*record) + " has no readable description");
    const CFG_versions layouts = CFG_versions::getFromJsonAsset(ctx_.assets);
    const cfg_version& layout = layouts.getVersionFromName(description->cfgversion);
    if (layout.name != description->cfgversion)
        throw UsageError(who(*record) + " names an unknown image layout: " + description->cfgversion);
    auto plans = std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(ctx_.assets));
    return UsbModel{*record, layout, std::move(description), std::move(plans)};
}

void UsbCliSession::check(const UsbModel& model, const DeviceOpResult& result, DeviceOpKind operation) const
{
    if (result.ok())
        return;
    // The user's words for the kind (the application's, in English), then
    // what failed in plain words.
    if (result.error == DeviceOpError::Cancelled && !pinGiven_)
        endWith(exitCodeOf(result.error), model.who() + ": the device is protected by a PIN: give its PIN with --pin");
    std::string message =
        model.who() + ": " +
        deviceOperationMessage(result.error, result.failedStep(operation), Translations::of(AppLocale::en));
    for (char& c : message)
        if (c == '\n')
            c = ' ';
    if (result.error == DeviceOpError::OutsideLimits)
        endWith(exitCodeOf(result.error), message + ":\n" + result.detail);
    switch (result.error) {
        case DeviceOpError::NoPermission:
            message += " (no permission: " + noPermissionAdvice() + ")";
            break;
        case DeviceOpError::Timeout:
            message += " (time-out: " + result.detail + ")";
            break;
        case DeviceOpError::NotConnected:
            message += " (not connected: " + result.detail + ")";
            break;
        case DeviceOpError::NothingReceived:
        case DeviceOpError::ShortImage:
            message += " (short image: " + result.detail + "; nothing written)";
            break;
        case DeviceOpError::WrongPin:
            message += operation == DeviceOpKind::Read
                           ? " (wrong PIN: it opens neither password of the device; nothing read)"
                           : " (wrong PIN: it opens neither password of the device; nothing written)";
            break;
        case DeviceOpError::OtherUnit:
            message += " (" + result.detail + "; --force writes it anyway)";
            break;
        default:
            if (!result.detail.empty())
                message += " (" + result.detail + ")";
            break;
    }
    endWith(exitCodeOf(result.error), message);
}

void UsbCliSession::saveSimulatedImage()
{
    if (!simBus_ || !simImagePath_ || !simModelId_)
        return;
    const auto amplifier = simBus_->amplifier(*simModelId_);
    if (amplifier && amplifier->imagesStored() > 0)
        writeImageFileAtomically(*simImagePath_, amplifier->image());
}

}  // namespace vek::cli
