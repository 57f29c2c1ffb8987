#include "logic/devices_browser/devices_browser_bloc.h"

#include "core/assets/asset_store.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"
#include "logic/bloc/worker_task.h"

#include <stdexcept>

namespace vek {

DevicesBrowserBloc::DevicesBrowserBloc(std::shared_ptr<const AssetStore> assets)
    : Bloc(DevicesBrowserStateIdle{}), assets_(std::move(assets))
{
    if (!assets_)
        throw std::invalid_argument("DevicesBrowserBloc needs an asset store");
}

QCoro::Task<void> DevicesBrowserBloc::mapEventToState(DevicesBrowserEvent event)
{
    logInfo("DevicesBrowserBloc <mapEventToState> event is <" + event.text() + ">", kLogTag);
    if (const auto* load = event.as<LoadDevices>())
        co_await loadDevices(*load);
}

QCoro::Task<void> DevicesBrowserBloc::loadDevices(LoadDevices event)
{
    // A repeated load passes through these two states again, so listeners leave an earlier Loaded
    // before new data comes.
    emitState(DevicesBrowserStateIdle{});
    emitState(DevicesBrowserStateLoading{});
    logInfo("asset file is: " + event.path, kLogTag);
    try {
        // The lambda holds its own copies of the pointer and the path, so the worker touches no
        // member.
        QCoro::Task<std::shared_ptr<const VekDeviceCategoryList>> reading =
            runOnWorker([assets = assets_, path = event.path]() {
                return std::make_shared<const VekDeviceCategoryList>(
                    VekDeviceCategoryList::getFromJsonAsset(*assets, path));
            });
        auto categories = co_await reading;
        // Dumping the whole catalogue is costly, so the text is built only when it will be logged.
        if (logEnabled(LogLevel::Debug))
            logDebug(categories->toJson().dump(), kLogTag);
        emitState(DevicesBrowserStateLoaded{std::move(categories)});
    } catch (const std::exception& e) {
        // The screen keeps showing "Loading..."; the reason is in the log.
        logError("The device catalogue <" + event.path + "> could not be read: " + e.what(), kLogTag);
    }
}

void DevicesBrowserBloc::onHandlerError(const std::string& eventText, const std::string& message)
{
    logError("DevicesBrowserBloc: <" + eventText + "> failed: " + message, kLogTag);
}

}  // namespace vek
