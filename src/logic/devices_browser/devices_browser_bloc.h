#pragma once
// The state machine behind the home screen: loads the flavor's device
// catalogue. Idle, Loading, then Loaded with the catalogue; a catalogue that
// cannot be read leaves the machine in Loading (the error goes to the log).

#include "logic/bloc/bloc_value.h"
#include "logic/bloc/closable_bloc.h"
#include "logic/models/device_records.h"

#include <memory>
#include <string>

namespace vek {

class AssetStore;

struct LoadDevices {
    std::string path;  // the catalogue asset

    std::string text() const { return "LoadDevices"; }
    bool operator==(const LoadDevices&) const = default;
};

struct DevicesBrowserEvent : BlocValue<LoadDevices> {
    using BlocValue::BlocValue;
};

struct DevicesBrowserStateIdle {
    std::string text() const { return "DevicesBrowserStateIdle"; }
    bool operator==(const DevicesBrowserStateIdle&) const = default;
};

struct DevicesBrowserStateLoading {
    std::string text() const { return "DevicesBrowserStateLoading"; }
    bool operator==(const DevicesBrowserStateLoading&) const = default;
};

// Equal only for the very same catalogue object.
struct DevicesBrowserStateLoaded {
    std::shared_ptr<const VekDeviceCategoryList> categories;

    std::string text() const { return "DevicesBrowserStateLoaded { DevicesBrowserStateLoaded }"; }
    bool operator==(const DevicesBrowserStateLoaded&) const = default;
};

struct DevicesBrowserState : BlocValue<DevicesBrowserStateIdle, DevicesBrowserStateLoading, DevicesBrowserStateLoaded> {
    using BlocValue::BlocValue;
};

class DevicesBrowserBloc : public Bloc<DevicesBrowserEvent, DevicesBrowserState> {
public:
    static constexpr const char* kLogTag = "bloc_devices_browser";

    explicit DevicesBrowserBloc(std::shared_ptr<const AssetStore> assets);

    std::string blocName() const override { return "DevicesBrowserBloc"; }

protected:
    QCoro::Task<void> mapEventToState(DevicesBrowserEvent event) override;
    void onHandlerError(const std::string& eventText, const std::string& message) override;

private:
    QCoro::Task<void> loadDevices(LoadDevices event);

    std::shared_ptr<const AssetStore> assets_;
};

}  // namespace vek
