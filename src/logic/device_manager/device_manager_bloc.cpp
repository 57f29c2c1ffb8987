#include "logic/device_manager/device_manager_bloc.h"

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "core/nfc/nfc_memory_map.h"
#include "logic/bloc/worker_task.h"

#include <stdexcept>

namespace vek {
namespace {

// A load step that failed: the English message, and what the screen needs
// to say it in the installer's language.
class LoadStepError : public std::runtime_error {
public:
    LoadStepError(LoadFailure failure, int deviceId, const std::string& detail, const std::string& message)
        : std::runtime_error(message), failure_(failure), deviceId_(deviceId), detail_(detail)
    {
    }

    DeviceManagerStateLoadFailed state() const { return {what(), failure_, deviceId_, detail_}; }

private:
    LoadFailure failure_;
    int deviceId_;
    std::string detail_;
};

// What a worker hands back to the load coroutines. `decoded` tells whether an image was applied,
// and so whether the firmware release in the description comes from the device or just from the
// assets.
struct LoadedDescription {
    std::shared_ptr<VekDeviceDsp> device;  // null: no description for the model
    bool decoded = false;
};

// ---- work done on the worker pool: no access to the machine ----

std::shared_ptr<VekDeviceDsp> readDescription(const AssetStore& assets, const CustomDefaults& flavor, int deviceId)
{
    try {
        return VekDevice::getFromJsonAsset(assets, VekDevice::descriptionPath(deviceId), flavor);
    } catch (const std::exception& e) {
        throw LoadStepError(
            LoadFailure::descriptionUnreadable, deviceId, e.what(),
            "The description of device " + std::to_string(deviceId) + " could not be read: " + e.what());
    }
}

// Decodes `image` into `device` with the layout its cfgversion names and the
// channel plan the image itself was written with.
void decodeImage(VekDeviceDsp& device, const ByteImage& image, const DeviceFileContext& tables)
{
    try {
        const cfg_version& layout = tables.cfgVersions->getVersionFromName(device.cfgversion);
        const Plan& plan = planOfImage(*tables.channelPlans, layout, image, device);
        // The DAB remapping of the decoder looks the plan table up on the
        // description; attach it now so that it never depends on history.
        device.setChannelPlans(tables.channelPlans);
        device.fromBufferToDevice(&image, layout, plan);
    } catch (const std::exception& e) {
        throw LoadStepError(LoadFailure::notDecoded, device.deviceId, e.what(),
                            std::string("The configuration read from the device could not be decoded: ") + e.what());
    }
}

// LoadDevice: the buffer is an NFC frame; a frame without an image after its
// header leaves the description as the assets give it.
LoadedDescription loadFromFrame(const AssetStore& assets, const CustomDefaults& flavor, int deviceId,
                                const ByteImage& frame, const DeviceFileContext& tables)
{
    LoadedDescription loaded;
    loaded.device = readDescription(assets, flavor, deviceId);
    // An empty frame is a valid request: the description is returned as the assets give it, with
    // `decoded` still false.
    if (!loaded.device || frame.empty())
        return loaded;
    if (const auto map = NfcMemoryMap::generateFromBuffer(frame)) {
        decodeImage(*loaded.device, map->parameters.bytes, tables);
        loaded.decoded = true;
    }
    return loaded;
}

// LoadDeviceUSB: the buffer is the image itself.
LoadedDescription loadFromImage(const AssetStore& assets, const CustomDefaults& flavor, int deviceId,
                                const ByteImage& image, const DeviceFileContext& tables)
{
    LoadedDescription loaded;
    loaded.device = readDescription(assets, flavor, deviceId);
    // An empty image also returns early here, but loadDeviceUsb then reports it as an error,
    // unlike an empty frame in loadDevice.
    if (!loaded.device || image.empty())
        return loaded;
    decodeImage(*loaded.device, image, tables);
    loaded.decoded = true;
    return loaded;
}

}  // namespace

DeviceManagerBloc::DeviceManagerBloc(std::shared_ptr<const AssetStore> assets, const CustomDefaults& flavor)
    : Bloc(DeviceManagerStateIdle{}), assets_(std::move(assets)), flavor_(&flavor)
{
    // Tests the member, not the parameter, which has been moved from by now.
    if (!assets_)
        throw std::invalid_argument("DeviceManagerBloc needs an asset store");
}

void DeviceManagerBloc::setFileOperations(std::shared_ptr<DeviceFileOperations> operations)
{
    fileOperations_ = std::move(operations);
}

int DeviceManagerBloc::assetIdFor(const LoadDevice& event)
{
    const auto& record = event.args.device;
    // The product is computed as long long because ten times a large id can exceed int: 300000000
    // would give 3000000000. For event id 25, a record with id 250 selects 250; any other record,
    // or none, selects 25.
    if (record && static_cast<long long>(event.deviceId) * 10 == record->deviceId)
        return record->deviceId;
    return event.deviceId;
}

QCoro::Task<void> DeviceManagerBloc::mapEventToState(DeviceManagerEvent event)
{
    emitState(DeviceManagerStateIdle{});
    logSuccess(event.text(), kLogTag);

    const bool isLoad = event.is<LoadDevice>() || event.is<LoadDeviceUSB>();
    DeviceFileContext tables;
    try {
        tables = co_await loadTables();
    } catch (const std::exception& e) {
        const std::string message = std::string("The channel plans or image layouts could not be read: ") + e.what();
        if (isLoad) {
            failLoad({message, LoadFailure::tablesUnreadable, 0, e.what()});
        } else {
            logError(message, kLogTag);
        }
        co_return;
    }

    if (const auto* load = event.as<LoadDevice>()) {
        co_await loadDevice(*load, std::move(tables));
    } else if (const auto* loadUsb = event.as<LoadDeviceUSB>()) {
        co_await loadDeviceUsb(*loadUsb, std::move(tables));
    } else {
        co_await runFileOperation(std::move(event), std::move(tables));
    }
}

QCoro::Task<DeviceFileContext> DeviceManagerBloc::loadTables() const
{
    // Plans first, then layouts, every time: the assets are the reference.
    QCoro::Task<DeviceFileContext> reading = runOnWorker([assets = assets_]() {
        // An exception from either table reaches the caller through the co_await, so no
        // half-filled context is ever used.
        DeviceFileContext tables;
        tables.channelPlans = std::make_shared<const Channel_Plans>(Channel_Plans::getFromJsonAsset(*assets));
        tables.cfgVersions = std::make_shared<const CFG_versions>(CFG_versions::getFromJsonAsset(*assets));
        return tables;
    });
    co_return co_await reading;
}

QCoro::Task<void> DeviceManagerBloc::loadDevice(LoadDevice event, DeviceFileContext tables)
{
    emitState(DeviceManagerStateLoading{});
    const int assetId = assetIdFor(event);
    try {
        QCoro::Task<LoadedDescription> loading =
            runOnWorker([assets = assets_, flavor = *flavor_, assetId, frame = std::move(event.buffer), tables]() {
                return loadFromFrame(*assets, flavor, assetId, frame, tables);
            });
        const LoadedDescription loaded = co_await loading;
        if (!loaded.device) {
            emitState(DeviceManagerStateError{-1});
            co_return;
        }
        if (loaded.decoded && !firmwareAccepted(*loaded.device))
            co_return;
        emitState(DeviceManagerStateLoaded{loaded.device, tables.channelPlans, tables.cfgVersions});
    } catch (const LoadStepError& e) {
        failLoad(e.state());
    } catch (const std::exception& e) {
        failLoad({e.what()});
    }
}

QCoro::Task<void> DeviceManagerBloc::loadDeviceUsb(LoadDeviceUSB event, DeviceFileContext tables)
{
    emitState(DeviceManagerStateLoading{});
    const bool emptyImage = event.buffer.empty();
    try {
        QCoro::Task<LoadedDescription> loading =
            runOnWorker([assets = assets_, flavor = *flavor_, id = event.deviceId, image = std::move(event.buffer),
                         tables]() { return loadFromImage(*assets, flavor, id, image, tables); });
        const LoadedDescription loaded = co_await loading;
        if (!loaded.device || emptyImage) {
            emitState(DeviceManagerStateError{-1});
            co_return;
        }
        // No firmware check: a USB model is read with its own protocol.
        emitState(DeviceManagerStateLoaded{loaded.device, tables.channelPlans, tables.cfgVersions});
    } catch (const LoadStepError& e) {
        failLoad(e.state());
    } catch (const std::exception& e) {
        failLoad({e.what()});
    }
}

bool DeviceManagerBloc::firmwareAccepted(const VekDeviceDsp& device)
{
    const int fw = device.info.fw;
    const int fwMin = device.newLib.fwmin;
    if (device.newLib.support) {
        logNewLib("NewLib: fw_min=" + std::to_string(fwMin) + " fw_read_device=" + std::to_string(fw), kLogTag);
        // Release 0 means the device did not tell: it is never refused.
        if (fw != 0 && fw < fwMin) {
            emitState(DeviceManagerStateWrongDevice{fwMin, fw, FirmwareMismatch::OlderThanNewLibrary});
            return false;
        }
    } else if (fw > fwMin) {
        emitState(DeviceManagerStateWrongDevice{fwMin, fw, FirmwareMismatch::NewLibraryFirmware});
        return false;
    }
    return true;
}

void DeviceManagerBloc::failLoad(DeviceManagerStateLoadFailed failed)
{
    logError(failed.message, kLogTag);
    emitState(std::move(failed));
}

QCoro::Task<void> DeviceManagerBloc::runFileOperation(DeviceManagerEvent event, DeviceFileContext tables)
{
    // Kept for the whole operation even if another one is installed meanwhile.
    const std::shared_ptr<DeviceFileOperations> operations = fileOperations_;
    // With nothing installed the event ends here without a further state, so Idle remains.
    if (!operations) {
        logWarning("DeviceManagerBloc: file operations not available, <" + event.text() + "> not done", kLogTag);
        co_return;
    }
    // A false answer emits nothing, so the state stays Idle when no PDF was written.
    if (const auto* pdf = event.as<MakeDevicePdfConfig>()) {
        if (co_await operations->makeDevicePdfConfig(*pdf, tables))
            emitState(DeviceManagerStatePdfCreated{});
    } else if (const auto* save = event.as<MakeDeviceFileConfig>()) {
        // The screen learns whether its settings are in a file now.
        std::optional<std::string> saved = co_await operations->makeDeviceFileConfig(*save, tables);
        // Emitted even when nothing was saved; the empty optional tells the screen that its
        // settings are still not in a file.
        emitState(DeviceManagerStateConfigSaved{std::move(saved)});
    } else if (const auto* load = event.as<LoadDeviceFileConfig>()) {
        // An empty result emits no state. Otherwise the buffer is only passed on: decoding waits
        // for the LoadDevice that the screen sends in reply.
        std::optional<LoadedConfig> loaded = co_await operations->loadDeviceFileConfig(*load, tables);
        if (loaded)
            emitState(DeviceManagerStateConfigLoaded{std::move(loaded->buffer), std::move(loaded->path)});
    }
}

// Logs without emitting, so the screen keeps the last state; failLoad is the path that also
// informs the user.
void DeviceManagerBloc::onHandlerError(const std::string& eventText, const std::string& message)
{
    logError("DeviceManagerBloc: <" + eventText + "> failed: " + message, kLogTag);
}

}  // namespace vek
